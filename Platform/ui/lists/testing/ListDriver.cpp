/*
 * Works lists and grids in tests the way a finger would: it drags until a row is in view, finds
 * the row's cell, and taps or swipes it through driver_. Row methods build on scrollToRow, which
 * asks frameOf for the row's place and moves with scrollList. Methods that can fail return false
 * and leave the reason in lastFailure_; success does not clear it, so read it only after a false.
 * Time is advanced after drags and swipes so that their effects can play out before the result is
 * looked at. Scrolling loops give up after maximumScreens turns.
 */
#include "Platform/ui/lists/testing/ListDriver.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/controls/TextField.hpp"
#include "Platform/ui/core/Action.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/lists/core/SwipeActionsView.hpp"
#include "Platform/ui/lists/grid/GridListCell.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Platform/ui/lists/search/SearchController.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/lists/table/SectionIndexView.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/testing/TestDriver.hpp"

namespace platform {

namespace {

// Rows searched for a text before giving up.
constexpr int maximumScreens = 200;

// The table's counts are checked first, section before row, so a path it does not have gives none
// instead of a rect. A list that is neither a table nor a grid gives none as well.
std::optional<Rect> frameOf(ListBase& list, const IndexPath& path) {
    if (auto* table = dynamic_cast<ListView*>(&list)) {
        if (path.section >= table->numberOfSections() || path.row >= table->numberOfRows(path.section)) return std::nullopt;
        return table->rectForRow(path);
    }
    if (auto* grid = dynamic_cast<GridView*>(&list))
        if (auto a = grid->layoutAttributesForItem(path)) return a->frame();
    return std::nullopt;
}

bool showsText(const View& cell, const std::string& text) {
    // Looks for the text with its quotes in the cell's printed form, so it has to be a whole
    // printed string: "Milk" does not match a cell that prints "Milk 2".
    return describe(cell).find(DescribeNode::quoted(text)) != std::string::npos;
}

}  // namespace

// Returns false so that callers can record a reason and return in one expression, also after ||
// when a tap fails.
bool ListDriver::fail(std::string reason) {
    lastFailure_ = std::move(reason);
    return false;
}

std::shared_ptr<View> ListDriver::realisedCell(const std::shared_ptr<ListBase>& list, const IndexPath& path) const {
    if (auto table = std::dynamic_pointer_cast<ListView>(list)) return table->cellForRow(path);
    if (auto grid = std::dynamic_pointer_cast<GridView>(list)) return grid->cellForItem(path);
    return nullptr;
}

bool ListDriver::scrollList(const std::shared_ptr<ListBase>& list, Point by) {
    ui_detail::requireMainThread("ListDriver::scrollList");
    if (!list || !list->window()) return fail("the list is not in a window");
    if (!list->isScrollEnabled()) return fail("the list does not scroll");
    // The distance is in terms of the content offset: a positive y brings later rows into view, a
    // negative one earlier rows.
    driver_.drag(list, by, {0, 0});
    driver_.advance(3);
    return true;
}

bool ListDriver::scrollListTo(const std::shared_ptr<ListBase>& list, Point offset) {
    if (!list || !list->window()) return fail("the list is not in a window");
    Point least = list->minimumContentOffset(), most = list->maximumContentOffset();
    Point wanted{std::clamp(offset.x, least.x, most.x), std::clamp(offset.y, least.y, most.y)};
    // A screen at a time, so what comes in is realised (and measured) on the way.
    for (int i = 0; i < maximumScreens; ++i) {
        Point now = list->contentOffset();
        Point left{wanted.x - now.x, wanted.y - now.y};
        if (std::fabs(left.x) < 0.5 && std::fabs(left.y) < 0.5) return true;
        Size page = list->bounds().size;
        // Moves at most one page per turn: with 1500 left and a page of 600, the steps are 600,
        // 600 and 300.
        Point step{std::clamp(left.x, -page.width, page.width), std::clamp(left.y, -page.height, page.height)};
        if (!scrollList(list, step)) return false;
        // Measuring new rows can change the content's size, so the end is read again. A request
        // for 5000 that was cut to 3000 becomes 3400 once the list has grown that far.
        most = list->maximumContentOffset();
        wanted = {std::clamp(offset.x, least.x, most.x), std::clamp(offset.y, least.y, most.y)};
    }
    return fail("the list did not reach the offset");
}

// Also returns true when the list can move no further, so true does not promise that the whole row
// is visible. Callers still check that the row has a cell.
bool ListDriver::scrollToRow(const std::shared_ptr<ListBase>& list, const IndexPath& path) {
    if (!list || !list->window()) return fail("the list is not in a window");
    for (int i = 0; i < maximumScreens; ++i) {
        // Asked again on each turn, as rows measured during the last scroll can move this one.
        auto frame = frameOf(*list, path);
        if (!frame) return fail("the list shows no row " + path.description());
        Rect b = list->bounds();
        EdgeInsets inset = list->adjustedContentInset();
        double top = b.minY() + inset.top, bottom = b.maxY() - inset.bottom;
        // The shortest move that brings the row in. With 100 to 700 visible, a row at 720 to 764
        // needs 64 and a row at 60 to 104 needs -40.
        double dy = frame->minY() < top ? frame->minY() - top : frame->maxY() > bottom ? frame->maxY() - bottom : 0;
        double dx = frame->minX() < b.minX() ? frame->minX() - b.minX() : frame->maxX() > b.maxX() ? frame->maxX() - b.maxX() : 0;
        if (std::fabs(dy) < 0.5 && std::fabs(dx) < 0.5) return true;
        Point before = list->contentOffset();
        if (!scrollList(list, {std::clamp(dx, -b.width(), b.width()), std::clamp(dy, -b.height(), b.height())})) return false;
        if (list->contentOffset() == before) return true;  // as far as it goes
    }
    return fail("the list did not bring row " + path.description() + " into view");
}

bool ListDriver::tapVisible(const std::shared_ptr<ListBase>& list, const std::shared_ptr<View>& cell) {
    auto window = list->window();
    // Both rects are in window coordinates, so the tap lands in the middle of the part that shows.
    // A row at 680 to 740 in a list that ends at 700 is tapped at y 690. The list must be in a
    // window.
    Rect shown = cell->convertRect(cell->bounds(), window.get()).intersection(list->convertRect(list->bounds(), window.get()));
    if (shown.isEmpty()) return fail("the row is not on screen");
    driver_.tapAt(shown.center());
    return true;
}

bool ListDriver::selectRow(const std::shared_ptr<ListView>& list, const IndexPath& path) {
    if (!scrollToRow(list, path)) return false;
    // Asked for only after scrolling, since a row out of view may have no cell before that.
    auto cell = list->cellForRow(path);
    if (!cell) return fail("row " + path.description() + " is not realised");
    return tapVisible(list, cell);
}

bool ListDriver::selectItem(const std::shared_ptr<GridView>& grid, const IndexPath& path) {
    if (!scrollToRow(grid, path)) return false;
    auto cell = grid->cellForItem(path);
    if (!cell) return fail("item " + path.description() + " is not realised");
    return tapVisible(grid, cell);
}

// Searches from the current offset towards the end and does not go back, so rows above the
// starting point are not found.
bool ListDriver::selectRow(const std::shared_ptr<ListView>& list, const std::string& text) {
    if (!list || !list->window()) return fail("the list is not in a window");
    for (int i = 0; i < maximumScreens; ++i) {
        for (auto& cell : list->visibleCells())
            if (showsText(*cell, text)) return tapVisible(list, cell);
        Point before = list->contentOffset();
        // Half a screen at a time makes neighbouring views overlap. An unchanged offset means the
        // end was reached. A list that does not scroll is searched just as it stands, and a miss
        // is reported as missing text.
        if (!scrollList(list, {0, list->bounds().height() / 2}) || list->contentOffset() == before) break;
    }
    return fail("no row shows \"" + text + "\"");
}

// Searches as selectRow does by text: forward only, in half screens, tapping the first visible
// match.
bool ListDriver::selectItem(const std::shared_ptr<GridView>& grid, const std::string& text) {
    if (!grid || !grid->window()) return fail("the grid is not in a window");
    for (int i = 0; i < maximumScreens; ++i) {
        for (auto& cell : grid->visibleCells())
            if (showsText(*cell, text)) return tapVisible(grid, cell);
        Point before = grid->contentOffset();
        if (!scrollList(grid, {0, grid->bounds().height() / 2}) || grid->contentOffset() == before) break;
    }
    return fail("no item shows \"" + text + "\"");
}

bool ListDriver::swipeBy(const std::shared_ptr<ListBase>& list, const IndexPath& path, SwipeEdge edge, double fraction) {
    if (!scrollToRow(list, path)) return false;
    auto cell = realisedCell(list, path);
    if (!cell) return fail("row " + path.description() + " is not realised");
    auto window = list->window();
    Rect r = cell->convertRect(cell->bounds(), window.get());
    double distance = r.width() * fraction;
    double y = r.midY();
    // Starts 10 inside the edge and moves towards the other side. For a cell 400 wide starting at
    // 0, a trailing swipe with a fraction of 0.45 runs from 390 to 210, and with 0.9 from 390 to
    // 30.
    Point from = edge == SwipeEdge::Trailing ? Point{r.maxX() - 10, y} : Point{r.minX() + 10, y};
    Point to = edge == SwipeEdge::Trailing ? Point{from.x - distance, y} : Point{from.x + distance, y};
    driver_.pan(from, to, 12);
    driver_.advance(1);
    return true;
}

bool ListDriver::swipeRow(const std::shared_ptr<ListBase>& list, const IndexPath& path, SwipeEdge edge) {
    if (!swipeBy(list, path, edge, 0.45)) return false;
    // The gesture alone proves nothing, so the list has to report this very row open at this very
    // edge.
    if (list->swipedIndexPath() != path || list->swipedEdge() != edge)
        return fail("row " + path.description() + " has no swipe actions at that edge");
    return true;
}

bool ListDriver::fullSwipeRow(const std::shared_ptr<ListBase>& list, const IndexPath& path, SwipeEdge edge) {
    // Returns true once the gesture was made. Whether an action ran is for the caller to check.
    return swipeBy(list, path, edge, 0.9);
}

bool ListDriver::tapSwipeAction(const std::shared_ptr<ListBase>& list, const std::string& title) {
    if (!list) return fail("no list");
    // Takes the first button with the title. Buttons of another class are passed over.
    for (auto& button : list->swipeButtons())
        if (auto* action = dynamic_cast<SwipeActionButton*>(button.get()); action && action->action()->title() == title)
            return driver_.tap(button) || fail(driver_.lastFailure());
    return fail("no open swipe action \"" + title + "\"");
}

bool ListDriver::tapSwipeAction(const std::shared_ptr<ListBase>& list, std::size_t index) {
    if (!list) return fail("no list");
    auto buttons = list->swipeButtons();
    // Also covers a list with no open buttons, where even index 0 is out of range.
    if (index >= buttons.size()) return fail("the open swipe has " + std::to_string(buttons.size()) + " actions");
    return driver_.tap(buttons[index]) || fail(driver_.lastFailure());
}

bool ListDriver::pullToRefresh(const std::shared_ptr<ListBase>& list) {
    if (!list || !list->window()) return fail("the list is not in a window");
    auto refresh = list->refreshControl();
    if (!refresh) return fail("the list has no refresh control");
    if (refresh->isRefreshing()) return fail("the list is refreshing already");
    // The pull has to begin at the top, or part of the drag would go into scrolling the content
    // there.
    if (!scrollListTo(list, list->minimumContentOffset())) return false;
    // Heard as it is sent: a fast answer may end the refresh before the drag's frames are over.
    auto began = std::make_shared<bool>(false);
    constexpr const char* Heard = "listDriverHeardThePull";
    // The action holds its own share of the flag, so the flag lives as long as the action does.
    refresh->addTarget(nullptr, Action(Heard, [began](Object*, const Event*) { *began = true; }), ControlEvent::ValueChanged);
    // Pulls 40 further than the trigger distance. The negative y drags the content down past its
    // top.
    driver_.drag(list, {0, -(RefreshControl::TriggerDistance + 40)}, {0, 0});
    driver_.advance(3);
    // Removed by its name, so repeated pulls do not pile up listeners on the control.
    refresh->removeTarget(nullptr, Heard, ControlEvent::ValueChanged);
    return *began || fail("the pull did not start refreshing");
}

bool ListDriver::toggleOutline(const std::shared_ptr<GridView>& grid, const IndexPath& path) {
    if (!scrollToRow(grid, path)) return false;
    // The cast gives null both for an item without a cell and for a cell of another class, so one
    // check covers the two.
    auto cell = std::dynamic_pointer_cast<GridListCell>(grid->cellForItem(path));
    if (!cell) return fail("item " + path.description() + " is not a list cell");
    // A header outline is toggled by a tap on the cell itself; other cells need the tap on their
    // disclosure view.
    if (cell->hasHeaderOutline()) return tapVisible(grid, cell);
    auto disclosure = cell->outlineDisclosureView();
    if (!disclosure) return fail("item " + path.description() + " has no outline disclosure");
    return driver_.tap(disclosure) || fail(driver_.lastFailure());
}

bool ListDriver::tapIndexTitle(const std::shared_ptr<ListView>& list, const std::string& title) {
    auto strip = list ? list->sectionIndexView() : nullptr;
    if (!strip) return fail("the list shows no index titles");
    auto& titles = strip->titles();
    // If a title occurs twice, the first one is tapped.
    auto it = std::find(titles.begin(), titles.end(), title);
    if (it == titles.end()) return fail("the index has no title \"" + title + "\"");
    auto rect = strip->rectForTitle(std::size_t(it - titles.begin()));
    if (!rect || !strip->window() || strip->isHidden()) return fail("the index title \"" + title + "\" is not on screen");
    // rectForTitle answers in the strip's own coordinates, while the tap is made in the window's.
    driver_.tapAt(strip->convertPoint(rect->center(), strip->window().get()));
    return true;
}

bool ListDriver::scrollOrthogonal(const std::shared_ptr<GridView>& grid, std::size_t section, double by) {
    if (!grid || !grid->window()) return fail("the grid is not in a window");
    auto shelf = grid->orthogonalScrollView(section);
    if (!shelf) return fail("section " + std::to_string(section) + " does not scroll sideways");
    // Drags the section's own scroll view, not the grid. The result does not tell whether it
    // moved, for instance when it was at its end already.
    driver_.drag(shelf, {by, 0}, {0, 0});
    driver_.advance(3);
    return true;
}

bool ListDriver::activateSearch(const std::shared_ptr<SearchController>& controller) {
    auto bar = controller ? controller->searchBar() : nullptr;
    if (!bar || !bar->window()) return fail("the search field is not on screen");
    // Walks from the search bar up through its superviews, since one that refuses touches keeps
    // them from everything inside it.
    for (auto v = std::static_pointer_cast<View>(bar); v; v = v->superview())
        if (!v->isUserInteractionEnabled()) return fail("the search field does not take touches");
    auto field = bar->searchTextField();
    if (!driver_.tap(field)) return fail(driver_.lastFailure());
    driver_.advance(1);
    // A tap that was delivered may still leave the search closed, so the controller's state
    // decides the result.
    if (!controller->isActive()) return fail("the tap did not activate the search");
    return true;
}

}  // namespace platform
