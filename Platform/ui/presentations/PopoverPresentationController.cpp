/*
 * Presents a controller's view as a card with an arrow at an anchor, or filling the container when
 * the style in effect is not a popover. The work is split in two: place() computes placement_, and
 * styleDidChange() calls it and applies the result to the card, the tap catcher and the
 * background. The start of the presentation, a changed container size and a changed content size
 * all go through styleDidChange(). The tap catcher and background live from the start of the
 * presentation until a completed dismissal, while the card is built on first request and kept.
 */
#include "Platform/ui/presentations/PopoverPresentationController.hpp"

#include <algorithm>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/internal/BarItemPlace.hpp"
#include "Platform/ui/internal/Presentation.hpp"
#include "Platform/ui/presentations/PopoverPresentationControllerDelegate.hpp"

namespace platform {

namespace {

// White in the light appearance, lifted off the black in the dark one.
Color popoverFill() {
    return Color::dynamic(SystemColor::systemBackground().resolved(UserInterfaceStyle::Light),
                          SystemColor::secondarySystemBackground().resolved(UserInterfaceStyle::Dark));
}

// The rounded card with its arrow and a light shadow, behind the presented view.
class PopoverBackgroundView : public View {
public:
    std::string_view className() const override { return "View"; }
    PopoverPlacement placement;
    Rect card;  // in this view's coordinates
    std::weak_ptr<View> content;

    void draw(GraphicsContext& context, const Rect&) override {
        Path path = Path::roundedRect(card, PopoverPlacement::CornerRadius);
        // The arrow runs on from the content's own background.
        auto shown = content.lock();
        auto fill = shown && shown->backgroundColor() ? *shown->backgroundColor() : popoverFill();
        context.setFillColor(fill.resolved(traitCollection()));
        context.fillPath(path);
        Path arrow = arrowPath();
        if (!arrow.isEmpty()) context.fillPath(arrow);
    }

    // The base lies on the card's edge and the point ArrowHeight outside it. With the card at (13,
    // 13) and an offset of 160, an up arrow runs from x 160 to 186 with its point at (173, 0). For
    // Unknown the path stays empty, which draw() checks.
    Path arrowPath() const {
        Path arrow;
        double half = PopoverPlacement::ArrowBase / 2, h = PopoverPlacement::ArrowHeight;
        double o = placement.offset;
        switch (placement.arrow) {
            case PopoverArrow::Up:
                arrow.moveTo({card.minX() + o - half, card.minY()});
                arrow.lineTo({card.minX() + o, card.minY() - h});
                arrow.lineTo({card.minX() + o + half, card.minY()});
                break;
            case PopoverArrow::Down:
                arrow.moveTo({card.minX() + o - half, card.maxY()});
                arrow.lineTo({card.minX() + o, card.maxY() + h});
                arrow.lineTo({card.minX() + o + half, card.maxY()});
                break;
            case PopoverArrow::Left:
                arrow.moveTo({card.minX(), card.minY() + o - half});
                arrow.lineTo({card.minX() - h, card.minY() + o});
                arrow.lineTo({card.minX(), card.minY() + o + half});
                break;
            case PopoverArrow::Right:
                arrow.moveTo({card.maxX(), card.minY() + o - half});
                arrow.lineTo({card.maxX() + h, card.minY() + o});
                arrow.lineTo({card.maxX(), card.minY() + o + half});
                break;
            default: return arrow;
        }
        arrow.close();
        return arrow;
    }
};

// Searches depth first and compares items by address. A hidden view ends the search of its whole
// subtree, so an item in a hidden bar is not found.
std::optional<ui_detail::BarItemPlace> barItemIn(const std::shared_ptr<View>& root, const BarButtonItem& item) {
    if (root->isHidden()) return std::nullopt;
    if (auto bar = std::dynamic_pointer_cast<NavigationBar>(root))
        for (auto& slot : bar->slots())
            if (slot.item.get() == &item) return ui_detail::BarItemPlace{bar, slot.frame};
    for (auto& subview : root->subviews())
        if (auto found = barItemIn(subview, item)) return found;
    return std::nullopt;
}

}  // namespace

std::optional<ui_detail::BarItemPlace> ui_detail::findBarItem(const BarButtonItem& item) {
    // A custom view that is in a window is its own anchor; otherwise the bars of the windows are
    // searched and the first match wins.
    if (auto custom = item.customView(); custom && custom->window()) return BarItemPlace{custom, custom->bounds()};
    for (auto& window : Window::windows())
        if (auto found = barItemIn(window, item)) return found;
    return std::nullopt;
}

PopoverPresentationController::PopoverPresentationController(const std::shared_ptr<ViewController>& presented,
                                                             const std::shared_ptr<ViewController>& presenting)
    : PresentationController(presented, presenting) {
    // This is only the requested style. The code below asks presentationStyle() for the one in
    // effect, since an adapted popover must drop its arrow, rounding and tap catcher.
    setRequestedStyle(Style::Popover);
}

PopoverPresentationController::~PopoverPresentationController() = default;

std::shared_ptr<PopoverPresentationControllerDelegate> PopoverPresentationController::popoverDelegate() const {
    // Null also when the delegate is set but is not of the popover type, so callers must check.
    return std::dynamic_pointer_cast<PopoverPresentationControllerDelegate>(delegate());
}

bool PopoverPresentationController::hasAnchor() const { return sourceView() || barButtonItem(); }

std::optional<Rect> PopoverPresentationController::anchorInContainer() const {
    auto container = containerView();
    // A bar button item takes precedence over the source view. If the item is not found on screen
    // there is no fallback to the source view, and place() uses the container's centre.
    if (auto item = barButtonItem()) {
        auto place = ui_detail::findBarItem(*item);
        if (!place) return std::nullopt;
        return place->view->convertRect(place->rect, container.get());
    }
    auto source = sourceView();
    if (!source || !source->window()) return std::nullopt;
    Rect rect = sourceRect_.value_or(source->bounds());
    return source->convertRect(rect, container.get());
}

Size PopoverPresentationController::contentSize() const {
    auto presented = presentedViewController();
    Size size = presented ? ui_detail::Presentation::preferredSizeOf(*presented) : Size{};
    // One missing dimension replaces both: 200 by 0 becomes 320 by 480.
    if (size.width <= 0 || size.height <= 0) size = DefaultContentSize;
    return size;
}

std::shared_ptr<View> PopoverPresentationController::presentedView() const {
    // Built once, on the first call, and then reused, so later calls return the same card with the
    // presented view already inside.
    if (!card_) {
        card_ = std::make_shared<View>();
        card_->setClipsToBounds(true);
        card_->layer()->setCornerRadius(PopoverPlacement::CornerRadius);
        if (auto presented = presentedViewController()) {
            auto view = presented->view();
            view->setFrame(card_->bounds());
            // The view starts at the card's bounds and is flexible both ways, so it keeps filling
            // the card when the card is resized.
            view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
            card_->addSubview(view);
        }
    }
    return card_;
}

void PopoverPresentationController::place() {
    auto container = containerView();
    if (!container) return;
    // Recorded for both styles, before the early return, because containerViewWillLayoutSubviews()
    // compares against it to decide whether to place again.
    placedIn_ = container->bounds().size;
    if (presentationStyle() != Style::Popover) {
        // Resetting first clears the arrow to Unknown, so no direction from an earlier popover
        // placement remains.
        placement_ = {};
        placement_.frame = container->bounds();
        return;
    }
    // In a container of 400 by 800 with safe area insets of 50 at the top and 30 at the bottom,
    // the area runs from x 10 to 390 and y 60 to 760.
    Rect area = container->bounds().insetBy(container->safeAreaInsets()).insetBy(ScreenMargin, ScreenMargin);
    auto anchor = anchorInContainer().value_or(Rect{container->bounds().midX(), container->bounds().midY(), 0, 0});
    placement_ = PopoverPlacement::place(anchor, contentSize(), permitted_, area);
}

Rect PopoverPresentationController::frameOfPresentedViewInContainerView() const { return placement_.frame; }

void PopoverPresentationController::presentationTransitionWillBegin() {
    auto container = containerView();
    (void)presentedView();
    // The controller owns outside_, which holds this action through its recognizer; a strong
    // pointer here would form a cycle and keep both alive.
    std::weak_ptr<PopoverPresentationController> weak = std::static_pointer_cast<PopoverPresentationController>(shared_from_this());
    outside_ = std::make_shared<View>();
    outside_->setFrame(container->bounds());
    outside_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    outside_->addGestureRecognizer(GestureRecognizer::make<TapGesture>(nullptr, Action("popoverOutsideTapped", [weak](Object*, const Event*) {
        if (auto self = weak.lock()) self->tapOutside();
    })));
    // Index 0 puts the tap catcher behind the container's other subviews, and the background goes
    // in at 1, just in front of it.
    container->insertSubview(outside_, 0);
    auto background = std::make_shared<PopoverBackgroundView>();
    if (auto presented = presentedViewController()) background->content = presented->view();
    background->layer()->setShadowColor(Color::black());
    background->layer()->setShadowOpacity(0.15f);
    background->layer()->setShadowRadius(8);
    background->layer()->setShadowOffset({0, 2});
    background_ = background;
    container->insertSubview(background_, 1);
    // Comes after the card, tap catcher and background exist, since it skips those that are null.
    // It gives them their frames and visibility before the fade starts.
    styleDidChange();
    background_->setAlpha(0);
    // The closure holds the view itself and not the controller, so it stays valid if background_
    // is reset.
    alongsideTransition([shown = background_] { shown->setAlpha(1); });
}

void PopoverPresentationController::dismissalTransitionWillBegin() {
    if (background_) alongsideTransition([shown = background_] { shown->setAlpha(0); });
}

void PopoverPresentationController::dismissalTransitionDidEnd(bool completed) {
    // A cancelled dismissal leaves the popover up, so its tap catcher and background must stay.
    if (!completed) return;
    if (outside_) outside_->removeFromSuperview();
    if (background_) background_->removeFromSuperview();
    outside_.reset();
    background_.reset();
}

void PopoverPresentationController::styleDidChange() {
    place();
    bool popover = presentationStyle() == Style::Popover;
    if (card_) {
        card_->layer()->setCornerRadius(popover ? PopoverPlacement::CornerRadius : 0);
        card_->setClipsToBounds(popover);
    }
    if (outside_) outside_->setHidden(!popover);
    if (auto background = std::static_pointer_cast<PopoverBackgroundView>(background_)) {
        background->setHidden(!popover);
        constexpr double reach = PopoverPlacement::ArrowHeight;
        // Growing the frame by the arrow's height on each side leaves room for an arrow in any
        // direction. A frame of (40, 113, 320, 437) becomes (27, 100, 346, 463), and the card then
        // starts at (13, 13) inside it.
        Rect around = placement_.frame.insetBy(-reach, -reach);
        background->setFrame(around);
        background->placement = placement_;
        background->card = {reach, reach, placement_.frame.width(), placement_.frame.height()};
        background->layer()->setShadowPath(Path::roundedRect(background->card, PopoverPlacement::CornerRadius));
    }
}

void PopoverPresentationController::containerViewWillLayoutSubviews() {
    auto container = containerView();
    if (!container) return;
    // Layout passes that change neither the size nor the flag stop here, so the delegate is not
    // asked again on each pass.
    if (repositionPending_ || container->bounds().size != placedIn_) {
        repositionPending_ = false;
        // An empty placedIn_ means nothing has been placed yet, and a first placement is not
        // reported as a reposition.
        if (auto d = popoverDelegate(); d && presentationStyle() == Style::Popover && placedIn_ != Size{}) {
            auto source = sourceView();
            Rect rect = sourceRect_.value_or(source ? source->bounds() : Rect{});
            // The delegate edits local copies, which are stored back before styleDidChange(), so
            // the new placement already uses the anchor it chose.
            d->popoverPresentationControllerWillRepositionPopover(*this, rect, source);
            sourceRect_ = rect;
            sourceView_ = source;
        }
        styleDidChange();
    }
}

void PopoverPresentationController::viewWillTransitionToSize(Size, const std::shared_ptr<TransitionCoordinator>&) {
    // A rotation may keep the size of a square window; place it again all the same.
    repositionPending_ = true;
}

void PopoverPresentationController::preferredContentSizeDidChange() {
    if (!containerView() || isInTransition()) return;
    // Must run before placePresentedView(), so that frameOfPresentedViewInContainerView() already
    // returns the frame for the new content size.
    styleDidChange();
    placePresentedView(0);
}

std::string PopoverPresentationController::describeStyle() const {
    if (presentationStyle() != Style::Popover) return PresentationController::describeStyle();
    return std::string("popover arrow=") + PopoverArrow::name(placement_.arrow);
}

void PopoverPresentationController::tapOutside() {
    // The tap catcher is hidden in an adapted style, but this method is public, so a direct call
    // needs the check too.
    if (presentationStyle() != Style::Popover) return;
    // The toolkit's own handler runs once the popover is gone, after the delegate's did-dismiss.
    (void)dismissForUser(outsideDismissal_);
}

}  // namespace platform
