#include "Platform/ui/controllers/TransitionContext.hpp"

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {

TransitionContext::TransitionContext(std::shared_ptr<View> container, std::shared_ptr<ViewController> from,
                                     std::shared_ptr<ViewController> to, bool animated,
                                     std::function<void(bool)> complete)
    : container_(std::move(container)), from_(std::move(from)), to_(std::move(to)), animated_(animated),
      complete_(std::move(complete)) {}

std::shared_ptr<View> TransitionContext::fromView() const { return from_ ? from_->viewIfLoaded() : nullptr; }

std::shared_ptr<View> TransitionContext::toView() const { return to_ ? to_->view() : nullptr; }

void TransitionContext::completeTransition(bool finished) {
    if (!complete_) return;
    cancelled_ = !finished;
    auto complete = std::move(complete_);
    complete_ = nullptr;
    complete(finished);
}

}  // namespace platform
