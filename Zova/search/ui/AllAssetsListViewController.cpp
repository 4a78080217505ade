/*
 * Shows the stored items as a one-column list of titles. setResources replaces the items and
 * viewDidLoad prepares the list; the row count and the cells are then read from the same vector,
 * so they agree after a reload.
 */
#include "Zova/search/ui/AllAssetsListViewController.hpp"

#include <utility>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Zova/kit/DismissingDoneItem.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

AllAssetsListViewController::AllAssetsListViewController(platform::ListView::Style style)
    : platform::ListViewController(style) {
    setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
}

// May be called before the view is loaded: the items are then just stored, and the list reads them
// once it asks for rows.
void AllAssetsListViewController::setResources(std::vector<SearchItem> resources) {
    resources_ = std::move(resources);
    if (isViewLoaded()) listView()->reloadData();
}

void AllAssetsListViewController::viewDidLoad() {
    platform::ListViewController::viewDidLoad();
    // Has to precede the first dequeue in cellForRow, which uses this identifier.
    listView()->registerCell<platform::ListCell>(CellIdentifier);
    (void)DismissingDoneItem::install(*this);
}

std::size_t AllAssetsListViewController::numberOfRows(platform::ListView&, std::size_t) { return resources_.size(); }

std::shared_ptr<platform::ListCell> AllAssetsListViewController::cellForRow(platform::ListView& list,
                                                                            const platform::IndexPath& path) {
    auto cell = list.dequeueReusableCell(CellIdentifier, path);
    // The checked access throws for a row beyond the items.
    cell->textLabel()->setText(resources_.at(path.row).title);
    // Zero lifts the line limit, so long titles wrap.
    cell->textLabel()->setNumberOfLines(0);
    return cell;
}

}  // namespace zova
