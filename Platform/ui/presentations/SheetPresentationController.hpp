#pragma once
// The sheets: the default sheet (automatic, page sheet) and the form sheet. The presented
// controller's view sits in a card (the presented view, its superview) that clips it with rounded
// corners, over the presenting content dimmed with black at DimmingAlpha, which fades in alongside
// the transition and out alongside the dismissal. Our rules:
//
// - default sheet, compact width: from SheetTopGap below the top of the safe area to the bottom,
//   the top corners rounded; regular width: a centred card of the readable width (the container's
//   margins up to 672 points scaled with the body size), RegularSheetMargin above and below;
// - form sheet: regular width, centred at the presented controller's preferred content size
//   (none: DefaultFormSheetSize), clamped to the container less FormSheetMargin a side; a change of
//   the preferred size while presented resizes it over ResizeDuration. In a compact width it
//   becomes the default sheet unless the delegate answers None (or another style).
//
// A swipe down on the card is an interactive dismissal: pulled DismissDistance points or flicked
// at DismissVelocity it finishes, else it is cancelled and the sheet goes back. A controller that
// is modal in presentation (or shows a child that is), or a delegate that refuses, keeps the sheet:
// it follows the finger and springs back. A tap on the dimmed area does nothing by itself (the
// window's own recognisers see it). Main thread only.

#include <memory>

#include "Platform/ui/presentations/PresentationController.hpp"

namespace platform {

class PanGesture;
class PercentDrivenInteractiveTransition;

class SheetPresentationController : public PresentationController {
public:
    static constexpr double CornerRadius = 10;
    static constexpr double DimmingAlpha = 0.4;
    static constexpr Size DefaultFormSheetSize{540, 620};
    static constexpr double FormSheetMargin = 20;
    static constexpr double RegularSheetMargin = 40;
    static constexpr double ResizeDuration = 0.25;
    static constexpr double DismissDistance = 100;
    static constexpr double DismissVelocity = 1000;

    // `style`: Automatic, PageSheet or FormSheet.
    SheetPresentationController(const std::shared_ptr<ViewController>& presented,
                                const std::shared_ptr<ViewController>& presenting, Style style);
    ~SheetPresentationController() override;
    std::string_view className() const override { return "SheetPresentationController"; }

    // The card.
    std::shared_ptr<View> presentedView() const override;
    Rect frameOfPresentedViewInContainerView() const override;
    void presentationTransitionWillBegin() override;
    void dismissalTransitionWillBegin() override;
    void dismissalTransitionDidEnd(bool completed) override;
    void containerViewDidLayoutSubviews() override;
    void preferredContentSizeDidChange() override;
    // sheet, or formSheet WxH (the card's size), or the adapted style.
    std::string describeStyle() const override;

    // The dimmed layer over the presenting content (none before the presentation, and while the
    // style in effect is full screen).
    std::shared_ptr<View> dimmingView() const { return dimming_; }
    // The size a form sheet takes: the presented controller's preferred size or the default.
    Size formSheetSize() const;

protected:
    Style compactStyle() const override;
    void styleDidChange() override;

private:
    void swiped(PanGesture& pan);
    bool dims() const;
    void shapeCard();
    void addDimming();

    mutable std::shared_ptr<View> card_;
    std::shared_ptr<View> dimming_;
    std::shared_ptr<PanGesture> swipe_;
    std::shared_ptr<PercentDrivenInteractiveTransition> swipeDismissal_;
    bool dragging_ = false;
};

}  // namespace platform
