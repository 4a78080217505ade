#include "Zova/shortvideo/ui/ZOVAPlusViewControllerTransitionAnimator.hpp"

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TransitionContext.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"

namespace zova {

void ZOVAPlusViewControllerTransitionAnimator::animateTransition(const std::shared_ptr<platform::TransitionContext>& context) {
    if (!context) return;
    // A dismissal back to a navigation stack also goes to a navigation controller: the one being
    // dismissed tells it apart.
    auto from = context->fromViewController();
    const bool presenting = std::dynamic_pointer_cast<platform::NavigationController>(context->toViewController()) != nullptr &&
                            !(from && from->isBeingDismissed());
    auto container = context->containerView();
    if (presenting) {
        auto to = context->toViewController();
        auto pager = context->toView();
        if (!container || !pager) {
            context->completeTransition(true);
            return;
        }
        auto frame = context->finalFrame(*to);
        pager->setFrame(frame.isEmpty() ? container->bounds() : frame);
        pager->setAlpha(0);
        container->addSubview(pager);
        platform::View::animate(context->duration(), [pager] { pager->setAlpha(1); },
                                [context](bool finished) { context->completeTransition(finished && !context->transitionWasCancelled()); });
        return;
    }
    auto pager = context->fromView();
    if (!pager) {
        context->completeTransition(true);
        return;
    }
    platform::View::animate(context->duration(), [pager] { pager->setAlpha(0); },
                            [context](bool finished) { context->completeTransition(finished && !context->transitionWasCancelled()); });
}

}  // namespace zova
