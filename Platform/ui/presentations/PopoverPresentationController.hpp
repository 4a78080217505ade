#pragma once
// A popover: the presented controller's view in a rounded card (CornerRadius) with an arrow that
// points at its anchor, a light shadow, nothing behind dimmed. The anchor is a source view and a
// rect in it (its bounds when none; a zero-size rect is a point) or a bar button item. Where it
// goes follows PopoverPlacement within the container's safe area less ScreenMargin; its size is
// the presented controller's preferred content size (DefaultContentSize without one), placed again
// when that changes and after a size change or rotation, when the delegate may move the anchor
// first. A tap outside it dismisses it (animated) unless it is modal in presentation or the
// delegate says no. It fades in and out whatever the transition style. In a compact width it
// becomes full screen unless the delegate answers None. Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include "Platform/ui/presentations/PopoverPlacement.hpp"
#include "Platform/ui/presentations/PresentationController.hpp"

namespace platform {

class BarButtonItem;
class PopoverPresentationControllerDelegate;

class PopoverPresentationController : public PresentationController {
public:
    static constexpr double ScreenMargin = 10;
    static constexpr Size DefaultContentSize{320, 480};

    PopoverPresentationController(const std::shared_ptr<ViewController>& presented,
                                  const std::shared_ptr<ViewController>& presenting);
    ~PopoverPresentationController() override;
    std::string_view className() const override { return "PopoverPresentationController"; }

    // Held weakly.
    std::shared_ptr<View> sourceView() const { return sourceView_.lock(); }
    void setSourceView(const std::shared_ptr<View>& view) { sourceView_ = view; }
    std::optional<Rect> sourceRect() const { return sourceRect_; }
    void setSourceRect(Rect rect) { sourceRect_ = rect; }
    std::shared_ptr<BarButtonItem> barButtonItem() const { return barItem_.lock(); }
    void setBarButtonItem(const std::shared_ptr<BarButtonItem>& item) { barItem_ = item; }
    bool hasAnchor() const;
    unsigned permittedArrowDirections() const { return permitted_; }
    void setPermittedArrowDirections(unsigned directions) { permitted_ = directions; }
    // The arrow of the placement in effect (Unknown before it is placed, and when adapted).
    unsigned arrowDirection() const { return placement_.arrow; }
    const PopoverPlacement& placement() const { return placement_; }
    std::shared_ptr<PopoverPresentationControllerDelegate> popoverDelegate() const;

    // The card.
    std::shared_ptr<View> presentedView() const override;
    Rect frameOfPresentedViewInContainerView() const override;
    void presentationTransitionWillBegin() override;
    void dismissalTransitionWillBegin() override;
    void dismissalTransitionDidEnd(bool completed) override;
    void containerViewWillLayoutSubviews() override;
    void viewWillTransitionToSize(Size size, const std::shared_ptr<TransitionCoordinator>& coordinator) override;
    void preferredContentSizeDidChange() override;
    // popover arrow=up, or the adapted style.
    std::string describeStyle() const override;

    // The anchor in the container's coordinates (none without an anchor on screen).
    std::optional<Rect> anchorInContainer() const;
    // For the toolkit's own popovers (alerts, the share sheet): runs after an outside tap has
    // dismissed it.
    void setOutsideDismissal(std::function<void()> handler) { outsideDismissal_ = std::move(handler); }
    // The tap outside the popover, as the user makes it.
    void tapOutside();

protected:
    Style compactStyle() const override { return Style::FullScreen; }
    void styleDidChange() override;

private:
    void place();
    Size contentSize() const;

    std::weak_ptr<View> sourceView_;
    std::optional<Rect> sourceRect_;
    std::weak_ptr<BarButtonItem> barItem_;
    unsigned permitted_ = PopoverArrow::Any;
    PopoverPlacement placement_;
    mutable std::shared_ptr<View> card_;
    std::shared_ptr<View> outside_, background_;
    Size placedIn_;
    bool repositionPending_ = false;
    std::function<void()> outsideDismissal_;
};

}  // namespace platform
