#pragma once
// A view whose bounds' origin is the content offset. It scrolls by its own pan recogniser (or the
// driver's drags through the same entry points), decelerates on the clock after a drag (the
// velocity decays by the rate per millisecond: 0.998 normal, 0.99 fast), snaps to pages when
// paging, and lays its subviews out again on every offset change. A target stays inside the
// content unless the view bounces; where a deceleration ends is always inside it (a bouncing
// view comes back). While it scrolls (a drag, a deceleration, an animated offset change) it shows
// a scroll indicator along each axis it scrolls on whose show flag is on, drawn over its content;
// they go as the movement ends. Main thread only.

#include <memory>
#include <vector>

#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/core/ObservationToken.hpp"
#include "Platform/ui/core/View.hpp"

namespace platform {

class Layer;
class PanGesture;
class Timer;
class ScrollViewDelegate;

class ScrollView : public View {
public:
    enum class ContentInsetAdjustment { Automatic, ScrollableAxes, Never, Always };
    enum class KeyboardDismissMode { None, OnDrag, Interactive };
    static constexpr double DecelerationRateNormal = 0.998;
    static constexpr double DecelerationRateFast = 0.99;
    // An animated offset change.
    static constexpr double ScrollAnimationDuration = 0.3;
    // The scroll indicators: their thickness, their gap from the edges and their shortest length.
    static constexpr double ScrollIndicatorThickness = 3;
    static constexpr double ScrollIndicatorGap = 3;
    static constexpr double ScrollIndicatorMinimumLength = 36;

    ScrollView();
    explicit ScrollView(Rect frame);
    ~ScrollView() override;
    std::string_view className() const override { return "ScrollView"; }

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    // Every change of the offset comes through here, the steps of drags, decelerations and
    // animations too, so a subclass that overrides it (to pin the offset) is obeyed by all of them.
    virtual void setContentOffset(Point offset, bool animated = false);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(EdgeInsets inset);
    // The content inset plus the safe area where the adjustment behaviour takes it.
    EdgeInsets adjustedContentInset() const;
    ContentInsetAdjustment contentInsetAdjustmentBehavior() const { return adjustment_; }
    void setContentInsetAdjustmentBehavior(ContentInsetAdjustment behavior) { adjustment_ = behavior; }
    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool paging) { paging_ = paging; }
    double decelerationRate() const { return rate_; }
    void setDecelerationRate(double rate) { rate_ = rate; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    // A bouncing view that drags vertically also when its content fits (a list that is pulled to
    // refresh while empty).
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool always) { alwaysBounceVertical_ = always; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows, updateScrollIndicators(); }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows, updateScrollIndicators(); }
    // On drag: a drag's start ends the typing; interactive: a drag that pulls the content down.
    KeyboardDismissMode keyboardDismissMode() const { return keyboardDismiss_; }
    void setKeyboardDismissMode(KeyboardDismissMode mode) { keyboardDismiss_ = mode; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    std::shared_ptr<PanGesture> panGestureRecognizer() const { return pan_; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ScrollViewDelegate>& delegate);
    // Called with the new offset on each change until the token goes.
    [[nodiscard]] ObservationToken observeContentOffset(std::function<void(Point offset)> observer);

    // The smallest and largest offsets inside the content.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // The drag, from the pan recogniser or the driver: a translation of the content offset since
    // the start, then the release with its velocity.
    void beginDragging();
    void dragTo(Point offsetTranslation);
    void endDragging(Point velocity);
    // A status-bar tap: to the top, animated, when the delegate agrees.
    bool scrollToTop();

    void describeInto(DescribeNode& node) const override;
    void didMoveToSuperview() override;
    // The delegate as it is set (an installer may look at it), and the end of a deceleration
    // after the delegate heard it.
    static CapturePoint<ScrollViewDelegate*>& delegateCapture();
    static CapturePoint<>& didEndDeceleratingCapture();

protected:
    // Where a drag's deceleration is to end, asked before the delegate's will-end-dragging sees the
    // target (a grid's layout snaps it here). The proposal by default.
    virtual Point adjustedDecelerationTarget(Point proposed, Point /*velocity*/) { return proposed; }
    // Moves the offset by `delta` together with a running drag or deceleration, which go on from
    // the new place (content above the visible top changed size).
    void shiftContentOffset(Point delta);

private:
    void setup();
    void hideKeyboard();
    void moveOffset(Point offset);
    // A step of a drag, deceleration or animation, through setContentOffset.
    void stepOffset(Point offset);
    void animateOffset(Point target, bool decelerating);
    void tick();
    Point clamped(Point offset) const;
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    // Shows, places or hides the indicators for the offset and whether the view is scrolling.
    void updateScrollIndicators();

    Size contentSize_;
    EdgeInsets contentInset_;
    ContentInsetAdjustment adjustment_ = ContentInsetAdjustment::Automatic;
    KeyboardDismissMode keyboardDismiss_ = KeyboardDismissMode::None;
    double rate_ = DecelerationRateNormal;
    bool paging_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool scrollsToTop_ = true;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    bool scrollEnabled_ = true;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool animating_ = false;
    bool stepping_ = false;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<PanGesture> pan_;
    std::shared_ptr<Timer> timer_;
    Point dragStart_;
    // The running movement: from, to, its start time and length in milliseconds.
    Point moveFrom_, moveTo_;
    double moveStart_ = 0;
    double moveMilliseconds_ = 0;
    std::vector<std::pair<std::uint64_t, std::function<void(Point)>>> observers_;
    // Sublayers over the content (made when first shown): vertical, horizontal.
    std::shared_ptr<Layer> indicators_[2];
    std::uint64_t nextObserver_ = 1;
};

}  // namespace platform
