/*
 * Puts the presented controller's view in a card over dimmed content and lets a downward drag
 * dismiss it. The style in effect decides the card's rectangle, its corners and whether there is
 * dimming, so shapeCard runs again whenever the container lays out or the style changes. The card
 * is made on first request and kept. presentationTransitionWillBegin needs the container in place;
 * it adds the dimming and hooks the pan to swiped, which then either drives an interactive
 * dismissal or merely moves the card. The dimming and the pan stay until a dismissal has
 * completed.
 */
#include "Platform/ui/presentations/SheetPresentationController.hpp"

#include <algorithm>

#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/gestures/PanGesture.hpp"
#include "Platform/ui/internal/Presentation.hpp"
#include "Platform/ui/presentations/AdaptivePresentationControllerDelegate.hpp"
#include "Platform/ui/presentations/InteractiveTransition.hpp"
#include "Platform/ui/text/TextStyle.hpp"

namespace platform {

namespace {

// Grows in proportion to the body text size: a body size of 34 would give 672 * 34 / 17 = 1344
// points.
constexpr double readableWidthAtBody17 = 672;
constexpr double containerMargins = 8;

// The card the presented controller's view fills.
class SheetCardView : public View {
public:
    // Answers with the name of its base, since the toolkit's class table has no entry for the
    // card.
    std::string_view className() const override { return "View"; }
    void layoutSubviews() override {
        for (auto& subview : subviews()) subview->setFrame(bounds());
        // The path is drawn for the bounds of the moment, so it must be set again at each layout.
        // The unchecked cast relies on shapeCard using a ShapeLayer as the mask.
        if (auto mask = layer()->mask()) {
            auto shape = std::static_pointer_cast<ShapeLayer>(mask);
            shape->setBounds(bounds());
            shape->setPosition(bounds().center());
            shape->path = Path::roundedRect(bounds(), Path::TopLeft | Path::TopRight,
                                            {SheetPresentationController::CornerRadius, SheetPresentationController::CornerRadius});
        }
    }
};

}  // namespace

SheetPresentationController::SheetPresentationController(const std::shared_ptr<ViewController>& presented,
                                                         const std::shared_ptr<ViewController>& presenting, Style style)
    : PresentationController(presented, presenting) {
    setRequestedStyle(style);
}

SheetPresentationController::~SheetPresentationController() = default;

// Creates the card once and hands out the same one afterwards; card_ is mutable for that. With the
// presented controller gone, an empty card is made and kept.
std::shared_ptr<View> SheetPresentationController::presentedView() const {
    if (!card_) {
        card_ = std::make_shared<SheetCardView>();
        if (auto presented = presentedViewController()) {
            auto view = presented->view();
            view->setFrame(card_->bounds());
            view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
            card_->addSubview(view);
        }
        // card_ must be set before this call, because shapeCard returns at once without a card.
        const_cast<SheetPresentationController*>(this)->shapeCard();
    }
    return card_;
}

// One missing dimension discards both: a preferred size of 400x0 gives 540x620, not 400x620.
Size SheetPresentationController::formSheetSize() const {
    auto presented = presentedViewController();
    Size size = presented ? ui_detail::Presentation::preferredSizeOf(*presented) : Size{};
    if (size.width <= 0 || size.height <= 0) size = DefaultFormSheetSize;
    return size;
}

Rect SheetPresentationController::frameOfPresentedViewInContainerView() const {
    auto container = containerView();
    if (!container) return {};
    Rect bounds = container->bounds();
    double w = bounds.width(), h = bounds.height();
    switch (presentationStyle()) {
        case Style::FormSheet: {
            Size size = formSheetSize();
            // In a 1024x600 container the default 540x620 keeps its width but is cut to 600 - 40 =
            // 560 high, which puts it at (242, 20). The inner max keeps a tiny container from
            // giving a negative size.
            double width = std::min(size.width, std::max(0.0, w - 2 * FormSheetMargin));
            double height = std::min(size.height, std::max(0.0, h - 2 * FormSheetMargin));
            return {(w - width) / 2, (h - height) / 2, width, height};
        }
        case Style::Automatic:
        case Style::PageSheet: {
            if (container->traitCollection().horizontalSizeClass == SizeClass::Regular) {
                auto category = container->traitCollection().preferredContentSizeCategory;
                double readable = readableWidthAtBody17 * textSize(TextStyle::Body, category) / 17;
                // At a body size of 17, a container 1024 wide gives a 672 card at x = 176; one 600
                // wide gives 584 at x = 8.
                double width = std::min(w - 2 * containerMargins, readable);
                return {(w - width) / 2, RegularSheetMargin, width, std::max(0.0, h - 2 * RegularSheetMargin)};
            }
            double top = container->safeAreaInsets().top + ViewController::SheetTopGap;
            return {0, top, w, std::max(0.0, h - top)};
        }
        default: return bounds;
    }
}

bool SheetPresentationController::dims() const {
    auto style = presentationStyle();
    return style == Style::Automatic || style == Style::PageSheet || style == Style::FormSheet;
}

// Can be called at any time and as often as needed: each branch sets the mask, the radius and the
// clipping together, so nothing is left over from the shape of an earlier style.
void SheetPresentationController::shapeCard() {
    if (!card_) return;
    auto style = presentationStyle();
    auto container = containerView();
    // Before there is a container the size class is unknown and the sheet counts as compact; later
    // calls correct that.
    bool compactSheet = (style == Style::Automatic || style == Style::PageSheet) &&
                        (!container || container->traitCollection().horizontalSizeClass != SizeClass::Regular);
    if (!dims()) {
        card_->layer()->setMask(nullptr);
        card_->layer()->setCornerRadius(0);
        card_->setClipsToBounds(false);
    } else if (compactSheet) {
        // Only the top corners: the card runs to the bottom of the screen.
        if (!card_->layer()->mask()) card_->layer()->setMask(std::make_shared<ShapeLayer>());
        card_->layer()->setCornerRadius(0);
        card_->setClipsToBounds(false);
        // A new mask has no path until SheetCardView::layoutSubviews draws it, so a layout has to
        // follow.
        card_->setNeedsLayout();
    } else {
        // All four corners are rounded alike here, so a corner radius with clipping is enough and
        // the mask goes.
        card_->layer()->setMask(nullptr);
        card_->layer()->setCornerRadius(CornerRadius);
        card_->setClipsToBounds(true);
    }
}

void SheetPresentationController::presentationTransitionWillBegin() {
    auto card = presentedView();
    // The card may have been made, and shaped, before the container was known, so it is shaped
    // again.
    shapeCard();
    if (dims()) {
        addDimming();
        // Starts clear so that the block run alongside the transition has something to fade from.
        // The block holds the view itself, not this controller.
        dimming_->setAlpha(0);
        alongsideTransition([dimming = dimming_] { dimming->setAlpha(1); });
    }
    // This controller owns the recogniser, so a strong reference in its action would keep both
    // alive for good.
    std::weak_ptr<SheetPresentationController> weak = std::static_pointer_cast<SheetPresentationController>(shared_from_this());
    swipe_ = GestureRecognizer::make<PanGesture>(nullptr, Action("sheetSwiped", [weak](Object* sender, const Event*) {
        auto self = weak.lock();
        if (auto* pan = dynamic_cast<PanGesture*>(sender); self && pan) self->swiped(*pan);
    }));
    card->addGestureRecognizer(swipe_);
}

void SheetPresentationController::dismissalTransitionWillBegin() {
    if (dimming_) alongsideTransition([dimming = dimming_] { dimming->setAlpha(0); });
}

// Uses the container unchecked; styleDidChange tests for one before calling.
void SheetPresentationController::addDimming() {
    auto container = containerView();
    dimming_ = std::make_shared<View>();
    dimming_->setFrame(container->bounds());
    dimming_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    dimming_->setBackgroundColor(Color(0, 0, 0, DimmingAlpha));
    // Index 0 puts the dimming behind the card and whatever else the container holds.
    container->insertSubview(dimming_, 0);
}

void SheetPresentationController::dismissalTransitionDidEnd(bool completed) {
    // After a cancelled dismissal the sheet is still up and needs both its dimming and its pan.
    if (!completed) return;
    if (swipe_ && card_) card_->removeGestureRecognizer(swipe_);
    swipe_.reset();
    if (dimming_) dimming_->removeFromSuperview();
    dimming_.reset();
}

void SheetPresentationController::containerViewDidLayoutSubviews() { shapeCard(); }

void SheetPresentationController::preferredContentSizeDidChange() {
    // The other styles do not read the preferred size, and during a transition the card's frame is
    // left to the transition.
    if (presentationStyle() != Style::FormSheet || isInTransition()) return;
    placePresentedView(ResizeDuration);
}

void SheetPresentationController::styleDidChange() {
    shapeCard();
    if (containerView()) {
        // Adds or removes the dimming without a fade, and only when its presence no longer matches
        // the style, so repeated calls do not stack views.
        if (dims() && !dimming_) {
            addDimming();
        } else if (!dims() && dimming_) {
            dimming_->removeFromSuperview();
            dimming_.reset();
        }
    }
}

PresentationController::Style SheetPresentationController::compactStyle() const {
    return requestedStyle() == Style::FormSheet ? Style::PageSheet : requestedStyle();
}

std::string SheetPresentationController::describeStyle() const {
    switch (presentationStyle()) {
        case Style::FormSheet: {
            Rect frame = frameOfPresentedViewInContainerView();
            // Trims what std::to_string pads: 540.000000 becomes 540 and 337.500000 becomes 337.5.
            auto number = [](double v) {
                auto text = std::to_string(v);
                text.erase(text.find_last_not_of('0') + 1);
                if (!text.empty() && text.back() == '.') text.pop_back();
                return text;
            };
            return "formSheet " + number(frame.width()) + "x" + number(frame.height());
        }
        case Style::Automatic:
        case Style::PageSheet: return "sheet";
        default: return PresentationController::describeStyle();
    }
}

// At Began one of three courses is fixed for the whole gesture: swipeDismissal_ set (a dismissal
// follows the finger), dragging_ set (refused, the card only moves), or neither, in which case the
// later states do nothing.
void SheetPresentationController::swiped(PanGesture& pan) {
    auto presented = presentedViewController();
    auto card = card_;
    auto container = containerView();
    if (!presented || !card || !container) return;
    Rect rest = frameOfPresentedViewInContainerView();
    // Upward movement counts as 0, so the card cannot be pulled above its resting place.
    double down = std::max(0.0, pan.translationInView(nullptr).y);
    // The distance from the resting top to the container's bottom: with a height of 800 and a top
    // of 50, a pull of 75 is 75 / 750 = 0.1 of the dismissal. The minimum of 1 prevents a division
    // by zero.
    double travel = std::max(1.0, container->bounds().height() - rest.minY());
    switch (pan.state()) {
        case GestureRecognizerState::Began: {
            dragging_ = false;
            swipeDismissal_.reset();
            if (presented->isBeingPresented() || presented->isBeingDismissed()) return;
            auto d = delegate();
            // The delegate is asked only when the controller itself does not refuse.
            bool refused = ui_detail::Presentation::refusesUserDismissal(*presented) ||
                           (d && !d->presentationControllerShouldDismiss(*this));
            if (refused) {
                dragging_ = true;
                card->setFrame(rest.offsetBy(0, down));
                return;
            }
            if (d) d->presentationControllerWillDismiss(*this);
            auto interaction = std::make_shared<PercentDrivenInteractiveTransition>();
            auto self = std::static_pointer_cast<SheetPresentationController>(shared_from_this());
            std::weak_ptr<AdaptivePresentationControllerDelegate> weakDelegate = d;
            // The completion holds this controller strongly, so it still exists when the delegate
            // is told, but the delegate only weakly.
            ui_detail::Presentation::dismiss(*presented, true, [self, weakDelegate] {
                if (auto d = weakDelegate.lock()) d->presentationControllerDidDismiss(*self);
            }, interaction);
            // The interaction is kept only if the dismissal really began; otherwise the later
            // states have nothing to drive.
            if (presented->isBeingDismissed()) {
                swipeDismissal_ = interaction;
                interaction->update(down / travel);
            }
            return;
        }
        case GestureRecognizerState::Changed:
            if (swipeDismissal_) swipeDismissal_->update(down / travel);
            else if (dragging_) card->setFrame(rest.offsetBy(0, down));
            return;
        case GestureRecognizerState::Ended: {
            // Either test is enough: a 40 point pull released at 1200 points a second finishes,
            // and so does a slow one of 100 points.
            bool far = down >= DismissDistance || pan.velocityInView(nullptr).y >= DismissVelocity;
            // The member is emptied before finish or cancel runs, so anything they call back into
            // finds no interaction under way.
            if (auto interaction = std::exchange(swipeDismissal_, nullptr)) {
                if (far) interaction->finish();
                else interaction->cancel();
            } else if (dragging_) {
                View::animate(ViewController::DismissDuration / 2, [&] { card->setFrame(rest); });
            }
            dragging_ = false;
            return;
        }
        default:
            // Any other state, such as a cancelled gesture, never dismisses: the interaction is
            // cancelled or the card is put back without animation.
            if (auto interaction = std::exchange(swipeDismissal_, nullptr)) interaction->cancel();
            else if (dragging_) card->setFrame(rest);
            dragging_ = false;
            return;
    }
}

}  // namespace platform
