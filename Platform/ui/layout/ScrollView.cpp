/*
 * Keeps the scroll offset in the origin of the view's bounds and moves it by drag, glide or timed
 * animation. The pan gesture starts a drag, follows it and ends it; the end projects where the
 * velocity would come to rest and hands that point to the timer-driven movement. Drag and timer
 * steps reach setContentOffset marked as internal, while an unmarked, unanimated call stops a
 * running movement. Each real change of offset then asks for layout, places the indicators and
 * tells the observers and the delegate, in that order. Moving needs a view owned by a shared_ptr,
 * as the steps hold a reference to it across callbacks.
 */
#include "Platform/ui/layout/ScrollView.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/gestures/PanGesture.hpp"
#include "Platform/ui/layout/ScrollViewDelegate.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

namespace {

constexpr double scrollFrameInterval = 1.0 / 60;
// A deceleration ends when less than this is left to go.
constexpr double restDistance = 0.5;

// Milliseconds, because rate_ and the drag velocity are both per millisecond.
double nowMilliseconds() { return Clock::shared().now().timeIntervalSince1970 * 1000; }

// How long until an exponential approach at `rate` per millisecond has less than restDistance
// of `distance` left.
double decelerationMilliseconds(double distance, double rate) {
    // Solves distance * rate^t = restDistance for t, so rate must lie between 0 and 1. With 500 to
    // go at 0.998 it is log(0.001) / log(0.998), about 3450 ms.
    distance = std::fabs(distance);
    // Also keeps a zero distance out of the division and a tiny one from giving a negative time.
    if (distance <= restDistance) return 0;
    return std::log(restDistance / distance) / std::log(rate);
}

}  // namespace

ScrollView::ScrollView() { setup(); }

ScrollView::ScrollView(Rect frame) : View(frame) { setup(); }

// The timer repeats until it is invalidated. Its block holds the view weakly, so it does not keep
// the view from getting here.
ScrollView::~ScrollView() {
    if (timer_) timer_->invalidate();
}

void ScrollView::setup() {
    setClipsToBounds(true);
    // The recogniser belongs to this view, so its body may hold the raw pointer.
    pan_ = std::make_shared<PanGesture>();
    // The content follows the finger, so the offset runs against the translation: a finger 30 up
    // gives t.y = -30 and an offset 30 larger. The velocity is turned the same way and divided by
    // 1000, from per second to per millisecond.
    pan_->addTarget(nullptr, Action("handlePan", [this](Object*, const Event*) {
        switch (pan_->state()) {
            case GestureRecognizerState::Began: beginDragging(); break;
            case GestureRecognizerState::Changed: {
                Point t = pan_->translationInView(nullptr);
                dragTo({-t.x, -t.y});
                break;
            }
            case GestureRecognizerState::Ended: {
                Point v = pan_->velocityInView(nullptr);
                endDragging({-v.x / 1000, -v.y / 1000});
                break;
            }
            // Zero velocity projects no further travel, but endDragging still settles a page or
            // brings an offset past an end back into range.
            case GestureRecognizerState::Cancelled:
            case GestureRecognizerState::Failed: endDragging({0, 0}); break;
            default: break;
        }
    }));
}

// Runs again at a later change of superview, so the search keeps the recogniser from being added
// twice.
void ScrollView::didMoveToSuperview() {
    View::didMoveToSuperview();
    // Added once the view is owned (a recogniser holds its view weakly).
    if (std::find(gestureRecognizers().begin(), gestureRecognizers().end(), pan_) == gestureRecognizers().end())
        addGestureRecognizer(pan_);
}

// Made at first use and never deleted, so the reference stays good even during static destruction.
CapturePoint<ScrollViewDelegate*>& ScrollView::delegateCapture() {
    static auto* point = new CapturePoint<ScrollViewDelegate*>("ScrollView.setDelegate");
    return *point;
}

CapturePoint<>& ScrollView::didEndDeceleratingCapture() {
    static auto* point = new CapturePoint<>("ScrollView.didEndDecelerating");
    return *point;
}

void ScrollView::setDelegate(const std::shared_ptr<ScrollViewDelegate>& delegate) {
    ui_detail::requireMainThread("ScrollView::setDelegate");
    delegate_ = delegate;
    delegateCapture().notify(*this, delegate.get());
}

// The offset is not clamped to the new size here; only the layout and the indicators, whose length
// depends on the size, are brought up to date.
void ScrollView::setContentSize(Size size) {
    if (contentSize_ == size) return;
    contentSize_ = size;
    setNeedsLayout();
    updateScrollIndicators();
}

void ScrollView::setContentInset(EdgeInsets inset) {
    contentInset_ = inset;
    setNeedsLayout();
}

// Governs dragging only: setContentOffset and scrollToTop do not look at scrollEnabled_.
void ScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    pan_->setEnabled(enabled);
}

bool ScrollView::scrollsHorizontally() const {
    EdgeInsets inset = adjustedContentInset();
    return contentSize_.width + inset.left + inset.right > bounds().width();
}

bool ScrollView::scrollsVertically() const {
    // Content that fits can then be dragged too; its least and greatest offsets coincide, so the
    // release brings it back.
    if (alwaysBounceVertical_ && bounces_) return true;
    EdgeInsets inset = adjustedContentInset();
    return contentSize_.height + inset.top + inset.bottom > bounds().height();
}

// The axes are judged with contentInset_ alone. Asking scrollsVertically() here would recurse
// without end, as it calls this method. The safe area can itself make content scroll: 780 high in
// bounds of 800 does not overflow, but under Automatic a safe top of 50 is added and the sum of
// 830 does.
EdgeInsets ScrollView::adjustedContentInset() const {
    EdgeInsets safe = safeAreaInsets();
    EdgeInsets inset = contentInset_;
    bool vertical = contentSize_.height + inset.top + inset.bottom > bounds().height();
    bool horizontal = contentSize_.width + inset.left + inset.right > bounds().width();
    bool addVertical = false, addHorizontal = false;
    switch (adjustment_) {
        case ContentInsetAdjustment::Never: break;
        case ContentInsetAdjustment::Always: addVertical = addHorizontal = true; break;
        case ContentInsetAdjustment::ScrollableAxes:
            addVertical = vertical;
            addHorizontal = horizontal;
            break;
        case ContentInsetAdjustment::Automatic:
            // Vertical content (or content that scrolls no way) keeps clear of the bars; sideways
            // content only where it scrolls sideways.
            addVertical = vertical || !horizontal;
            addHorizontal = horizontal;
            break;
    }
    if (addVertical) inset.top += safe.top, inset.bottom += safe.bottom;
    if (addHorizontal) inset.left += safe.left, inset.right += safe.right;
    return inset;
}

// An inset shows as a negative offset: with a top inset of 50 the content rests at y = -50.
Point ScrollView::minimumContentOffset() const {
    EdgeInsets inset = adjustedContentInset();
    return {-inset.left, -inset.top};
}

Point ScrollView::maximumContentOffset() const {
    EdgeInsets inset = adjustedContentInset();
    Point least = minimumContentOffset();
    // Never below the minimum, which std::clamp in clamped() requires. Content 2000 high with a
    // bottom inset of 30 in bounds of 800 ends at 1230; content 300 high without insets would give
    // -500 and is held at 0.
    return {std::max(least.x, contentSize_.width + inset.right - bounds().width()),
            std::max(least.y, contentSize_.height + inset.bottom - bounds().height())};
}

Point ScrollView::clamped(Point offset) const {
    Point least = minimumContentOffset(), most = maximumContentOffset();
    return {std::clamp(offset.x, least.x, most.x), std::clamp(offset.y, least.y, most.y)};
}

ObservationToken ScrollView::observeContentOffset(std::function<void(Point)> observer) {
    auto id = nextObserver_++;
    observers_.emplace_back(id, std::move(observer));
    std::weak_ptr<Object> weak = weak_from_this();
    return ObservationToken([weak, id, this] {
        // The captured `this` may be used only while the view lives; a token that outlasts the
        // view does nothing.
        if (weak.expired()) return;
        std::erase_if(observers_, [id](auto& entry) { return entry.first == id; });
    });
}

void ScrollView::moveOffset(Point offset) {
    Rect b = bounds();
    // An unchanged offset causes no layout and no callbacks.
    if (b.origin == offset) return;
    setBounds({offset, b.size});
    // Every offset change lays the content out again (an endless list recentres there).
    setNeedsLayout();
    updateScrollIndicators();
    // An observer or the delegate may drop the last other reference to the view; this one keeps it
    // alive to the end of the method.
    auto self = shared_from_this();
    // The loop walks a copy because an observer may add or remove observers. The search in the
    // live list skips one removed earlier in this pass; one added now first hears of the next
    // change.
    auto observers = observers_;
    for (auto& [id, observer] : observers)
        if (std::any_of(observers_.begin(), observers_.end(), [id = id](auto& e) { return e.first == id; }))
            observer(offset);
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    ui_detail::requireMainThread("ScrollView::setContentOffset");
    // The mark is cleared as it is read, before any callback runs. A setContentOffset made from an
    // observer or the delegate during a step therefore counts as coming from outside and stops the
    // movement.
    bool step = std::exchange(stepping_, false);
    if (!animated) {
        // A step of the running movement keeps it running; an offset set from outside stops it.
        if (!step) {
            if (timer_) timer_->invalidate(), timer_.reset();
            animating_ = decelerating_ = false;
            updateScrollIndicators();
        }
        moveOffset(offset);
        return;
    }
    animateOffset(offset, false);
}

// Moves the drag's start and the movement's two ends along with the offset, so either goes on
// without a jump. A movement from 1500 to 2000 that stands at 1800, shifted by -1000, runs from
// 500 to 1000 and stands at 800, still 0.6 of the way.
void ScrollView::shiftContentOffset(Point delta) {
    if (delta == Point{}) return;
    auto move = [&](Point& p) { p = {p.x + delta.x, p.y + delta.y}; };
    move(dragStart_);
    move(moveFrom_);
    move(moveTo_);
    Point offset = contentOffset();
    move(offset);
    stepOffset(offset);
}

void ScrollView::stepOffset(Point offset) {
    stepping_ = true;
    setContentOffset(offset, false);
    stepping_ = false;
}

// A timer that is already running is kept; only the ends, the start time and the kind of movement
// are replaced.
void ScrollView::animateOffset(Point target, bool decelerating) {
    moveFrom_ = contentOffset();
    moveTo_ = target;
    moveStart_ = nowMilliseconds();
    if (decelerating)
        moveMilliseconds_ = std::max(decelerationMilliseconds(target.x - moveFrom_.x, rate_),
                                     decelerationMilliseconds(target.y - moveFrom_.y, rate_));
    else
        moveMilliseconds_ = ScrollAnimationDuration * 1000;
    decelerating_ = decelerating;
    animating_ = !decelerating;
    if (!timer_) {
        // A strong reference in the block would let the repeating timer keep the view alive.
        std::weak_ptr<Object> weak = weak_from_this();
        timer_ = Timer::scheduledTimerWithTimeInterval(scrollFrameInterval, true, [weak](Timer&) {
            if (auto self = weak.lock()) static_cast<ScrollView&>(*self).tick();
        });
    }
    // A glide with at most restDistance left on both axes has no duration and finishes here, its
    // end callbacks included, before the caller goes on.
    if (moveMilliseconds_ <= 0) tick();
}

void ScrollView::tick() {
    // Progress comes from the clock and not from a count of ticks, so a late tick jumps ahead
    // instead of slowing the movement.
    double elapsed = nowMilliseconds() - moveStart_;
    auto self = shared_from_this();
    if (elapsed < moveMilliseconds_) {
        double f;
        if (decelerating_) {
            // rate^elapsed is the share still to go; dividing by the value at the full time makes
            // f reach exactly 1. For 500 at 0.998, about half the way is done after 346 ms of
            // 3450.
            f = (1 - std::pow(rate_, elapsed)) / (1 - std::pow(rate_, moveMilliseconds_));
        } else {
            double t = elapsed / moveMilliseconds_;
            // Speeds up over the first half and slows over the second: t = 0.25 gives 0.125, 0.5
            // gives 0.5 and 0.75 gives 0.875.
            f = t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
        }
        stepOffset({moveFrom_.x + (moveTo_.x - moveFrom_.x) * f, moveFrom_.y + (moveTo_.y - moveFrom_.y) * f});
        return;
    }
    if (timer_) timer_->invalidate(), timer_.reset();
    // Lands on the target itself, whatever the time of the last tick.
    stepOffset(moveTo_);
    bool wasDecelerating = decelerating_;
    // Cleared before the end callbacks, so a movement that one of them starts keeps its own flags.
    decelerating_ = animating_ = false;
    updateScrollIndicators();
    if (wasDecelerating) {
        if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
        didEndDeceleratingCapture().notify(*this);
    } else if (auto d = delegate()) {
        d->scrollViewDidEndScrollingAnimation(*this);
    }
}

void ScrollView::beginDragging() {
    // dragging_ is set only in this method, so after a refusal here dragTo and endDragging return
    // at once.
    if (!scrollEnabled_) return;
    if (timer_) timer_->invalidate(), timer_.reset();
    decelerating_ = animating_ = false;
    dragging_ = true;
    dragStart_ = contentOffset();
    updateScrollIndicators();
    if (keyboardDismiss_ == KeyboardDismissMode::OnDrag) hideKeyboard();
    if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
}

void ScrollView::dragTo(Point offsetTranslation) {
    if (!dragging_) return;
    // Counted from the start of the drag with the whole translation, so steps do not accumulate
    // error and a shifted dragStart_ takes effect at the next one.
    Point offset = dragStart_;
    if (scrollsHorizontally()) offset.x += offsetTranslation.x;
    if (scrollsVertically()) offset.y += offsetTranslation.y;
    if (!bounces_) offset = clamped(offset);
    stepOffset(offset);
}

void ScrollView::endDragging(Point velocity) {
    if (!dragging_) return;
    auto self = shared_from_this();
    Point offset = contentOffset();
    if (!scrollsHorizontally()) velocity.x = 0;
    if (!scrollsVertically()) velocity.y = 0;
    // Where the velocity decaying at the rate per millisecond comes to rest.
    double reach = rate_ / (1 - rate_);
    Point target{offset.x + velocity.x * reach, offset.y + velocity.y * reach};
    if (paging_) {
        Size page = bounds().size;
        // Takes the page nearest the projection, at most one from the page where the drag began.
        // With pages of 320, a start at 320 and a projection of 1200, wanted is 4, is held to 2
        // and gives 640. An empty page length returns the start and avoids dividing by zero.
        auto snap = [](double start, double projected, double length, double v) {
            if (length <= 0) return start;
            double startPage = std::round(start / length);
            double wanted = v > 0 ? std::ceil(projected / length - 0.5) : v < 0 ? std::floor(projected / length + 0.5)
                                                                            : std::round(projected / length);
            return std::clamp(wanted, startPage - 1, startPage + 1) * length;
        };
        target = {snap(dragStart_.x, target.x, page.width, velocity.x), snap(dragStart_.y, target.y, page.height, velocity.y)};
    }
    // With bouncing and no paging, the hook and the delegate are given the projection even when it
    // lies past an end.
    if (!bounces_ || paging_) target = clamped(target);
    target = adjustedDecelerationTarget(target, velocity);
    if (auto d = delegate()) d->scrollViewWillEndDragging(*this, velocity, target);
    // Whatever target was until now, the movement ends within the limits. An offset pulled to -80
    // with a minimum of 0 gets the target 0, which differs from it, so the return runs as a
    // deceleration even without velocity.
    target = clamped(target);
    bool willDecelerate = target != offset;
    dragging_ = false;
    // When a glide follows, the indicators are left showing for it to move.
    if (!willDecelerate) updateScrollIndicators();
    // Pulled down, the keyboard goes with the finger.
    if (keyboardDismiss_ == KeyboardDismissMode::Interactive && offset.y < dragStart_.y) hideKeyboard();
    if (auto d = delegate()) d->scrollViewDidEndDragging(*this, willDecelerate);
    if (!willDecelerate) return;
    if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
    animateOffset(target, true);
}

// The indicators are sublayers of the layer that scrolls, so they are placed in content
// coordinates and must be moved at each change of offset to stand still on screen. Index 0 is the
// vertical one, 1 the horizontal. Each is made when first shown and afterwards only hidden.
void ScrollView::updateScrollIndicators() {
    bool scrolling = dragging_ || decelerating_ || animating_;
    bool shown[2] = {scrolling && showsVertical_ && scrollsVertically(), scrolling && showsHorizontal_ && scrollsHorizontally()};
    if (!shown[0] && !shown[1] && !indicators_[0] && !indicators_[1]) return;
    Rect b = bounds();
    EdgeInsets inset = adjustedContentInset(), safe = safeAreaInsets();
    Point offset = b.origin, least = minimumContentOffset(), most = maximumContentOffset();
    for (int axis = 0; axis < 2; ++axis) {
        auto& indicator = indicators_[axis];
        if (!shown[axis]) {
            if (indicator) indicator->setHidden(true);
            continue;
        }
        if (!indicator) {
            indicator = std::make_shared<Layer>();
            indicator->setName(axis == 0 ? "verticalScrollIndicator" : "horizontalScrollIndicator");
            indicator->setBackgroundColor(Color::dynamic(Color::withWhite(0, 0.35), Color::withWhite(1, 0.35)));
            indicator->setCornerRadius(ScrollIndicatorThickness / 2);
            // Over every element of the content, whatever its z position.
            indicator->setZPosition(1e9f);
            layer()->addSublayer(indicator);
        }
        bool vertical = axis == 0;
        // The track: the visible part inside the insets, less the gaps (and the other indicator).
        double start = vertical ? b.minY() + inset.top : b.minX() + safe.left;
        double end = vertical ? b.maxY() - inset.bottom : b.maxX() - safe.right;
        start += ScrollIndicatorGap;
        // With both showing, each track stops short of the corner where they would cross.
        end -= ScrollIndicatorGap + (shown[1 - axis] ? ScrollIndicatorThickness + ScrollIndicatorGap : 0);
        double track = std::max(0.0, end - start);
        double visible = vertical ? b.height() : b.width();
        double extent = vertical ? contentSize_.height + inset.top + inset.bottom : contentSize_.width + inset.left + inset.right;
        double at = vertical ? offset.y : offset.x, low = vertical ? least.y : least.x, high = vertical ? most.y : most.x;
        // The indicator takes the share of the track that the visible part takes of the content.
        // With a track of 780, 800 visible and an extent of 2000 it is 312 long; halfway through
        // the range it starts 0.5 * (780 - 312) = 234 along the track.
        double length = extent > 0 ? track * std::min(1.0, visible / extent) : track;
        // Long content would shrink it to a speck; the minimum gives way only to a shorter track.
        length = std::max(length, std::min(track, ScrollIndicatorMinimumLength));
        // Pulled past an end, it shortens by how far.
        double over = at < low ? low - at : at > high ? at - high : 0;
        length = std::max(std::min(track, ScrollIndicatorThickness * 2), length - over);
        // The clamp keeps a shortened indicator against the end it was pulled past, and a range of
        // no length counts as the start.
        double fraction = high > low ? std::clamp((at - low) / (high - low), 0.0, 1.0) : 0;
        double from = start + fraction * (track - length);
        double cross = vertical ? b.maxX() - safe.right - ScrollIndicatorGap - ScrollIndicatorThickness
                                : b.maxY() - safe.bottom - ScrollIndicatorGap - ScrollIndicatorThickness;
        Rect frame = vertical ? Rect{cross, from, ScrollIndicatorThickness, length} : Rect{from, cross, length, ScrollIndicatorThickness};
        indicator->setBounds({0, 0, frame.width(), frame.height()});
        indicator->setPosition(frame.center());
        indicator->setHidden(false);
    }
}

void ScrollView::hideKeyboard() {
    // A first responder that shows no keyboard keeps its status.
    if (!Responder::isKeyboardShown()) return;
    if (auto first = Responder::currentFirstResponder()) (void)first->resignFirstResponder();
}

// False means that the setting or the delegate refused; with no delegate the scroll goes ahead.
// The horizontal offset is kept, and the top includes the inset, so it can be negative.
bool ScrollView::scrollToTop() {
    if (!scrollsToTop_) return false;
    if (auto d = delegate(); d && !d->scrollViewShouldScrollToTop(*this)) return false;
    setContentOffset({contentOffset().x, minimumContentOffset().y}, true);
    if (auto d = delegate()) d->scrollViewDidScrollToTop(*this);
    return true;
}

void ScrollView::describeInto(DescribeNode& node) const {
    // %g drops trailing zeros, giving words such as "offset=(0,120)" and "content=320x2000", but
    // keeps six significant digits, so larger values are rounded.
    char text[96];
    std::snprintf(text, sizeof text, "offset=(%g,%g)", contentOffset().x, contentOffset().y);
    node.addWord(text);
    std::snprintf(text, sizeof text, "content=%gx%g", contentSize_.width, contentSize_.height);
    node.addWord(text);
}

}  // namespace platform
