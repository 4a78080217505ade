// The test driver's operations on menus, the edit menu and the share sheet, through real touches.
#include <algorithm>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/internal/BarItemPlace.hpp"
#include "Platform/ui/internal/Presentation.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/presentations/EditMenu.hpp"
#include "Platform/ui/presentations/MenuView.hpp"
#include "Platform/ui/presentations/ShareSheet.hpp"
#include "Platform/ui/presentations/ShareSheetView.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/testing/TestDriver.hpp"

namespace platform {

namespace {

// The view of the topmost share sheet in the window.
std::shared_ptr<ShareSheetView> topmostShareSheet(const std::shared_ptr<Window>& window) {
    // Walked from the back, so the latest presentation is looked at first. A null window ends the
    // loop before it starts, and a share sheet without a view is passed over.
    auto live = ui_detail::Presentation::live();
    for (auto it = live.rbegin(); window && it != live.rend(); ++it) {
        auto sheet = std::dynamic_pointer_cast<ShareSheet>(*it);
        auto view = std::dynamic_pointer_cast<ShareSheetView>(sheet ? sheet->viewIfLoaded() : nullptr);
        if (view && view->window() == window) return view;
    }
    return nullptr;
}

}  // namespace

bool TestDriver::openMenu(const std::shared_ptr<View>& control) {
    // When the tap itself fails, its own message in lastFailure_ is kept rather than replaced by
    // the one about the menu.
    if (!tap(control)) return false;
    if (MenuView::current()) return true;
    lastFailure_ = "no menu opened from " + (control ? describePath(*control) : std::string("(no view)"));
    return false;
}

bool TestDriver::openMenu(const std::shared_ptr<BarButtonItem>& item) {
    auto place = item ? ui_detail::findBarItem(*item) : std::nullopt;
    if (!place) {
        lastFailure_ = "no bar shows the item " + DescribeNode::quoted(item ? item->title() : std::string());
        return false;
    }
    // An item with a custom view is a view of its own and is tapped like one. Any other item is
    // only a rectangle inside the bar's view, so its centre is converted to window coordinates and
    // tapped as a point.
    if (place->view == item->customView()) {
        if (!tap(place->view)) return false;
    } else {
        place->view->window()->layoutIfNeeded();
        tapAt(place->view->convertPointToWindow(place->rect.center()));
    }
    if (MenuView::current()) return true;
    lastFailure_ = "no menu opened from the bar button item " + DescribeNode::quoted(item->title());
    return false;
}

// Needs a menu that is already open, usually through openMenu. The failure message carries the
// whole menu's description, so a misspelt title can be compared with the rows on offer.
bool TestDriver::chooseMenuItem(const std::string& title) {
    auto menu = MenuView::current();
    if (!menu) {
        lastFailure_ = "no menu is open";
        return false;
    }
    auto row = menu->rowFor(title);
    if (!row) {
        lastFailure_ = "the open menu has no item " + DescribeNode::quoted(title) + ":\n" + describe(*menu);
        return false;
    }
    return tap(row);
}

bool TestDriver::tapEditMenuItem(const std::string& title) {
    auto& menu = EditMenu::shared();
    if (!menu.isMenuVisible()) {
        lastFailure_ = "the edit menu is not visible";
        return false;
    }
    auto button = menu.buttonFor(title);
    if (!button) {
        lastFailure_ = "the edit menu has no item " + DescribeNode::quoted(title) + ": " + describeLine(*menu.barView());
        return false;
    }
    return tap(button);
}

bool TestDriver::chooseActivity(const std::string& activityType) {
    auto view = topmostShareSheet(window());
    auto tile = view ? view->tileFor(activityType) : nullptr;
    if (!tile) {
        lastFailure_ = view ? "the share sheet offers no " + DescribeNode::quoted(activityType) + ":\n" + describe(*view)
                            : "no share sheet is presented";
        return false;
    }
    // tap aims at the tile's centre, which may lie outside the visible part of its row or list
    // until it is scrolled there.
    scrollIntoSight(tile);
    return tap(tile);
}

void TestDriver::scrollIntoSight(const std::shared_ptr<View>& view) {
    // Looks no further than the direct superview. A view nested deeper in a scroll view, or not in
    // one, is left where it is.
    auto scrolling = std::dynamic_pointer_cast<ScrollView>(view->superview());
    if (!scrolling) return;
    Rect frame = view->frame(), shown = scrolling->bounds();
    // The scroll view's bounds start at its current offset, so both rectangles are in content
    // coordinates. A view wholly in sight causes no scroll; only the vertical direction is
    // considered.
    if (frame.minY() >= shown.minY() && frame.maxY() <= shown.maxY()) return;
    // The furthest offset the content allows; zero when the content is shorter than the view,
    // which also keeps the clamp's limits in order.
    double most = std::max(0.0, scrolling->contentSize().height - shown.height());
    // Moves by the least that shows the view. With 0 to 300 visible, a view from 350 to 400 gives
    // 400 - 300 = 100, its bottom on the lower edge. With 100 to 400 visible, a view from 40 to 90
    // gives 40, its top on the upper edge.
    double to = frame.minY() < shown.minY() ? frame.minY() : frame.maxY() - shown.height();
    scroll(scrolling, {shown.minX(), std::clamp(to, 0.0, most)});
}

bool TestDriver::cancelShare() {
    auto view = topmostShareSheet(window());
    if (!view) {
        lastFailure_ = "no share sheet is presented";
        return false;
    }
    // As a card the sheet has a cancel button to tap; otherwise it is cancelled by a touch outside
    // it.
    if (view->showsAsCard()) return tap(view->cancelButton());
    return tapOutside();
}

}  // namespace platform
