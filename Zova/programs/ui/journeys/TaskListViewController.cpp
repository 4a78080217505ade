#include "Zova/programs/ui/journeys/TaskListViewController.hpp"

#include <utility>

#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/journeys/ProgramTextRowCell.hpp"

namespace zova {

TaskListViewController::TaskListViewController(std::shared_ptr<platform::GridLayout> layout)
    : platform::GridViewController(std::move(layout)) {}

TaskListViewController::~TaskListViewController() = default;

void TaskListViewController::viewDidLoad() {
    platform::GridViewController::viewDidLoad();
    auto grid = gridView();
    // Registered first: the new layout may place rows at once.
    grid->registerCell<ProgramTextRowCell>(RowIdentifier);
    grid->setCollectionViewLayout(
        platform::CompositionalLayout::list(platform::ListConfiguration(platform::ListConfiguration::Appearance::InsetGrouped)));
    view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
}

std::size_t TaskListViewController::numberOfItems(platform::GridView&, std::size_t) { return tasks ? tasks->size() : 0; }

std::shared_ptr<platform::GridCell> TaskListViewController::cellForItem(platform::GridView& grid, const platform::IndexPath& path) {
    auto cell = grid.dequeueReusableCell(RowIdentifier, path);
    auto row = std::dynamic_pointer_cast<ProgramTextRowCell>(cell);
    if (!row || !tasks || path.row >= tasks->size()) return cell;
    const auto& task = (*tasks)[path.row];
    // A task the store deleted meanwhile keeps its row but shows no title.
    row->setText(task && !task->isDeleted() ? task->title().value_or(std::string()) : std::string());
    return cell;
}

}  // namespace zova
