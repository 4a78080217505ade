#pragma once
// The programs the learner may join, as one column of cards, from the see-all of Discover's
// programs section (the opener sets `programs` and pushes the screen). A tap opens the program's
// join content (the first asset of its current sublevel) in the web viewer with the program. The
// list sends nothing and changes nothing stored; it is fixed for the screen's life. Each layout
// pass measures one prototype card per program. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/lists/controllers/GridViewController.hpp"
#include "Platform/ui/lists/layouts/LayoutEnvironment.hpp"
#include "Platform/ui/lists/layouts/LayoutSection.hpp"

namespace platform {
class CompositionalLayout;
}

namespace zova {

class NUVProgram;

class OptInProgramsListViewController : public platform::GridViewController {
public:
    static constexpr const char* TitleKey = "VST.PROGRAMS.TITLE";
    static constexpr double RegularSpacing = 24;
    static constexpr double CompactSpacing = 10;
    static constexpr double VerticalInset = 20;

    OptInProgramsListViewController();
    std::string_view className() const override { return "OptInProgramsListViewController"; }

    std::optional<std::vector<std::shared_ptr<NUVProgram>>> programs;

    std::shared_ptr<platform::CompositionalLayout> makeLayout();
    platform::LayoutSection makeSection(const platform::LayoutEnvironment& environment);
    // Pushes the viewer for the program at the index; nothing on any missing link.
    void selectProgram(std::size_t index);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    std::size_t numberOfItems(platform::GridView&, std::size_t) override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView& grid, const platform::IndexPath& path) override;

private:
    double readableInset();
};

}  // namespace zova
