// The lists' swipe actions: a sideways drag on a row with actions for that edge reveals them
// (the list's scroll pan gives way); let go past half of them and the row stays open, past two
// thirds of the row a full swipe performs the first action. The row stays open until the
// action's completion; a tap elsewhere, a scroll or entering editing closes it. One at a time.
#include <cmath>

#include "Platform/ui/gestures/GestureRecognizerDelegate.hpp"
#include "Platform/ui/gestures/PanGesture.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/lists/core/ListBase.hpp"
#include "Platform/ui/lists/core/SwipeActionsView.hpp"

namespace platform {

namespace {

// Shared by settling and closing, so a row moves at the same pace both ways.
constexpr double swipeSettleDuration = 0.25;
// Of the row's width: a full swipe.
constexpr double fullSwipeFraction = 2.0 / 3;

}  // namespace

// Decides between the list's scroll and a row's swipe when a drag starts.
class SwipePanDelegate : public GestureRecognizerDelegate {
public:
    // A plain reference, because the list owns this delegate through swipeDelegate_ and a shared
    // pointer back would make a cycle.
    explicit SwipePanDelegate(ListBase& list) : list_(list) {}
    // One delegate serves both the swipe pan and the list's scroll pan and gives them opposite
    // answers to the same question, so a drag that is a swipe never also starts a scroll.
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override {
        bool swipe = list_.swipeCandidate(recognizer).has_value();
        if (&recognizer == list_.swipePan_.get()) return swipe;
        if (swipe) return false;
        // A drag that starts on a strip of the list's own (index titles) is the strip's.
        auto* pan = dynamic_cast<PanGesture*>(&recognizer);
        if (!pan) return true;
        Point t = pan->translationInView(nullptr), now = pan->locationInView(&list_);
        // The decision goes by where the finger went down, not where it is now: at (200, 300)
        // after moving (-30, 4) the drag started at (230, 296).
        Point start{now.x - t.x, now.y - t.y};
        // A sideways drag on an orthogonal section is its scroll view's.
        if (std::fabs(t.x) > std::fabs(t.y) && list_.inShelfBand(start)) return false;
        return !list_.keepsDragAt(start);
    }

private:
    ListBase& list_;
};

// May be called again: the recogniser and delegate are made once, and the recogniser is added back
// only if the view no longer has it.
void ListBase::setupSwipe() {
    if (!swipePan_) {
        swipeDelegate_ = std::make_shared<SwipePanDelegate>(*this);
        swipePan_ = std::make_shared<PanGesture>();
        // The recogniser belongs to this view, so its body may hold the raw pointer.
        swipePan_->addTarget(nullptr, Action("swipeRow", [this](Object*, const Event*) { swipeChanged(); }));
        swipePan_->setDelegate(swipeDelegate_);
        panGestureRecognizer()->setDelegate(swipeDelegate_);
    }
    auto& recognizers = gestureRecognizers();
    if (std::find(recognizers.begin(), recognizers.end(), swipePan_) == recognizers.end()) addGestureRecognizer(swipePan_);
}

// Answers which row and edge a drag would swipe, or nothing, in which case the scroll pan may have
// it. The drag must be more sideways than vertical; an even (10, 10) does not count.
std::optional<std::pair<IndexPath, SwipeEdge>> ListBase::swipeCandidate(GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<PanGesture*>(&recognizer);
    if (!pan || editing_) return std::nullopt;
    Point t = pan->translationInView(nullptr);
    if (std::fabs(t.x) <= std::fabs(t.y)) return std::nullopt;
    Point now = pan->locationInView(this);
    auto path = itemAtPoint({now.x - t.x, now.y - t.y});
    if (!path) return std::nullopt;
    // On the row already open, a drag either way carries on with its open edge, so pulling it back
    // closes it and does not ask for the other edge's actions.
    if (swipePath_ && *swipePath_ == *path) return std::make_pair(*path, swipeEdge_);
    // Moving left uncovers the trailing edge, moving right the leading one.
    SwipeEdge edge = t.x < 0 ? SwipeEdge::Trailing : SwipeEdge::Leading;
    auto configuration = swipeActions(*path, edge);
    if (!configuration || configuration->actions.empty()) return std::nullopt;
    return std::make_pair(*path, edge);
}

// Sets up the state and the actions view but does not shift the cell; that is left to the drag or
// settleSwipe. Another open row or edge is closed at once first, and a call for the one already
// open keeps its view and configuration. If the row has no realised GridCell nothing is set, so
// callers look at swipePath_ afterwards.
void ListBase::openSwipe(const IndexPath& path, SwipeEdge edge, std::shared_ptr<SwipeActionsConfiguration> configuration) {
    if (swipePath_ && (*swipePath_ != path || swipeEdge_ != edge)) closeSwipe(false);
    if (swipePath_) return;
    auto cell = std::dynamic_pointer_cast<GridCell>(realisedView(ElementCategory::Cell, "", path));
    if (!cell) return;
    swipePath_ = path;
    swipeEdge_ = edge;
    swipeConfiguration_ = std::move(configuration);
    swipeView_ = std::make_shared<SwipeActionsView>(*this, path, edge, swipeConfiguration_);
    // Beside the cell, above the list's elements (it prints on its own line).
    addSubview(swipeView_);
    placeSwipeView();
}

// Fits the actions into the gap the shifted cell uncovers. With the cell ending at x 320 and a
// shift of -80, the trailing view sits at x 240 and is 80 wide. It reads the cell's shift, so it
// must run after setContentShift.
void ListBase::placeSwipeView() {
    if (!swipePath_ || !swipeView_) return;
    auto cell = std::dynamic_pointer_cast<GridCell>(realisedView(ElementCategory::Cell, "", *swipePath_));
    if (!cell) return;
    Rect f = cell->frame();
    double shift = cell->contentShift();
    if (swipeEdge_ == SwipeEdge::Trailing) swipeView_->setFrame({f.maxX() + shift, f.minY(), -shift, f.height()});
    else swipeView_->setFrame({f.minX(), f.minY(), shift, f.height()});
    swipeView_->layoutIfNeeded();
}

void ListBase::swipeChanged() {
    auto self = shared_from_this();
    auto state = swipePan_->state();
    if (state == GestureRecognizerState::Began) {
        auto candidate = swipeCandidate(*swipePan_);
        if (!candidate) return;
        auto [path, edge] = *candidate;
        // A row that is already open keeps the configuration it was opened with, so the buttons do
        // not change under the finger.
        auto configuration = swipePath_ && *swipePath_ == path ? swipeConfiguration_ : swipeActions(path, edge);
        openSwipe(path, edge, configuration);
        auto cell = swipePath_ ? std::dynamic_pointer_cast<GridCell>(realisedView(ElementCategory::Cell, "", *swipePath_)) : nullptr;
        // Remembered so that a drag on an open row goes on from where it stands: starting at -160
        // and moving 60 to the right gives -100.
        swipeStartShift_ = cell ? cell->contentShift() : 0;
        return;
    }
    if (!swipePath_) return;
    auto cell = std::dynamic_pointer_cast<GridCell>(realisedView(ElementCategory::Cell, "", *swipePath_));
    if (!cell) return;
    double width = cell->bounds().width();
    double shift = swipeStartShift_ + swipePan_->translationInView(nullptr).x;
    // Held to the side of the open edge and at most the row's width, so one drag cannot cross over
    // to the opposite actions.
    shift = swipeEdge_ == SwipeEdge::Trailing ? std::clamp(shift, -width, 0.0) : std::clamp(shift, 0.0, width);
    if (state == GestureRecognizerState::Changed) {
        cell->setContentShift(shift);
        cell->layoutIfNeeded();
        placeSwipeView();
        return;
    }
    // For a row 300 wide with 160 of buttons, letting go at 210 is a full swipe, at 100 the row
    // stays open and at 50 it closes. If the configuration has no full swipe, 210 only leaves it
    // open. A drag that did not end normally closes the row wherever it was.
    double open = swipeView_ ? swipeView_->openWidth() : 0;
    double sign = swipeEdge_ == SwipeEdge::Trailing ? -1 : 1;
    bool ended = state == GestureRecognizerState::Ended;
    if (ended && std::fabs(shift) >= width * fullSwipeFraction && swipeConfiguration_ &&
        swipeConfiguration_->performsFirstActionWithFullSwipe) {
        // Settled before the action runs: a handler may complete at once and close the swipe,
        // after which settleSwipe would find no row to move.
        settleSwipe(sign * width, true);
        runSwipeAction(0);
    } else if (ended && std::fabs(shift) >= open / 2) {
        settleSwipe(sign * open, true);
    } else {
        closeSwipe(true);
    }
}

void ListBase::settleSwipe(double shift, bool animated) {
    if (!swipePath_) return;
    auto cell = std::dynamic_pointer_cast<GridCell>(realisedView(ElementCategory::Cell, "", *swipePath_));
    if (!cell) return;
    swipeOpen_ = shift != 0;
    // Layout runs inside the animated block so that the cell's content and the actions view move
    // together with the shift.
    auto move = [&] {
        cell->setContentShift(shift);
        cell->layoutIfNeeded();
        placeSwipeView();
    };
    if (animated) View::animate(swipeSettleDuration, move);
    else View::performWithoutAnimation(move);
}

void ListBase::closeSwipe(bool animated) {
    if (!swipePath_) return;
    auto cell = std::dynamic_pointer_cast<GridCell>(realisedView(ElementCategory::Cell, "", *swipePath_));
    // The view is taken out and the state cleared before anything animates, so another row can
    // open while this one is still closing. swipeEdge_ is left alone because the move below still
    // reads it.
    auto view = std::move(swipeView_);
    swipePath_.reset();
    swipeOpen_ = false;
    swipeWaiting_ = false;
    swipeConfiguration_.reset();
    // The row is no longer on screen, so there is nothing to slide back and only the actions view
    // goes.
    if (!cell) {
        if (view) view->removeFromSuperview();
        return;
    }
    auto move = [&] {
        cell->setContentShift(0);
        cell->layoutIfNeeded();
        Rect f = cell->frame();
        if (view) view->setFrame(swipeEdge_ == SwipeEdge::Trailing ? Rect{f.maxX(), f.minY(), 0, f.height()}
                                                                   : Rect{f.minX(), f.minY(), 0, f.height()});
    };
    if (!animated || !window()) {
        View::performWithoutAnimation(move);
        if (view) view->removeFromSuperview();
        return;
    }
    // The block holds the actions view itself, since swipeView_ no longer does or may already
    // belong to another row.
    View::animate(swipeSettleDuration, move, [view](bool) {
        if (view) view->removeFromSuperview();
    });
}

// Runs the action at this index and leaves the row open until its completion is called. An index
// out of range or no open swipe does nothing.
void ListBase::runSwipeAction(std::size_t index) {
    if (!swipePath_ || !swipeConfiguration_ || index >= swipeConfiguration_->actions.size()) return;
    auto self = shared_from_this();
    // Copied out because the handler may complete during its own call, and closeSwipe then resets
    // the configuration.
    auto action = swipeConfiguration_->actions[index];
    // The handler gets the pressed button as its source, or the list itself when there is no such
    // button.
    std::shared_ptr<View> source = swipeView_ && index < swipeView_->buttons().size()
                                       ? std::static_pointer_cast<View>(swipeView_->buttons()[index])
                                       : std::static_pointer_cast<View>(self);
    swipeWaiting_ = true;
    // Shared by all copies of the completion, so only the first call counts.
    auto called = std::make_shared<bool>(false);
    std::weak_ptr<Object> weak = weak_from_this();
    IndexPath path = *swipePath_;
    SwipeAction::Completion completion = [weak, called, path](bool) {
        if (*called) return;
        *called = true;
        auto list = std::static_pointer_cast<ListBase>(weak.lock());
        // Closes only if the swipe is still at this path; a late completion must not close a row
        // opened since.
        if (list && list->swipePath_ && *list->swipePath_ == path) list->closeSwipe(true);
    };
    // An action without a handler counts as finished right away, so the row closes.
    if (!action->handler()) {
        completion(false);
        return;
    }
    action->handler()(*action, *source, completion);
}

// Opens a row from code, without a drag. It does not scroll: a row that has no cell even after
// realiseNow is left as it is. If the row is already open at that edge, it is only settled at the
// width of its buttons again.
void ListBase::revealSwipeActions(const IndexPath& path, SwipeEdge edge, bool animated) {
    auto self = shared_from_this();
    auto configuration = swipeActions(path, edge);
    if (!configuration || configuration->actions.empty()) return;
    if (swipePath_ && (*swipePath_ != path || swipeEdge_ != edge)) closeSwipe(false);
    realiseNow();
    if (!realisedView(ElementCategory::Cell, "", path)) return;
    openSwipe(path, edge, configuration);
    double open = swipeView_ ? swipeView_->openWidth() : 0;
    settleSwipe(edge == SwipeEdge::Trailing ? -open : open, animated);
}

std::optional<IndexPath> ListBase::swipedIndexPath() const { return swipePath_; }

// swipeEdge_ keeps its last value after closing, so swipePath_ decides whether there is an edge to
// report.
std::optional<SwipeEdge> ListBase::swipedEdge() const {
    if (!swipePath_) return std::nullopt;
    return swipeEdge_;
}

// In the order runSwipeAction indexes them, and empty when no row is open.
std::vector<std::shared_ptr<View>> ListBase::swipeButtons() const {
    std::vector<std::shared_ptr<View>> buttons;
    if (swipeView_)
        for (auto& button : swipeView_->buttons()) buttons.push_back(button);
    return buttons;
}

}  // namespace platform
