#pragma once
// The open list tasks of a program's current sublevel. This is its least form: one row per task,
// its title. The dashboard makes it with a plain layout (it installs its own list when its view
// loads), sets `tasks`, reloads its collection view and pushes it. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/lists/controllers/GridViewController.hpp"

namespace zova {

class NUVProgramTask;

class TaskListViewController : public platform::GridViewController {
public:
    static constexpr const char* RowIdentifier = "TaskListRow";

    explicit TaskListViewController(std::shared_ptr<platform::GridLayout> layout);
    ~TaskListViewController() override;
    std::string_view className() const override { return "TaskListViewController"; }

    // In the order given; none and an empty list show no rows.
    std::optional<std::vector<std::shared_ptr<NUVProgramTask>>> tasks;

    void viewDidLoad() override;

    std::size_t numberOfSections(platform::GridView&) override { return 1; }
    std::size_t numberOfItems(platform::GridView&, std::size_t) override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override;
};

}  // namespace zova
