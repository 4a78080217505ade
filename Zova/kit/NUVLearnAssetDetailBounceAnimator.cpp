#include "Zova/kit/NUVLearnAssetDetailBounceAnimator.hpp"

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/View.hpp"

namespace zova {

double NUVLearnAssetDetailBounceAnimator::transitionDuration(const platform::TransitionContext&) const { return Duration; }

void NUVLearnAssetDetailBounceAnimator::animateTransition(const std::shared_ptr<platform::TransitionContext>& context) {
    auto container = context->containerView();
    auto to = context->toViewController();
    auto toView = context->toView();
    if (!container || !to || !toView) {
        context->completeTransition(!context->transitionWasCancelled());
        return;
    }
    auto final = context->finalFrame(*to);
    if (final.size.width <= 0 || final.size.height <= 0) final = container->bounds();
    toView->setFrame(final.offsetBy(container->bounds().size.width, 0));
    container->addSubview(toView);
    platform::View::animate(
        Duration, 0, platform::AnimationOptions::CurveEaseOut, [toView, final] { toView->setFrame(final); },
        [context](bool) { context->completeTransition(!context->transitionWasCancelled()); });
}

}  // namespace zova
