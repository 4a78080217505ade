/*
 * Shows an array of tasks as the rows of a one-section grid and opens the tapped one. Loading the
 * view registers the cell and installs a layout whose section callback leads back to
 * `listSection`; the grid then asks for the row count and cells, which are read from `tasks` by
 * index, as is the tapped task. Because that array is the single source for all three, a change to
 * it has to be followed by a reload, or index paths the grid still holds would point at other
 * tasks.
 */
#include "Zova/programs/ui/journeys/TaskListViewController.hpp"

#include <algorithm>
#include <utility>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/layouts/LayoutSection.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/kit/ReadableSideMargin.hpp"
#include "Zova/programs/ui/journeys/ProgramTaskCell.hpp"

namespace zova {

TaskListViewController::TaskListViewController(std::shared_ptr<platform::GridLayout> layout)
    : platform::GridViewController(std::move(layout)) {}

TaskListViewController::~TaskListViewController() = default;

double TaskListViewController::sideInset() { return readableSideMargin(*view(), CompactSideInset); }

platform::LayoutSection TaskListViewController::listSection(const platform::LayoutEnvironment&) {
    // The inset-grouped look (rows on one rounded card) with insets of our own: the toolkit's list
    // sections place their card at a fixed inset, not at the readable guide.
    const platform::LayoutSize row{platform::LayoutDimension::fractionalWidth(1.0), platform::LayoutDimension::estimated(88)};
    platform::LayoutSection section(platform::LayoutGroup::vertical(row, {platform::LayoutItem::withSize(row)}));
    // Worked out afresh on every call, so a section built after a width change gets the margin
    // that fits the new width.
    const double side = sideInset();
    section.contentInsets = {TopInset, side, 0, side};
    // The card takes the same top and side insets as the rows. Change one set without the other
    // and the rows would no longer line up with the card's edges.
    section.decorationItems.push_back({platform::CompositionalLayout::ListCardKind, {TopInset, side, 0, side}, -1});
    return section;
}

void TaskListViewController::viewDidLoad() {
    platform::GridViewController::viewDidLoad();
    const std::string title = NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey);
    setTitle(title);
    auto item = navigationItem();
    item->setLargeTitleDisplayMode(platform::NavigationItem::LargeTitleDisplayMode::Never);
    item->setBackButtonDisplayMode(platform::NavigationItem::BackButtonDisplayMode::Minimal);
    item->setBackButtonTitle(title);

    auto grid = gridView();
    // The inset-grouped cards stand out from this.
    view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
    grid->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
    ProgramTaskCell::registerLayout();
    // Registered first: the new layout may place rows at once.
    grid->registerCellResource(ProgramTaskCell::ReuseIdentifier, ProgramTaskCell::LayoutName);
    // The grid holds the layout and the layout holds this callback, so a strong pointer here would
    // keep the screen alive through its own grid. `shared_from_this` also requires that a shared
    // pointer already owns the screen when its view loads.
    std::weak_ptr<TaskListViewController> weak = std::static_pointer_cast<TaskListViewController>(shared_from_this());
    grid->setCollectionViewLayout(std::make_shared<platform::CompositionalLayout>(
        [weak](std::size_t, const platform::LayoutEnvironment& environment) -> std::optional<platform::LayoutSection> {
            auto screen = weak.lock();
            if (!screen) return std::nullopt;
            return screen->listSection(environment);
        }));
}

void TaskListViewController::viewWillAppear(bool animated) {
    platform::GridViewController::viewWillAppear(animated);
    // Skipped the first time round, as the flag is set only at the end of this method; the
    // opener's list is then shown just as it was given.
    if (viewHasAppeared) {
        // Back from a task: the ones completed meanwhile leave the list.
        if (tasks)
            std::erase_if(*tasks, [](const std::shared_ptr<NUVProgramTask>& task) {
                // The deleted check comes first, so `completed` is not read from a deleted task.
                // An unknown completion counts as open, and null or deleted entries stay: of A
                // completed, B unknown and C deleted, B and C remain and the grid shows two rows.
                return task && !task->isDeleted() && task->completed().value_or(false);
            });
        // Follows the removal, so that count and cells come from the shortened array. It runs even
        // when nothing was removed, which also refreshes the rows that stay.
        gridView()->reloadData();
    }
    configureSplitViewControllerDisplayModeButtonItem(*this);
    viewHasAppeared = true;
}

std::size_t TaskListViewController::numberOfItems(platform::GridView&, std::size_t) { return tasks ? tasks->size() : 0; }

std::shared_ptr<platform::GridCell> TaskListViewController::cellForItem(platform::GridView& grid, const platform::IndexPath& path) {
    auto cell = grid.dequeueReusableCell(ProgramTaskCell::ReuseIdentifier, path);
    auto row = std::dynamic_pointer_cast<ProgramTaskCell>(cell);
    // The grid must be handed a cell in any case, so an unexpected cell type or an index past the
    // end returns the dequeued cell unconfigured.
    if (!row || !tasks || path.item() >= tasks->size()) return cell;
    if (auto separator = row->separatorView()) separator->setHidden(true);
    const auto& task = (*tasks)[path.item()];
    // A task the store deleted meanwhile keeps its row but shows nothing of it.
    if (task && !task->isDeleted()) row->configureTask(*task);
    return cell;
}

void TaskListViewController::didSelectItem(platform::GridView&, const platform::IndexPath& path) {
    if (!tasks || path.item() >= tasks->size()) return;
    const auto& task = (*tasks)[path.item()];
    if (!task || task->isDeleted()) return;
    auto navigation = navigationController();
    auto screen = ContentScreenHooks::makeTaskDetail(task);
    // Without a navigation controller, or when the hook yields no screen, the tap has no effect.
    if (navigation && screen) navigation->pushViewController(screen, true);
}

}  // namespace zova
