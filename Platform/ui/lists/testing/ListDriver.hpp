#pragma once
// The test driver's operations on lists and grids, made of the driver's real touches and the
// scroll view's own drags and decelerations (so delegates, the mutable target and the layout's
// target offset all run): scrolling by or to an offset or a row, selecting a row or item by path
// or by the text its subtree shows (scrolling down to find it), swipes and their actions, the
// refresh pull, outline disclosures, index titles, an orthogonal section's sideways scroll, and
// activating a search (then type and tapCancel on the driver). A failure keeps its reason
// (lastFailure()). Main thread only.

#include <memory>
#include <string>

#include "Platform/foundation/IndexPath.hpp"
#include "Platform/ui/geometry/Point.hpp"
#include "Platform/ui/lists/core/SwipeAction.hpp"

namespace platform {

class GridView;
class ListBase;
class ListView;
class SearchController;
class TestDriver;
class View;

class ListDriver {
public:
    explicit ListDriver(TestDriver& driver) : driver_(driver) {}

    // A drag by the content offset's change, let go without speed (it settles where it is).
    bool scrollList(const std::shared_ptr<ListBase>& list, Point by);
    // Drags until the offset is there (inside the content).
    bool scrollListTo(const std::shared_ptr<ListBase>& list, Point offset);
    // Drags until the row (or item) shows whole.
    bool scrollToRow(const std::shared_ptr<ListBase>& list, const IndexPath& path);
    bool selectRow(const std::shared_ptr<ListView>& list, const IndexPath& path);
    // The first row whose subtree shows the text, scrolling down to find it.
    bool selectRow(const std::shared_ptr<ListView>& list, const std::string& text);
    bool selectItem(const std::shared_ptr<GridView>& grid, const IndexPath& path);
    bool selectItem(const std::shared_ptr<GridView>& grid, const std::string& text);
    // A sideways drag that opens the row's actions at the edge.
    bool swipeRow(const std::shared_ptr<ListBase>& list, const IndexPath& path, SwipeEdge edge);
    // A tap on a button of the open swipe, by title or by index from the edge.
    bool tapSwipeAction(const std::shared_ptr<ListBase>& list, const std::string& title);
    bool tapSwipeAction(const std::shared_ptr<ListBase>& list, std::size_t index);
    // A drag across most of the row: the first action runs when the row allows it.
    bool fullSwipeRow(const std::shared_ptr<ListBase>& list, const IndexPath& path, SwipeEdge edge);
    // A drag down past the refresh control's threshold from the top: true when it began refreshing
    // (an answer may already have ended it).
    bool pullToRefresh(const std::shared_ptr<ListBase>& list);
    // A tap on the item's outline disclosure (the row, for a header-style one).
    bool toggleOutline(const std::shared_ptr<GridView>& grid, const IndexPath& path);
    bool tapIndexTitle(const std::shared_ptr<ListView>& list, const std::string& title);
    // A sideways drag of the orthogonal section's own scroll view.
    bool scrollOrthogonal(const std::shared_ptr<GridView>& grid, std::size_t section, double by);
    // A tap on the search field; fails when the field does not take it (faded, touches off).
    bool activateSearch(const std::shared_ptr<SearchController>& controller);

    const std::string& lastFailure() const { return lastFailure_; }

private:
    bool fail(std::string reason);
    bool tapVisible(const std::shared_ptr<ListBase>& list, const std::shared_ptr<View>& cell);
    std::shared_ptr<View> realisedCell(const std::shared_ptr<ListBase>& list, const IndexPath& path) const;
    bool swipeBy(const std::shared_ptr<ListBase>& list, const IndexPath& path, SwipeEdge edge, double fraction);

    TestDriver& driver_;
    std::string lastFailure_;
};

}  // namespace platform
