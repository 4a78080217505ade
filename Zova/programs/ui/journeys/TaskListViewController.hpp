#pragma once
// The open tasks of a program's current sublevel, one `ProgramTaskCell` per task in the order the
// opener gave. The dashboard makes it with a plain layout (it installs its own list when its view
// loads), sets `tasks`, reloads its collection view and pushes it. A tap pushes the task's
// collection screen; on every later appearance the tasks completed meanwhile are dropped, so a
// task done while its collection was open is gone on return. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/lists/controllers/GridViewController.hpp"

namespace platform {
struct LayoutSection;
struct LayoutEnvironment;
}  // namespace platform

namespace zova {

class NUVProgramTask;

class TaskListViewController : public platform::GridViewController {
public:
    static constexpr const char* TitleKey = "VST.TASKS.TITLE";
    static constexpr double TopInset = 20;
    static constexpr double CompactSideInset = 20;

    explicit TaskListViewController(std::shared_ptr<platform::GridLayout> layout);
    ~TaskListViewController() override;
    std::string_view className() const override { return "TaskListViewController"; }

    // Set at the first appearance.
    bool viewHasAppeared = false;
    // In the order given; none and an empty list show no rows.
    std::optional<std::vector<std::shared_ptr<NUVProgramTask>>> tasks;

    // 20 points, or the readable guide's x on a regular width.
    double sideInset();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::size_t numberOfSections(platform::GridView&) override { return 1; }
    std::size_t numberOfItems(platform::GridView&, std::size_t) override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView& grid, const platform::IndexPath& path) override;

private:
    platform::LayoutSection listSection(const platform::LayoutEnvironment& environment);
};

}  // namespace zova
