#include "Zova/programs/ui/journeys/ProgramJourneyViewController.hpp"

#include <cmath>
#include <utility>

#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/ui/journeys/ProgramTextRowCell.hpp"

namespace zova {

ProgramJourneyViewController::ProgramJourneyViewController(std::shared_ptr<platform::GridLayout> layout)
    : platform::GridViewController(std::move(layout)) {}

ProgramJourneyViewController::~ProgramJourneyViewController() = default;

std::vector<std::string> ProgramJourneyViewController::rowTexts() const {
    if (!journeyDetails) return {};
    std::vector<std::string> rows;
    if (const auto& level = journeyDetails->currentLevel) rows.push_back(level->title().value_or(std::string()));
    // The data controller's fraction of the level done.
    const float progress = journeyDetails->currentLevelProgress;
    const long percent = std::isfinite(progress) ? std::lround(static_cast<double>(progress) * 100.0) : 0;
    rows.push_back(std::to_string(percent) + "%");
    return rows;
}

void ProgramJourneyViewController::viewDidLoad() {
    platform::GridViewController::viewDidLoad();
    auto grid = gridView();
    // Registered first: the new layout may place rows at once.
    grid->registerCell<ProgramTextRowCell>(RowIdentifier);
    grid->setCollectionViewLayout(
        platform::CompositionalLayout::list(platform::ListConfiguration(platform::ListConfiguration::Appearance::InsetGrouped)));
    view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
}

void ProgramJourneyViewController::viewWillAppear(bool animated) {
    platform::GridViewController::viewWillAppear(animated);
    const auto& program = journeyDetails ? journeyDetails->program : nullptr;
    setTitle(program ? program->title().value_or(std::string()) : std::string());
    gridView()->reloadData();
}

std::size_t ProgramJourneyViewController::numberOfItems(platform::GridView&, std::size_t) { return rowTexts().size(); }

std::shared_ptr<platform::GridCell> ProgramJourneyViewController::cellForItem(platform::GridView& grid,
                                                                              const platform::IndexPath& path) {
    auto cell = grid.dequeueReusableCell(RowIdentifier, path);
    const auto rows = rowTexts();
    if (auto row = std::dynamic_pointer_cast<ProgramTextRowCell>(cell); row && path.row < rows.size()) row->setText(rows[path.row]);
    return cell;
}

}  // namespace zova
