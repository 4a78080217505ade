/*
 * Puts a dimming backdrop behind a presented screen and ties its fade to the transition
 * coordinator. The constructor finds the navigation controller whose bar is to be tinted and
 * declares the dismiss action; the backdrop is made later and sends its taps to that action. The
 * start of a presentation places the views and fades them in, the start of a dismissal fades them
 * out, and the end of a completed dismissal drops the backdrop.
 */
#include "Zova/kit/DimmedPresentationController.hpp"

#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"

namespace zova {

namespace {

constexpr const char* DismissAction = "dismissPresentedViewController";

}  // namespace

DimmedPresentationController::DimmedPresentationController(const std::shared_ptr<platform::ViewController>& presented,
                                                           const std::shared_ptr<platform::ViewController>& presenting)
    : PresentationController(presented, presenting) {
    if (presenting) {
        parentNavController_ = presenting->navigationController();
        // An enclosing navigation controller wins; the presenting screen itself is used only when
        // it has none.
        if (!parentNavController_) parentNavController_ = std::dynamic_pointer_cast<platform::NavigationController>(presenting);
    }
    // The backdrop's tap recogniser refers to this action by name, so both use the same constant.
    declareAction(DismissAction, [this](platform::Object*, const platform::Event*) { dismissPresentedViewController(); });
}

void DimmedPresentationController::dismissPresentedViewController() {
    if (auto presented = presentedViewController()) presented->dismiss(true);
}

const std::shared_ptr<platform::View>& DimmedPresentationController::dimmingViewMakingIfNeeded() {
    if (dimmingView_) return dimmingView_;
    platform::Rect bounds = containerView() ? containerView()->bounds() : std::make_shared<platform::Window>()->bounds();
    dimmingView_ = std::make_shared<platform::View>(platform::Rect{0, 0, bounds.width(), bounds.height()});
    dimmingView_->setIsAccessibilityElement(false);
    // The 0.4 is in the background colour and not in the view's alpha, which would also make the
    // presented view inside it translucent. The fade runs the view's alpha from 0 to 1, so halfway
    // through the black is at 0.2.
    dimmingView_->setBackgroundColor(platform::Color(0, 0, 0, DimmingAlpha));
    // shared_from_this works only once a shared pointer owns the controller, so this could not be
    // done in the constructor.
    dimmingView_->addGestureRecognizer(
        platform::GestureRecognizer::make<platform::TapGesture>(shared_from_this(), platform::Action(DismissAction)));
    return dimmingView_;
}

void DimmedPresentationController::presentationTransitionWillBegin() {
    auto backdrop = dimmingViewMakingIfNeeded();
    auto container = containerView();
    auto presenting = presentingViewController();
    auto coordinator = presenting ? presenting->transitionCoordinator() : nullptr;
    // The backdrop has been made by this point even when nothing is placed, so describeStyle
    // already reports it as dimmed.
    if (!container || !coordinator) return;
    // Set before the animation starts, so that the fade has 0 to begin from.
    backdrop->setAlpha(0);
    container->addSubview(backdrop);
    // The presented view goes inside the backdrop, so it fades with it and leaves the container
    // with it.
    if (auto presented = presentedViewController()) backdrop->addSubview(presented->view());
    auto navigation = parentNavController_;
    // The block holds its own references to the backdrop and the navigation controller, so it does
    // not depend on this controller's fields when it runs.
    coordinator->animateAlongsideTransition(
        [backdrop, navigation](const platform::TransitionCoordinator&) {
            backdrop->setAlpha(1);
            if (navigation) navigation->navigationBar()->setTintAdjustmentMode(platform::TintAdjustmentMode::Dimmed);
        },
        {});
}

void DimmedPresentationController::dismissalTransitionWillBegin() {
    auto presenting = presentingViewController();
    auto coordinator = presenting ? presenting->transitionCoordinator() : nullptr;
    if (!coordinator) return;
    auto backdrop = dimmingView_;
    auto navigation = parentNavController_;
    // Held weakly so that a waiting completion block does not keep the controller alive.
    std::weak_ptr<DimmedPresentationController> weak =
        std::static_pointer_cast<DimmedPresentationController>(shared_from_this());
    coordinator->animateAlongsideTransition(
        [backdrop, navigation](const platform::TransitionCoordinator&) {
            if (backdrop) backdrop->setAlpha(0);
            if (navigation) navigation->navigationBar()->setTintAdjustmentMode(platform::TintAdjustmentMode::Normal);
        },
        [weak](const platform::TransitionCoordinator&) {
            if (auto self = weak.lock()) self->parentNavController_.reset();
        });
}

void DimmedPresentationController::dismissalTransitionDidEnd(bool completed) {
    // After a cancelled dismissal the backdrop still holds the presented view, so it has to stay.
    if (!completed || !dimmingView_) return;
    dimmingView_->removeFromSuperview();
    // Cleared so that a later presentation makes a new backdrop, sized for the container of that
    // time.
    dimmingView_.reset();
}

void DimmedPresentationController::viewWillTransitionToSize(
    platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    PresentationController::viewWillTransitionToSize(size, coordinator);
    // The backdrop is placed by frame and not by constraints, so it needs the new size set by
    // hand.
    if (dimmingView_) dimmingView_->setFrame({0, 0, size.width, size.height});
}

std::string DimmedPresentationController::describeStyle() const {
    return PresentationController::describeStyle() + (dimmingView_ ? " dimmed" : "");
}

}  // namespace zova
