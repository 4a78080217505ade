/*
 * Keeps a stack of view controllers and shows the last one between a navigation bar and an
 * optional toolbar. Setting, pushing, popping and swiping back all go through transition(), which
 * swaps the stack first, then moves the views and ends in either its finish or its cancel closure.
 * While a slide runs, transitioning_ is set and further changes wait in queued_, taken up by
 * runQueued(). barSliding_ and toolbarSliding_ stop placeBar() from overwriting frames that an
 * animation is moving.
 */
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TabBarController.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"

#include <algorithm>

#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/TransitionContext.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/gestures/GestureRecognizerDelegate.hpp"
#include "Platform/ui/gestures/PanGesture.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/presentations/InteractiveTransition.hpp"

namespace platform {

namespace {

// The back swipe starts only at the leading edge of the navigation controller's view.
class BackSwipeEdgeDelegate : public GestureRecognizerDelegate {
public:
    explicit BackSwipeEdgeDelegate(std::weak_ptr<NavigationController> navigation) : navigation_(std::move(navigation)) {}
    // Turns the touch away when a pop could not start: swipe disabled, a transition running, only
    // the root left, or something presented on top. A touch exactly at BackSwipeEdge still counts.
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch& touch) override {
        auto navigation = navigation_.lock();
        if (!navigation || !navigation->isInteractivePopGestureEnabled() || navigation->isTransitioning() ||
            navigation->viewControllers().size() < 2 || navigation->presentedViewController())
            return false;
        auto view = navigation->viewIfLoaded();
        return view && touch.locationInView(view.get()).x <= NavigationController::BackSwipeEdge;
    }

private:
    // Weak because the controller keeps this delegate in backSwipeEdge_; a strong pointer would
    // make a cycle and neither would be freed.
    std::weak_ptr<NavigationController> navigation_;
};

}  // namespace

NavigationController::NavigationController() = default;
NavigationController::~NavigationController() = default;

std::shared_ptr<NavigationController> NavigationController::withRoot(const std::shared_ptr<ViewController>& root) {
    // The stack can only be set once a shared_ptr owns the controller, since transition() calls
    // shared_from_this().
    auto navigation = std::make_shared<NavigationController>();
    navigation->setViewControllers({root}, false);
    return navigation;
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
    if (!bar_) {
        bar_ = std::make_shared<NavigationBar>();
        // The bar belongs to the controller and holds this handler, so a strong capture would be a
        // cycle.
        std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
        bar_->setBackHandler([weak] {
            if (auto navigation = weak.lock()) (void)navigation->popViewController(true);
        });
        // Earlier stack changes skipped the bar while it did not exist, so a new one has to catch
        // up here.
        showItems();
    }
    return bar_;
}

void NavigationController::loadView() {
    auto container = std::make_shared<View>();
    setView(container);
    container->addSubview(navigationBar());
    // A toolbar asked for before the view loaded has no superview yet. Adding it after the bar
    // keeps both above the content, which is inserted no higher than the bar's index.
    if (toolbar_) container->addSubview(toolbar_);
    std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
    backSwipe_ = GestureRecognizer::make<PanGesture>(nullptr, Action("backSwiped", [weak](Object* sender, const Event*) {
        auto self = weak.lock();
        if (auto* pan = dynamic_cast<PanGesture*>(sender); self && pan) self->backSwiped(*pan);
    }));
    backSwipeEdge_ = std::make_shared<BackSwipeEdgeDelegate>(weak);
    backSwipe_->setDelegate(backSwipeEdge_);
    container->addGestureRecognizer(backSwipe_);
}

// Drives an interactive pop by the fraction of the width the finger has crossed: 100 points in a
// view 400 wide give 0.25. Movement to the left counts as 0, and the width is at least 1 so the
// division holds for an empty view.
void NavigationController::backSwiped(PanGesture& pan) {
    auto container = viewIfLoaded();
    if (!container) return;
    double width = std::max(1.0, container->bounds().width());
    double across = std::max(0.0, pan.translationInView(container.get()).x);
    switch (pan.state()) {
        case GestureRecognizerState::Began: {
            backSwipeTransition_.reset();
            if (transitioning_ || stack_.size() < 2) return;
            auto interaction = std::make_shared<PercentDrivenInteractiveTransition>();
            transition({stack_.begin(), stack_.end() - 1}, true, false, interaction);
            // transition() sets transitioning_ only when the pop really slides. Otherwise the pop
            // is already complete and there is nothing for the finger to drive.
            if (transitioning_) {
                backSwipeTransition_ = interaction;
                interaction->update(across / width);
            }
            return;
        }
        case GestureRecognizerState::Changed:
            if (backSwipeTransition_) backSwipeTransition_->update(across / width);
            return;
        case GestureRecognizerState::Ended:
            // The member is cleared before finish() or cancel(), so whatever they set off does not
            // find the old interaction still in place.
            if (auto interaction = std::exchange(backSwipeTransition_, nullptr)) {
                // In a view 400 wide, 200 points are not enough and 201 are, unless the finger
                // leaves at BackSwipeVelocity or faster.
                bool far = across > width / 2 || pan.velocityInView(container.get()).x >= BackSwipeVelocity;
                if (far) interaction->finish();
                else interaction->cancel();
            }
            return;
        default:
            // Any other state, such as a cancelled gesture, gives the pop up instead of leaving it
            // half way.
            if (auto interaction = std::exchange(backSwipeTransition_, nullptr)) interaction->cancel();
            return;
    }
}

void NavigationController::viewWillLayoutSubviews() { placeBar(); }

// Puts both bars where the current flags say and is the common end of every slide. A bar that is
// sliding is skipped, so a layout pass in between does not make it jump. bar_ needs no check
// because loadView() has made it by the time there is a view.
void NavigationController::placeBar() {
    auto container = viewIfLoaded();
    if (!container) return;
    if (!barSliding_) {
        double top = container->safeAreaInsets().top;
        bar_->setFrame({0, top, container->bounds().width(), bar_->barHeight()});
        bar_->setHidden(barHidden_);
    }
    bool toolbarIn = toolbarShown();
    if (toolbar_ && !toolbarSliding_) {
        toolbar_->setFrame(toolbarFrame(toolbarIn));
        toolbar_->setHidden(!toolbarIn);
    }
    // The content runs under the bars; its safe area lies between them.
    double below = toolbarIn ? toolbar_->sizeThatFits({container->bounds().width(), 0}).height : 0;
    // All controllers on the stack get the insets, not just the top one, so one uncovered by a pop
    // already has them. The toolbar counts here without the bottom safe area, which toolbarFrame()
    // adds to its frame.
    for (auto& child : stack_) child->setContainerInsets({barHidden_ ? 0 : bar_->barHeight(), 0, below, 0});
}

std::shared_ptr<Toolbar> NavigationController::toolbar() {
    if (!toolbar_) {
        toolbar_ = toolbarFactory_ ? toolbarFactory_() : std::make_shared<Toolbar>();
        // A factory may return null; the plain toolbar then stands in, so callers can rely on a
        // result.
        if (!toolbar_) toolbar_ = std::make_shared<Toolbar>();
        // Starts hidden because slideToolbar()'s callers read isHidden() as the state before a
        // change; placeBar() reveals it if the top controller has items.
        toolbar_->setHidden(true);
        if (auto top = topViewController()) toolbar_->setItems(top->toolbarItems());
        if (auto container = viewIfLoaded()) {
            container->addSubview(toolbar_);
            container->setNeedsLayout();
        }
    }
    return toolbar_;
}

// Not being set hidden is not enough: without items on the top controller the toolbar stays away.
bool NavigationController::toolbarShown() const {
    auto top = topViewController();
    return toolbar_ && !toolbarHidden_ && top && !top->toolbarItems().empty();
}

// Needs toolbar_ to exist. In a container 800 tall with a bottom safe area of 34, a toolbar asking
// for 44 gets a height of 78, at y 722 when shown and at y 800, just past the edge, when not.
Rect NavigationController::toolbarFrame(bool shown) const {
    auto container = viewIfLoaded();
    if (!container) return {};
    Rect b = container->bounds();
    double below = container->safeAreaInsets().bottom;
    double height = toolbar_->sizeThatFits({b.width(), 0}).height + below;
    return {0, shown ? b.height() - height : b.height(), b.width(), height};
}

void NavigationController::setToolbarHidden(bool hidden, bool animated) {
    ui_detail::requireMainThread("NavigationController::setToolbarHidden");
    toolbar();
    if (hidden == toolbarHidden_) return;
    // Read before the flag changes, because toolbarShown() depends on it.
    bool before = toolbarShown();
    toolbarHidden_ = hidden;
    slideToolbar(before, animated);
}

void NavigationController::topToolbarItemsChanged(bool animated) {
    if (!toolbar_) return;
    // Taken from the view and not from toolbarShown(), which already answers for the top
    // controller's new items.
    bool before = !toolbar_->isHidden();
    if (auto top = topViewController()) toolbar_->setItems(top->toolbarItems(), animated);
    slideToolbar(before, animated);
}

// Moves the toolbar from its old state to the one toolbarShown() now gives. Without animation,
// without a window or with no change between the two, it is simply placed.
void NavigationController::slideToolbar(bool wasShown, bool animated) {
    bool shown = toolbarShown();
    auto container = view();
    if (!animated || !container->window() || wasShown == shown) {
        placeBar();
        return;
    }
    toolbarSliding_ = true;
    // It has to be visible for the whole slide, also on its way out; placeBar() hides it at the
    // end if needed.
    toolbar_->setHidden(false);
    toolbar_->setFrame(toolbarFrame(wasShown));
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    Rect to = toolbarFrame(shown);
    View::animate(
        ToolbarHideDuration, [&] { toolbar_->setFrame(to); },
        [self](bool) {
            self->toolbarSliding_ = false;
            self->placeBar();
        });
}

// Gives the bar one item per controller in stack order, so its back item belongs to the controller
// just below the top. Must run after each change of stack_.
void NavigationController::showItems() {
    if (!bar_) return;
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (auto& controller : stack_) items.push_back(controller->navigationItem());
    bar_->setItems(std::move(items));
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    ui_detail::requireMainThread("NavigationController::setNavigationBarHidden");
    if (hidden == barHidden_) return;
    barHidden_ = hidden;
    auto container = view();
    auto bar = navigationBar();
    bool shown = container->window() != nullptr;
    if (!animated || !shown) {
        placeBar();
        return;
    }
    barSliding_ = true;
    double top = container->safeAreaInsets().top;
    Rect placed{0, top, container->bounds().width(), bar->barHeight()};
    // With a top inset of 47 and a bar 44 tall, the offset is -91, which puts the bar at y -44,
    // wholly above the container.
    Rect away = placed.offsetBy(0, -(top + placed.height()));
    bar->setHidden(false);
    // Showing starts from outside the container, while hiding starts from wherever the bar is.
    if (!hidden) bar->setFrame(away);
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    View::animate(
        BarHideDuration, [&] { bar->setFrame(hidden ? away : placed); },
        [self](bool) {
            self->barSliding_ = false;
            self->placeBar();
        });
}

std::string NavigationController::describeLine() const {
    std::string title = stack_.empty() ? std::string() : stack_.front()->title();
    if (!this->title().empty()) title = this->title();
    std::string line = "Nav[" + DescribeNode::quoted(title) + "] depth=" + std::to_string(stack_.size());
    std::string base = ViewController::describeLine();
    // Cuts off the class name that the base line starts with, since the Nav part takes its place.
    return line + base.substr(className().size());
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    if (auto presented = presentedViewController()) return presented;
    return topViewController();
}

// Only the top controller hears of the appearance; those below it are not on screen. The begin
// here is paired with the end in viewDidAppear(), and likewise for disappearing.
void NavigationController::viewWillAppear(bool animated) {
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
        // A bare this is enough: the queue is a member, and the closures that call runQueued()
        // hold the controller.
        queued_.push_back([this, controllers, animated] { setViewControllers(controllers, animated); });
        return;
    }
    // An empty list is ignored because transition() takes the last element as the new top.
    if (controllers.empty()) return;
    // The direction follows from the new top: with A, B, C on the stack, setting A, B slides back
    // like a pop, while setting A, D slides in like a push.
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

// Null means either that the root is the only one left or that the pop was queued and will happen
// later.
std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    ui_detail::requireMainThread("NavigationController::popViewController");
    if (transitioning_) {
        queued_.push_back([this, animated] { (void)popViewController(animated); });
        return nullptr;
    }
    if (stack_.size() < 2) return nullptr;
    auto top = stack_.back();
    transition({stack_.begin(), stack_.end() - 1}, animated, false);
    return top;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    if (stack_.empty()) return {};
    // The root is picked now, even if the pop then has to wait in the queue.
    return popToViewController(stack_.front(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    if (transitioning_) {
        queued_.push_back([this, controller, animated] { (void)popToViewController(controller, animated); });
        return {};
    }
    auto at = std::find(stack_.begin(), stack_.end(), controller);
    // Nothing to pop when the controller is not on the stack or is already the top. Otherwise,
    // going to B from A, B, C, D returns C, D in stack order.
    if (at == stack_.end() || at + 1 == stack_.end()) return {};
    std::vector<std::shared_ptr<ViewController>> popped(at + 1, stack_.end());
    transition({stack_.begin(), at + 1}, animated, false);
    return popped;
}

// Replaces the stack and moves the views to match. The new stack must not be empty and no other
// transition may be running; the callers check both. The pushing flag only chooses the direction,
// the place of the arriving view and the operation named to the delegate.
void NavigationController::transition(std::vector<std::shared_ptr<ViewController>> stack, bool animated, bool pushing,
                                      std::shared_ptr<InteractiveTransitioning> interaction) {
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    auto from = topViewController();
    auto to = stack.back();
    // Controllers in both stacks keep their parent and get no move calls. Going from A, B, C to A,
    // D adds D and removes B and C.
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
        // Only announced here: the child is detached in finish, so it stays a child while its view
        // slides out and a cancel can still keep it.
        c->willMoveToParent(nullptr);
    }
    auto previous = stack_;
    stack_ = std::move(stack);
    showItems();
    bool changesTop = from != to;
    // Off screen, no appearance calls are made here; the top gets them when the navigation
    // controller itself appears.
    bool visible = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
    auto delegate = delegate_.lock();
    if (delegate && changesTop) delegate->willShowViewController(*this, *to, animated);
    if (changesTop && visible) {
        if (from) from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    // May load the view now, and loadView() makes the bar whose index is looked up further down.
    auto container = view();
    Rect bounds = container->bounds();
    auto toView = to->view();
    // Stays null when the top does not change, which also rules out a slide and keeps finish from
    // removing the view.
    std::shared_ptr<View> fromView = from && changesTop ? from->viewIfLoaded() : nullptr;
    bool slides = animated && visible && fromView;
    auto coordinator = std::make_shared<TransitionCoordinator>(slides ? PushDuration : 0);
    // The tab bar and toolbar must join the coordinator before its animations run below.
    if (auto tabs = tabBarController()) tabs->bottomBarMayChange(*this, *coordinator);
    if (toolbar_ && changesTop) toolbarFollowsTop(from, to, *coordinator);
    auto endCoordinator = [self, from, to, coordinator] {
        coordinator->runCompletions();
        // Cleared only where it is still this coordinator, since a completion may have started
        // another transition that set its own.
        for (auto* c : {static_cast<ViewController*>(self.get()), from.get(), to.get()})
            if (c && c->transitionCoordinator() == coordinator) c->setTransitionCoordinator(nullptr);
    };
    // Ends a change that went through, both after a slide and directly without one. Appearance
    // calls end before the removed controllers lose their parent.
    auto finish = [self, from, to, fromView, added, removed, changesTop, visible, animated, endCoordinator] {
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
        // Reset before the completions and the delegate are called, so a push made from them
        // starts at once and is not queued.
        self->transitioning_ = false;
        endCoordinator();
        if (changesTop) self->setNeedsStatusBarAppearanceUpdate();
        if (auto delegate = self->delegate_.lock(); delegate && changesTop)
            delegate->didShowViewController(*self, *to, animated);
        self->runQueued();
    };
    // A custom animator puts the arriving view in the container itself.
    std::shared_ptr<AnimatedTransitioning> animator;
    if (delegate && slides)
        animator = delegate->animationControllerFor(*this, pushing ? NavigationControllerDelegate::Operation::Push
                                                                   : NavigationControllerDelegate::Operation::Pop,
                                                    *from, *to);
    // An interaction passed in, as by the back swipe, goes before the delegate's.
    if (animator && !interaction) interaction = delegate->interactionControllerFor(*this, *animator);
    if (!slides) interaction = nullptr;
    if (changesTop) {
        toView->setFrame(bounds);
        toView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
        if (!animator) {
            // Under the bar: pushed on top of the content, popped back beneath it.
            auto& subviews = container->subviews();
            auto bar = std::find(subviews.begin(), subviews.end(), std::static_pointer_cast<View>(bar_));
            std::size_t barIndex = std::size_t(bar - subviews.begin());
            // With the leaving view and the bar as subviews, a push inserts at 1, between them,
            // and a pop at 0, below both.
            container->insertSubview(toView, pushing || !fromView ? barIndex : 0);
        }
    }
    // Without a slide the change is complete before transition() returns, and transitioning_ was
    // not set by it.
    if (!slides) {
        finish();
        return;
    }
    transitioning_ = true;
    // Cancelled: the old stack stays, each controller back as it was.
    auto cancel = [self, from, to, fromView, toView, bounds, previous, added, removed, visible, endCoordinator] {
        for (auto& c : added) c->setMoving(false, true);
        toView->removeFromSuperview();
        if (fromView) fromView->setFrame(bounds);
        // Restored before showItems() and the coordinator's completions, which read the stack
        // again.
        self->stack_ = previous;
        self->showItems();
        if (visible) {
            // The appearance calls made at the start are turned round: the arriving controller
            // disappears and the old top appears again.
            to->beginAppearanceTransition(false, true);
            from->beginAppearanceTransition(true, true);
            to->endAppearanceTransition();
            from->endAppearanceTransition();
        }
        for (auto& c : removed) {
            // Takes back the willMoveToParent(nullptr) sent at the start.
            c->didMoveToParent(self.get());
            c->setMoving(false, false);
        }
        for (auto& c : added) {
            c->removeFromParent();
            c->setMoving(false, false);
        }
        self->transitioning_ = false;
        endCoordinator();
        self->runQueued();
    };
    auto context = std::make_shared<TransitionContext>(container, from, to, true, [finish, cancel](bool finished) {
        if (finished) finish();
        else cancel();
    });
    double duration = animator ? animator->transitionDuration(*context) : PushDuration;
    context->setDuration(duration);
    // The coordinator was made with PushDuration before an animator was known, so a custom
    // duration has to be passed on.
    coordinator->setDuration(duration);
    coordinator->setContext(context);
    for (auto* c : {static_cast<ViewController*>(this), from.get(), to.get()}) c->setTransitionCoordinator(coordinator);
    // The context keeps the animation closure, so capturing it strongly there would be a cycle.
    std::weak_ptr<TransitionContext> weakContext = context;
    double width = bounds.width();
    // A constant pace keeps the view level with the finger: half the drag shows half the slide,
    // which easing would distort.
    bool linear = interaction != nullptr;
    context->setAnimation([animator, weakContext, coordinator, fromView, toView, bounds, width, pushing, duration, linear] {
        auto context = weakContext.lock();
        if (!context) return;
        if (animator) {
            animator->animateTransition(context);
            // A custom animator moves only its own views, so the coordinator's animations get a
            // block of the same length.
            View::animate(duration, [&] { coordinator->runAnimations(); });
            return;
        }
        // In a width of 390, a push brings the new view in from x 390 while the old one goes to
        // -130; a pop starts the lower view at -130 and sends the top one to 390.
        if (pushing) toView->setFrame(bounds.offsetBy(width, 0));
        else toView->setFrame(bounds.offsetBy(-width / 3, 0));
        View::animate(
            duration, 0, linear ? AnimationOptions::CurveLinear : AnimationOptions::CurveEaseInOut,
            [&] {
                toView->setFrame(bounds);
                fromView->setFrame(bounds.offsetBy(pushing ? -width / 3 : width, 0));
                coordinator->runAnimations();
            },
            [context](bool) { context->completeTransition(!context->transitionWasCancelled()); });
    });
    if (interaction) interaction->startInteractiveTransition(context);
    else context->runAnimation();
}

// Swaps in the new top's toolbar items and, if that shows or hides the toolbar, slides it along
// with the transition. It runs after stack_ has changed, so the earlier state is read from the
// view.
void NavigationController::toolbarFollowsTop(const std::shared_ptr<ViewController>& from,
                                             const std::shared_ptr<ViewController>& to, TransitionCoordinator& coordinator) {
    auto bar = toolbar_;
    bool before = !bar->isHidden();
    bar->setItems(to->toolbarItems());
    bool after = toolbarShown();
    if (!coordinator.isAnimated() || before == after) {
        placeBar();
        return;
    }
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    toolbarSliding_ = true;
    bar->setHidden(false);
    bar->setFrame(toolbarFrame(before));
    coordinator.animateAlongsideTransition([self, bar, after](const TransitionCoordinator&) { bar->setFrame(self->toolbarFrame(after)); },
                                           [self, bar, from](const TransitionCoordinator& done) {
                                               // After a cancel the old top's items go back in. The
                                               // stack has been restored by then, so placeBar()
                                               // decides by the right controller.
                                               if (done.isCancelled() && from) bar->setItems(from->toolbarItems());
                                               self->toolbarSliding_ = false;
                                               self->placeBar();
                                           });
}

// Takes one waiting change; the transition it starts calls this again when it ends. The entry
// leaves the queue before it runs, because running it may add others.
void NavigationController::runQueued() {
    if (queued_.empty() || transitioning_) return;
    auto next = std::move(queued_.front());
    queued_.pop_front();
    next();
}

}  // namespace platform
