// The list and grid controllers.
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/lists/controllers/GridViewController.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"

namespace platform {

// The list is built in loadView, not here, because wiring it up takes shared_from_this, which
// works only once a shared_ptr owns the controller.
ListViewController::ListViewController(ListView::Style style) : style_(style) {}

ListViewController::~ListViewController() = default;

void ListViewController::loadView() {
    auto list = std::make_shared<ListView>(Rect{0, 0, 375, 600}, style_);
    setView(list);
    auto self = std::static_pointer_cast<ListViewController>(shared_from_this());
    list->setDataSource(self);
    list->setDelegate(self);
}

// The cast is unchecked, so an override of loadView has to set a ListView, or a class derived from
// it, as the view.
std::shared_ptr<ListView> ListViewController::listView() { return std::static_pointer_cast<ListView>(view()); }

// The controller keeps no copy of the refresh control; the list holds it, so reading or setting it
// goes through listView and loads the view.
std::shared_ptr<RefreshControl> ListViewController::refreshControl() { return listView()->refreshControl(); }

void ListViewController::setRefreshControl(std::shared_ptr<RefreshControl> control) { listView()->setRefreshControl(std::move(control)); }

// editing_ is what isEditing answers and what the button toggles from, so it changes together with
// the list and the title. A button made later takes its title from editing_ instead.
void ListViewController::setEditing(bool editing, bool animated) {
    editing_ = editing;
    listView()->setEditing(editing, animated);
    if (editItem_) editItem_->setTitle(editing ? "Done" : "Edit");
}

std::shared_ptr<BarButtonItem> ListViewController::editButtonItem() {
    if (!editItem_) {
        // The controller owns the item and the item owns this action, so a strong pointer here
        // would close a cycle and keep both alive.
        std::weak_ptr<Object> weak = weak_from_this();
        editItem_ = std::make_shared<BarButtonItem>(editing_ ? "Done" : "Edit", BarButtonItem::Style::Plain, nullptr,
                                                    Action("toggleEditing", [weak](Object*, const Event*) {
                                                        // Once the controller is gone the lock gives null
                                                        // and a tap does nothing. Going through the virtual
                                                        // setEditing lets an override see taps as well.
                                                        if (auto me = std::static_pointer_cast<ListViewController>(weak.lock()))
                                                            me->setEditing(!me->isEditing(), true);
                                                    }));
    }
    return editItem_;
}

void ListViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (!clearsSelection_) return;
    auto list = listView();
    // Passes on the appearance's own flag, so the deselection animates only when the appearance
    // does.
    for (auto& path : list->indexPathsForSelectedRows()) list->deselectRow(path, animated);
}

// The layout waits in layout_ until loadView hands it to the new grid.
GridViewController::GridViewController(std::shared_ptr<GridLayout> layout) : layout_(std::move(layout)) {}

GridViewController::~GridViewController() = default;

void GridViewController::loadView() {
    auto grid = std::make_shared<GridView>(Rect{0, 0, 375, 600}, layout_);
    setView(grid);
    auto self = std::static_pointer_cast<GridViewController>(shared_from_this());
    grid->setDataSource(self);
    grid->setDelegate(self);
}

// Unchecked like the list's cast: an override of loadView has to set a GridView.
std::shared_ptr<GridView> GridViewController::gridView() { return std::static_pointer_cast<GridView>(view()); }

std::shared_ptr<RefreshControl> GridViewController::refreshControl() { return gridView()->refreshControl(); }

void GridViewController::setRefreshControl(std::shared_ptr<RefreshControl> control) { gridView()->setRefreshControl(std::move(control)); }

void GridViewController::setEditing(bool editing, bool animated) {
    editing_ = editing;
    gridView()->setEditing(editing, animated);
    if (editItem_) editItem_->setTitle(editing ? "Done" : "Edit");
}

std::shared_ptr<BarButtonItem> GridViewController::editButtonItem() {
    if (!editItem_) {
        // Weak for the same reason as in the list controller: the controller owns the item that
        // owns this action.
        std::weak_ptr<Object> weak = weak_from_this();
        editItem_ = std::make_shared<BarButtonItem>(editing_ ? "Done" : "Edit", BarButtonItem::Style::Plain, nullptr,
                                                    Action("toggleEditing", [weak](Object*, const Event*) {
                                                        if (auto me = std::static_pointer_cast<GridViewController>(weak.lock()))
                                                            me->setEditing(!me->isEditing(), true);
                                                    }));
    }
    return editItem_;
}

void GridViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (!clearsSelection_) return;
    auto grid = gridView();
    for (auto& path : grid->indexPathsForSelectedItems()) grid->deselectItem(path, animated);
}

}  // namespace platform
