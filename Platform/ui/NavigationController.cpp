/*
 * Keeps a stack of controllers and shows the view of the last one. Push, pop and set each work out
 * a new stack and hand it to transition, which updates parents, views and appearance callbacks,
 * with a slide if asked. While a slide runs, transitioning_ is set and further requests wait in
 * queued_; the end of the slide starts the next.
 */
#include "Platform/ui/NavigationController.hpp"

#include <algorithm>

#include "Platform/ui/View.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

NavigationController::NavigationController() = default;
NavigationController::~NavigationController() = default;

std::shared_ptr<NavigationController> NavigationController::withRoot(const std::shared_ptr<ViewController>& root) {
    // The stack is set after construction because transition calls shared_from_this, which needs
    // an owning shared pointer.
    auto navigation = std::make_shared<NavigationController>();
    navigation->setViewControllers({root}, false);
    return navigation;
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    if (auto presented = presentedViewController()) return presented;
    return topViewController();
}

void NavigationController::viewWillAppear(bool animated) {
    // Only the top controller hears about the container's appearance; those below it are off
    // screen.
    if (auto top = topViewController()) top->beginAppearanceTransition(true, animated);
}
void NavigationController::viewDidAppear(bool) {
    if (auto top = topViewController()) top->endAppearanceTransition();
}
void NavigationController::viewWillDisappear(bool animated) {
    if (auto top = topViewController()) top->beginAppearanceTransition(false, animated);
}
void NavigationController::viewDidDisappear(bool) {
    if (auto top = topViewController()) top->endAppearanceTransition();
}

void NavigationController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers,
                                              bool animated) {
    ui_detail::requireMainThread("NavigationController::setViewControllers");
    if (transitioning_) {
        queued_.push_back([this, controllers, animated] { setViewControllers(controllers, animated); });
        return;
    }
    if (controllers.empty()) return;
    // The direction depends on whether the new top is already on the stack: from A, B a change to
    // A, C slides as a push and a change to A as a pop.
    bool pushing = std::find(stack_.begin(), stack_.end(), controllers.back()) == stack_.end();
    transition(controllers, animated, pushing);
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    ui_detail::requireMainThread("NavigationController::pushViewController");
    if (transitioning_) {
        queued_.push_back([this, controller, animated] { pushViewController(controller, animated); });
        return;
    }
    if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return;  // already on the stack
    auto stack = stack_;
    stack.push_back(controller);
    transition(stack, animated, true);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    ui_detail::requireMainThread("NavigationController::popViewController");
    if (transitioning_) {
        queued_.push_back([this, animated] { (void)popViewController(animated); });
        // A queued pop still happens later, but the caller gets null because the controller to be
        // popped is not known yet.
        return nullptr;
    }
    // The root is never popped.
    if (stack_.size() < 2) return nullptr;
    auto top = stack_.back();
    transition({stack_.begin(), stack_.end() - 1}, animated, false);
    return top;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    if (stack_.empty()) return {};
    return popToViewController(stack_.front(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    if (transitioning_) {
        queued_.push_back([this, controller, animated] { (void)popToViewController(controller, animated); });
        return {};
    }
    auto at = std::find(stack_.begin(), stack_.end(), controller);
    // Nothing to pop when the controller is absent or already on top. With A, B, C on the stack,
    // popping to A returns B and C.
    if (at == stack_.end() || at + 1 == stack_.end()) return {};
    std::vector<std::shared_ptr<ViewController>> popped(at + 1, stack_.end());
    transition({stack_.begin(), at + 1}, animated, false);
    return popped;
}

// Replaces the stack, which must not be empty. The parent and appearance calls are split around
// the slide: the first halves run here and the second halves in finish.
void NavigationController::transition(std::vector<std::shared_ptr<ViewController>> stack, bool animated, bool pushing) {
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    auto from = topViewController();
    auto to = stack.back();
    std::vector<std::shared_ptr<ViewController>> added, removed;
    for (auto& c : stack)
        if (std::find(stack_.begin(), stack_.end(), c) == stack_.end()) added.push_back(c);
    for (auto& c : stack_)
        if (std::find(stack.begin(), stack.end(), c) == stack.end()) removed.push_back(c);
    for (auto& c : added) {
        c->setMoving(true, false);
        addChild(c);
    }
    for (auto& c : removed) {
        c->setMoving(false, true);
        c->willMoveToParent(nullptr);
    }
    stack_ = std::move(stack);
    bool changesTop = from != to;
    // Off screen no appearance calls are made here; viewWillAppear passes them to the top
    // controller when the container is shown.
    bool visible = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
    if (changesTop && visible) {
        if (from) from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    auto container = view();
    Rect bounds = container->bounds();
    auto toView = to->view();
    std::shared_ptr<View> fromView = from && changesTop ? from->viewIfLoaded() : nullptr;
    if (changesTop) {
        toView->setFrame(bounds);
        toView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
        // A pushed view goes above the old one, a revealed view beneath it, so the popped view
        // slides away on top.
        if (pushing || !fromView)
            container->addSubview(toView);
        else
            container->insertSubview(toView, 0);
    }
    // Holds self by shared pointer, so the controller outlives a slide that is still running.
    auto finish = [self, from, to, fromView, added, removed, changesTop, visible] {
        if (fromView) fromView->removeFromSuperview();
        if (changesTop && visible) {
            if (from) from->endAppearanceTransition();
            to->endAppearanceTransition();
        }
        for (auto& c : removed) {
            c->removeFromParent();
            c->setMoving(false, false);
        }
        for (auto& c : added) {
            c->didMoveToParent(self.get());
            c->setMoving(false, false);
        }
        // Has to be cleared before runQueued, which does nothing while it is set.
        self->transitioning_ = false;
        self->runQueued();
    };
    // Without a slide finish runs at once; this covers an unchanged top too, where fromView is
    // null.
    if (!(animated && visible && fromView)) {
        finish();
        return;
    }
    transitioning_ = true;
    double width = bounds.width();
    // The lower view moves a third as far as the upper one. At width 300 a push brings the new
    // view from 300 to 0 and takes the old one to -100; a pop brings the new view from -100 and
    // sends the old one to 300.
    if (pushing) toView->setFrame(bounds.offsetBy(width, 0));
    else toView->setFrame(bounds.offsetBy(-width / 3, 0));
    View::animate(
        PushDuration,
        [&] {
            toView->setFrame(bounds);
            fromView->setFrame(bounds.offsetBy(pushing ? -width / 3 : width, 0));
        },
        [finish](bool) { finish(); });
}

void NavigationController::runQueued() {
    if (queued_.empty() || transitioning_) return;
    // Taken off the queue before the call, since the request may finish at once and come back
    // here. Only one is run; the transition it starts runs the next.
    auto next = std::move(queued_.front());
    queued_.pop_front();
    next();
}

}  // namespace platform
