/*
 * Slides the incoming view in from the side with an ease-out curve, from the left in right-to-left
 * layouts and from the right otherwise. In right-to-left layouts the root tab bar is pushed away
 * alongside and put back at the end. Both the early exit and the animation's completion report to
 * the context, which the transition needs in order to finish.
 */
#include "Zova/kit/NUVLearnAssetDetailBounceAnimator.hpp"

#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/controllers/TabBarController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/resources/Scene.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/kit/NUVCollectionAnimating.hpp"

namespace zova {

double NUVLearnAssetDetailBounceAnimator::transitionDuration(const platform::TransitionContext&) const { return Duration; }

// Null when there is no application, no first window, or a root that is not a tab bar controller;
// the animation then leaves the tab bar out.
std::shared_ptr<platform::TabBar> NUVLearnAssetDetailBounceAnimator::rootTabBar() {
    auto app = platform::Application::shared();
    if (!app) return nullptr;
    auto windows = app->connectedScene()->windows();
    if (windows.empty() || !windows.front()) return nullptr;
    auto tabs = std::dynamic_pointer_cast<platform::TabBarController>(windows.front()->rootViewController());
    return tabs ? tabs->tabBar() : nullptr;
}

void NUVLearnAssetDetailBounceAnimator::animateTransition(const std::shared_ptr<platform::TransitionContext>& context) {
    auto container = context->containerView();
    auto to = context->toViewController();
    auto toView = context->toView();
    if (!container || !to || !toView) {
        context->completeTransition(!context->transitionWasCancelled());
        return;
    }
    auto final = context->finalFrame(*to);
    // An empty final frame would give a zero width, and so no distance to slide.
    if (final.size.width <= 0 || final.size.height <= 0) final = container->bounds();
    toView->setFrame(final);
    container->addSubview(toView);
    // Measured before the transform is set, while the frame is still the plain final one.
    const double width = toView->frame().size.width;
    const bool rightToLeft =
        NUVApplicationAdditions::userInterfaceLayoutDirection() == platform::Device::LayoutDirection::RightToLeft;
    auto tabBar = rightToLeft ? rootTabBar() : nullptr;
    // At a width of 390 the view starts at +390, or at -390 in right-to-left layouts, just outside
    // its final place.
    toView->setTransform(platform::AffineTransform::makeTranslation(rightToLeft ? -width : width, 0));
    auto fromView = context->fromView();
    platform::View::animate(
        Duration, 0, platform::AnimationOptions::CurveEaseOut,
        [toView, tabBar, width] {
            toView->setTransform(platform::AffineTransform::identity());
            // Two widths to the right, so at 390 the bar travels 780 while the view travels 390.
            if (tabBar) tabBar->setTransform(platform::AffineTransform::makeTranslation(2 * width, 0));
        },
        [context, to, fromView, tabBar](bool) {
            // The hint runs even when an interactive push was cancelled, as the pager expects.
            if (auto animating = std::dynamic_pointer_cast<NUVCollectionAnimating>(to)) animating->animateCollection();
            // Nothing here moves fromView, so this clears a transform it was given elsewhere.
            if (fromView) fromView->setTransform(platform::AffineTransform::identity());
            if (tabBar) tabBar->setTransform(platform::AffineTransform::identity());
            // Comes last, after the transforms are restored; a cancelled transition is reported as
            // false.
            context->completeTransition(!context->transitionWasCancelled());
        });
}

}  // namespace zova
