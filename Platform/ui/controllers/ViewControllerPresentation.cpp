// ViewController's presentation: present and dismiss through the presentation controllers, with
// the transition context and coordinator, and what presented controllers read.

#include <algorithm>

#include "Platform/runtime/Fatal.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TransitionContext.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/internal/Presentation.hpp"
#include "Platform/ui/presentations/InteractiveTransition.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/presentations/SheetPresentationController.hpp"
#include "Platform/ui/presentations/TransitioningDelegate.hpp"

namespace platform {

namespace {

using Style = ViewController::ModalPresentationStyle;

std::string nameOf(const ViewController& controller) { return std::string(controller.className()); }

// Compares by address. A child that is not there gives the subview count, which is one past the
// last index.
std::size_t indexIn(const View& parent, const View& child) {
    auto& subviews = parent.subviews();
    auto at = std::find_if(subviews.begin(), subviews.end(), [&](auto& v) { return v.get() == &child; });
    return std::size_t(at - subviews.begin());
}

// Holds weak pointers, so being listed does not keep a presented controller alive. The vector is
// allocated once and not deleted, which leaves it usable during static destruction.
std::vector<std::weak_ptr<ViewController>>& livePresentations() {
    static auto* list = new std::vector<std::weak_ptr<ViewController>>();
    return *list;
}

void forgetPresentation(const ViewController& controller) {
    std::erase_if(livePresentations(), [&](const std::weak_ptr<ViewController>& weak) {
        auto c = weak.lock();
        // Drops the expired entries in the same pass as the named controller.
        return !c || c.get() == &controller;
    });
}

// While a will-begin call runs.
int& willBeginDepth() {
    // A count instead of a flag, because a will-begin call may dismiss something and so run
    // another will-begin inside the first. With a flag, the inner one's end would lift the ban on
    // presenting too early.
    static int depth = 0;
    return depth;
}

// Marks the stretch in which present() stops with a fatal error. Both present and dismiss send
// their will-begin calls through here.
void runWillBegin(const std::function<void()>& call) {
    ++willBeginDepth();
    call();
    --willBeginDepth();
}

// The full-screen, over-full-screen and over-current-context styles.
class StylePresentationController : public PresentationController {
public:
    StylePresentationController(const std::shared_ptr<ViewController>& presented, Style style)
        : PresentationController(presented, nullptr) {
        setRequestedStyle(style);
    }
};

// Custom and None give null, as their presentation controllers come from the transitioning
// delegate or a plain fallback in present(). The presenting side is left null here, and present()
// fills it in once the host is known.
std::shared_ptr<PresentationController> makeForStyle(const std::shared_ptr<ViewController>& presented, Style style) {
    switch (style) {
        case Style::Automatic:
        case Style::PageSheet:
        case Style::FormSheet: return std::make_shared<SheetPresentationController>(presented, nullptr, style);
        case Style::Popover: return std::make_shared<PopoverPresentationController>(presented, nullptr);
        case Style::FullScreen:
        case Style::OverFullScreen:
        case Style::OverCurrentContext: return std::make_shared<StylePresentationController>(presented, style);
        default: return nullptr;
    }
}

// The standard transition: off (below the container, or transparent) or on.
void placeForTransition(View& view, bool fades, Rect frame, double containerHeight, bool on) {
    // A fade leaves the frame alone, and a slide leaves the alpha alone. For a slide in a
    // container 800 high, a frame at y 50 and 750 high is off at y 800, just below the bottom
    // edge, with x, width and height unchanged.
    if (fades) view.setAlpha(on ? 1 : 0);
    else view.setFrame(on ? frame : Rect{frame.minX(), containerHeight, frame.width(), frame.height()});
}

// A popover fades whatever transition style its controller asks for. The style is read from the
// presentation controller, not from the presented controller's own setting.
bool fades(const ViewController& presented, const PresentationController& controller) {
    return presented.modalTransitionStyle() == ViewController::ModalTransitionStyle::CrossDissolve ||
           controller.presentationStyle() == Style::Popover;
}

// The alongside animations beside an animator's, on the same clock.
void animateAlongside(const std::shared_ptr<TransitionCoordinator>& coordinator, double duration) {
    View::animate(duration, [&] { coordinator->runAnimations(); });
}

}  // namespace

namespace ui_detail {

// Expired entries are purged first. The result holds strong pointers, so the controllers stay
// alive while the caller walks it, in the order in which they were presented.
std::vector<std::shared_ptr<ViewController>> Presentation::live() {
    std::vector<std::shared_ptr<ViewController>> alive;
    std::erase_if(livePresentations(), [](auto& weak) { return weak.expired(); });
    for (auto& weak : livePresentations())
        if (auto c = weak.lock()) alive.push_back(c);
    return alive;
}

std::shared_ptr<PresentationController> Presentation::controllerOf(const ViewController& presented) {
    return presented.presentation_ ? presented.presentation_->controller : nullptr;
}

bool Presentation::refusesUserDismissal(const ViewController& presented) { return presented.refusesSwipeDown(); }

// A size counts only when both sides are positive, so 320 by 0 is treated as not set. A navigation
// controller without a size of its own takes that of its top controller, recursively; otherwise
// the result is an empty size.
Size Presentation::preferredSizeOf(const ViewController& controller) {
    if (controller.preferredContentSize_.width > 0 && controller.preferredContentSize_.height > 0)
        return controller.preferredContentSize_;
    if (auto* navigation = dynamic_cast<const NavigationController*>(&controller))
        if (auto top = navigation->topViewController()) return preferredSizeOf(*top);
    return {};
}

// Picks what to dismiss, collects everything presented on top of it, and removes it all in one
// transition. If A presents B and B presents C, then asking A removes B and C, while asking B or C
// removes only C. A null `interaction` lets the delegate supply one.
void Presentation::dismiss(ViewController& asked, bool animated, std::function<void()> completion,
                           std::shared_ptr<InteractiveTransitioning> interaction) {
    requireMainThread("ViewController::dismiss");
    std::shared_ptr<ViewController> dismisser, target;
    // What the asked controller or its nearest ancestor presents goes first; the asked controller
    // itself goes only when there is no such presentation.
    for (auto c = std::static_pointer_cast<ViewController>(asked.shared_from_this()); c; c = c->parent())
        if (c->presented_) {
            dismisser = c;
            target = c->presented_;
            break;
        }
    // Nothing is presented from here up, so the tree that holds the asked controller is the one to
    // go. If that tree was not presented either, the call returns without running `completion`.
    if (!target) {
        auto root = asked.rootAncestor();
        auto presenting = root->presenting_.lock();
        if (!presenting) return;
        dismisser = presenting;
        target = root;
    }
    // What `c`, or a controller inside it, presents.
    std::function<std::shared_ptr<ViewController>(const ViewController&)> presentedInTree =
        [&](const ViewController& c) -> std::shared_ptr<ViewController> {
        // A controller's own presentation comes before those of its children, which are searched
        // depth first.
        if (c.presented_) return c.presented_;
        for (auto& child : c.children())
            if (auto found = presentedInTree(*child)) return found;
        return nullptr;
    };
    // Runs from the target at the front to the topmost controller at the back. The target is not
    // null, so there is at least one entry.
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto c = target; c; c = presentedInTree(*c)) {
        // The whole chain is checked before any state changes, so a refusal leaves everything as
        // it was. `completion` is not called then.
        if (c->beingPresented_ || c->beingDismissed_) {
            Log::error("ui", "dismiss: " + nameOf(*target) + " not dismissed: " + nameOf(*c) + " is in a transition");
            return;
        }
        chain.push_back(c);
    }
    ViewController::dismissCapture().notify(asked, animated);

    auto top = chain.back();
    auto topController = top->presentation_->controller;
    auto topHost = top->presenting_.lock();
    // Set before the appearance calls below, so that a dismiss made from one of them for the same
    // controllers is refused by the check above.
    for (auto& c : chain) c->beingDismissed_ = true;
    // The dismisser shows again when the bottom of the chain had covered it.
    bool reveals = target->presentation_->controller->shouldRemovePresentersView();
    // Topmost first; the matching end calls in `finish` keep the same order.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->beginAppearanceTransition(false, animated);
    auto container = topController->containerView();
    auto window = container ? container->window() : nullptr;
    if (reveals) {
        auto covered = dismisser->view();
        // Goes back to the place recorded when the presentation finished. The index is clamped
        // because siblings may have left since: a recorded 3 with two subviews remaining becomes
        // 2.
        if (auto parent = target->presentation_->coveredSuperview.lock()) {
            // A root view takes the window's present bounds, not the frame it had when it was
            // taken out.
            if (std::dynamic_pointer_cast<Window>(parent)) covered->setFrame(parent->bounds());
            parent->insertSubview(covered, std::min(target->presentation_->coveredIndex, parent->subviews().size()));
        }
        dismisser->beginAppearanceTransition(true, animated);
    }
    // Only the top one animates away; what it covered goes at once.
    for (auto& c : chain)
        if (c != top) {
            auto controller = c->presentation_->controller;
            // The lower controllers get their will-begin call here and their did-end call in
            // `finish`, so each still sees a full pair although its container leaves at once.
            controller->setInTransition(true);
            runWillBegin([&] { controller->dismissalTransitionWillBegin(); });
            if (auto other = controller->containerView()) other->removeFromSuperview();
        }

    std::shared_ptr<AnimatedTransitioning> animator;
    // Only the custom style asks the delegate. An interaction handed in by the caller wins over
    // the delegate's, and the delegate is asked with a null animator if it supplied none.
    if (top->presentationStyle_ == Style::Custom)
        if (auto delegate = top->transitioningDelegate()) {
            animator = delegate->animationControllerForDismissed(top);
            if (!interaction) interaction = delegate->interactionControllerForDismissal(animator.get());
        }
    auto presentedView = topController->presentedView();
    // Cancelling restores only the top controller, and the lower containers are already gone by
    // now, so a chain of two or more cannot be interactive. Without animation, a window or a
    // presented view there is nothing to drive.
    if (!animated || chain.size() > 1 || !window || !presentedView) interaction = nullptr;

    auto coordinator = std::make_shared<TransitionCoordinator>(animated ? ViewController::DismissDuration : 0);
    // Handed to the context as the end of the transition, for both outcomes. It captures by value
    // because an animated dismissal ends after this function has returned.
    auto finish = [dismisser, chain, top, topHost, topController, reveals, window, coordinator, animated,
                   completion = std::move(completion)](bool finished) {
        topController->dismissalTransitionDidEnd(finished);
        topController->setInTransition(false);
        if (!finished) {
            // Cancelled: the top one stays, as it was.
            top->beingDismissed_ = false;
            // Turns round the disappearance begun above, so the controller ends up as appeared.
            top->beginAppearanceTransition(true, animated);
            top->endAppearanceTransition();
            // The dismisser's view was put back at the start and has to leave again. The recorded
            // superview and index stay in the presentation, ready for the next dismissal.
            if (reveals) {
                dismisser->beginAppearanceTransition(false, animated);
                if (auto covered = dismisser->viewIfLoaded()) covered->removeFromSuperview();
                dismisser->endAppearanceTransition();
            }
            topController->placePresentedView(0);
            coordinator->runCompletions();
            top->coordinator_.reset();
            if (topHost) topHost->coordinator_.reset();
            top->presentation_->context.reset();
            return;
        }
        // The top controller got its did-end call at the start of `finish`, so it is skipped here.
        for (auto& c : chain)
            if (c != top) c->presentation_->controller->dismissalTransitionDidEnd(true);
        if (auto v = top->viewIfLoaded()) {
            v->removeFromSuperview();
            v->setAlpha(1);  // after a cross-dissolve, for the next presentation
        }
        for (auto& c : chain) {
            auto controller = c->presentation_->controller;
            controller->setInTransition(false);
            if (auto view = controller->presentedView()) view->setAlpha(1);
            if (auto other = controller->containerView()) other->removeFromSuperview();
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->endAppearanceTransition();
        if (reveals) dismisser->endAppearanceTransition();
        // The links are cut only after the appearance calls, so code run by those can still ask
        // who presented it. The container is reset before `presentation_`, since it is reached
        // through it. `chain` keeps the controllers alive meanwhile.
        for (auto& c : chain) {
            c->presentation_->controller->container_.reset();
            c->presentation_.reset();
            c->presenting_.reset();
            c->presented_.reset();
            c->beingDismissed_ = false;
            forgetPresentation(*c);
        }
        dismisser->presented_.reset();
        // Comes after the links are cut, so the window no longer finds the dismissed controllers
        // when it looks for the top one.
        if (reveals && window) window->turnForTopController();
        coordinator->runCompletions();
        top->coordinator_.reset();
        if (topHost) topHost->coordinator_.reset();
        dismisser->setNeedsStatusBarAppearanceUpdate();
        // Runs last, when the dismisser's `presented_` is already empty, so the completion can
        // present something new from it.
        if (completion) completion();
    };
    auto context = std::make_shared<TransitionContext>(container, top, topHost, animated, finish);
    // The dismisser's view is passed only when a single controller goes. In a longer chain the top
    // one's host is itself being dismissed, and its view is not what gets revealed.
    context->setViews(presentedView, reveals && chain.size() == 1 ? dismisser->viewIfLoaded() : nullptr);
    if (presentedView && container) context->setFrames(*top, presentedView->convertRect(presentedView->bounds(), container.get()), {});
    double duration = animated ? ViewController::DismissDuration : 0;
    // An animator's own duration replaces the standard one, and the coordinator gets the same
    // value so that alongside animations keep in step.
    if (animator && animated) duration = animator->transitionDuration(*context);
    context->setDuration(duration);
    coordinator->setDuration(duration);
    coordinator->setContext(context);
    top->presentation_->context = context;
    // Both sides share the coordinator, and it is in place before the will-begin call so that code
    // run there can already find it and add animations.
    top->coordinator_ = coordinator;
    if (topHost) topHost->coordinator_ = coordinator;
    topController->setInTransition(true);
    runWillBegin([&] { topController->dismissalTransitionWillBegin(); });

    // Nothing to animate. The alongside blocks still run, so the state they set is reached, and
    // the transition completes straight away.
    if (!animated || !window || !presentedView) {
        View::performWithoutAnimation([&] { coordinator->runAnimations(); });
        context->completeTransition(true);
        return;
    }
    // The context stores the closure below, so a strong pointer inside it would make the context
    // keep itself alive.
    std::weak_ptr<TransitionContext> weakContext = context;
    bool fade = fades(*top, *topController);
    // With a linear curve the view's position follows the interaction's progress in proportion.
    bool linear = interaction != nullptr;
    context->setAnimation([animator, weakContext, coordinator, presentedView, container, fade, linear, duration] {
        auto context = weakContext.lock();
        if (!context) return;
        if (animator) {
            // The animator has to complete the transition through the context; nothing on this
            // path does it.
            animator->animateTransition(context);
            animateAlongside(coordinator, duration);
            return;
        }
        Rect frame = presentedView->frame();
        double height = container->bounds().height();
        // The completion holds the context strongly until the animation ends. A cancelled
        // transition reaches `finish` as not finished and takes the restoring branch.
        View::animate(
            duration, 0, linear ? AnimationOptions::CurveLinear : AnimationOptions::CurveEaseInOut,
            [&] {
                placeForTransition(*presentedView, fade, frame, height, false);
                coordinator->runAnimations();
            },
            [context](bool) { context->completeTransition(!context->transitionWasCancelled()); });
    });
    // An interaction gets the context and decides when the stored animation runs; otherwise it
    // runs now.
    if (interaction) interaction->startInteractiveTransition(context);
    else context->runAnimation();
}

}  // namespace ui_detail

// Notified once present() has passed its refusals and before it changes any state.
CapturePoint<ViewController&, bool>& ViewController::presentCapture() {
    static auto* point = new CapturePoint<ViewController&, bool>("ViewController.present");
    return *point;
}

// Notified after the whole chain has been found free of running transitions, so refused dismissals
// are not reported.
CapturePoint<bool>& ViewController::dismissCapture() {
    static auto* point = new CapturePoint<bool>("ViewController.dismiss");
    return *point;
}

// A controller without a parent is its own root. The const cast is needed because
// `shared_from_this` yields a pointer to const here.
std::shared_ptr<ViewController> ViewController::rootAncestor() const {
    auto top = std::const_pointer_cast<ViewController>(std::static_pointer_cast<const ViewController>(shared_from_this()));
    while (auto up = top->parent()) top = up;
    return top;
}

// A child also reports what an ancestor presents; the nearest one wins.
std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    for (auto c = std::static_pointer_cast<const ViewController>(shared_from_this()); c; c = c->parent())
        if (c->presented_) return c->presented_;
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    for (auto c = std::static_pointer_cast<const ViewController>(shared_from_this()); c; c = c->parent())
        if (auto presenting = c->presenting_.lock()) return presenting;
    return nullptr;
}

void ViewController::setNeedsStatusBarAppearanceUpdate() {
    ui_detail::requireMainThread("ViewController::setNeedsStatusBarAppearanceUpdate");
    // The bottom of the chain is a window's root, also while a full-screen cover has taken the
    // views in between out of the window.
    auto bottom = std::static_pointer_cast<ViewController>(shared_from_this());
    // Climbs to the root of the tree, then crosses to its presenter, and repeats. The presenter
    // link sits on the root, because present() refuses a controller that has a parent.
    for (;;) {
        if (auto up = bottom->parent()) bottom = up;
        else if (auto presenting = bottom->presenting_.lock()) bottom = presenting;
        else break;
    }
    for (auto& window : Window::windows())
        if (window->rootViewController() == bottom) window->updateStatusBarAppearance();
}

// One visible controller anywhere below is enough to refuse. Children that have disappeared are
// not asked, so a hidden one cannot block the swipe.
bool ViewController::refusesSwipeDown() const {
    if (modalInPresentation_) return true;
    return std::any_of(children_.begin(), children_.end(), [](auto& child) {
        return child->appearance() != Appearance::Disappeared && child->refusesSwipeDown();
    });
}

void ViewController::setModalPresentationStyle(ModalPresentationStyle style) {
    presentationStyle_ = style;
    // Creates the popover controller at once, so it can be configured before present(). It is kept
    // as pending and taken over there.
    if (style == Style::Popover && !presentation_) (void)presentationController();
}

std::shared_ptr<PresentationController> ViewController::presentationController() {
    if (presentation_) return presentation_->controller;
    if (presentationStyle_ == Style::Custom || presentationStyle_ == Style::None) return nullptr;
    // Repeated calls return the same pending object, so settings made on it last until present().
    // A change of style replaces it, and those settings go with the old object.
    if (!pendingPresentation_ || pendingPresentation_->requestedStyle() != presentationStyle_)
        pendingPresentation_ = makePresentationController(presentationStyle_);
    return pendingPresentation_;
}

std::shared_ptr<PresentationController> ViewController::makePresentationController(ModalPresentationStyle style) {
    return makeForStyle(std::static_pointer_cast<ViewController>(shared_from_this()), style);
}

// Null unless the style is popover. While presented, the answer depends on the type of the
// controller in use, not on the style property.
std::shared_ptr<PopoverPresentationController> ViewController::popoverPresentationController() {
    if (presentation_) return std::dynamic_pointer_cast<PopoverPresentationController>(presentation_->controller);
    if (presentationStyle_ != Style::Popover) return nullptr;
    return std::dynamic_pointer_cast<PopoverPresentationController>(presentationController());
}

std::shared_ptr<TransitionCoordinator> ViewController::transitionCoordinator() const {
    for (auto c = std::static_pointer_cast<const ViewController>(shared_from_this()); c; c = c->parent())
        if (c->coordinator_) return c->coordinator_;
    return nullptr;
}

bool ViewController::isPresentedAsPopover() const {
    // The nearest presented ancestor, or the controller itself, decides; presentations further
    // down are not looked at.
    for (auto c = std::static_pointer_cast<const ViewController>(shared_from_this()); c; c = c->parent())
        if (c->presentation_) return c->presentation_->controller->presentationStyle() == Style::Popover;
    return false;
}

void ViewController::setPreferredContentSize(Size size) {
    ui_detail::requireMainThread("ViewController::setPreferredContentSize");
    if (size == preferredContentSize_) return;
    preferredContentSize_ = size;
    // Only the nearest presentation up the tree is told. With none, the size is just stored until
    // something asks for it.
    for (auto c = std::static_pointer_cast<ViewController>(shared_from_this()); c; c = c->parent())
        if (c->presentation_) {
            c->presentation_->controller->preferredContentSizeDidChange();
            break;
        }
}

// Chooses the host, refuses what cannot be shown, links the two controllers, builds the container
// and then runs the transition. `finish` either settles the result or undoes it. On a refusal
// `completion` is not called.
void ViewController::present(const std::shared_ptr<ViewController>& controller, bool animated,
                             std::function<void()> completion) {
    ui_detail::requireMainThread("ViewController::present");
    if (!controller) return;
    if (willBeginDepth() > 0)
        detail::fatal("present: " + nameOf(*controller) + " presented from inside a presentation's will-begin call");
    auto self = std::static_pointer_cast<ViewController>(shared_from_this());
    auto style = controller->presentationStyle_;
    // Over current context presents from the nearest parent that defines the context.
    auto host = rootAncestor();
    if (style == Style::OverCurrentContext)
        for (auto c = self; c; c = c->parent())
            if (c->definesContext_) {
                host = c;
                break;
            }
    auto hostView = host->viewIfLoaded();
    auto window = hostView ? hostView->window() : nullptr;
    std::string refusal;
    // The checks run before any state changes, and the first one that fails gives the logged
    // reason.
    if (host->presented_)
        refusal = nameOf(*host) + " already presents " + nameOf(*host->presented_);
    else if (controller->presenting_.lock() || controller->parent())
        refusal = "it is already presented or a child";
    else if (!window)
        refusal = "the view of " + nameOf(*host) + " is not in a window";
    if (!refusal.empty()) {
        Log::error("ui", "present: " + nameOf(*controller) + " not presented: " + refusal);
        return;
    }
    presentCapture().notify(*this, *controller, animated);

    // The presentation controller: the transitioning delegate's for the custom style.
    std::shared_ptr<PresentationController> presentation;
    std::shared_ptr<AnimatedTransitioning> animator;
    if (style == Style::Custom || style == Style::None) {
        // The delegate may return null for either. A missing presentation controller is replaced
        // by a plain one, and a missing animator means the standard transition.
        if (auto delegate = controller->transitioningDelegate()) {
            presentation = delegate->presentationControllerFor(controller, host, self);
            animator = delegate->animationControllerForPresented(controller, host, self);
        }
        if (!presentation) presentation = std::make_shared<PresentationController>(controller, host);
    } else {
        // Picks up the pending controller, with whatever was configured on it beforehand.
        presentation = controller->presentationController();
    }
    // From here on `presentation_` answers for the controller. After a dismissal, the next
    // presentation starts from a fresh object.
    controller->pendingPresentation_.reset();
    // Keeps a presenter that the delegate's controller already has. The ones built for a style
    // come without one and get the host.
    if (!presentation->presentingViewController()) presentation->presenting_ = host;
    presentation->presented_ = controller;
    auto record = std::make_shared<ui_detail::Presentation>();
    record->controller = presentation;
    // The host owns what it presents, and the link back is weak, so the two do not keep each other
    // alive. All links are set before the view is asked for, so view-loading code can already see
    // its presenter.
    host->presented_ = controller;
    controller->presenting_ = host;
    controller->presentation_ = record;
    controller->beingPresented_ = true;
    livePresentations().push_back(controller);
    presentation->setInTransition(true);

    auto view = controller->view();
    bool removes = presentation->shouldRemovePresentersView();
    // The host disappears only if its view will leave the window. Under a presentation that keeps
    // it there, it gets no appearance calls.
    if (removes) host->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    // A full-screen controller that cannot show in this orientation turns the interface first.
    if (removes) window->turnForTopController();

    auto container = ui_detail::Presentation::makeContainer(presentation);
    Rect containerFrame = presentation->containerFrameInWindow(*window);
    container->setFrame(containerFrame);
    // A container that fills the window follows its size changes through the mask.
    if (containerFrame == window->bounds())
        container->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    window->addSubview(container);
    presentation->container_ = container;
    // The container's traits are applied before the view and its frame are asked for, so both come
    // from the adapted presentation.
    presentation->adapt(container->traitCollection(), true);
    presentation->containerViewWillLayoutSubviews();
    auto presentedView = presentation->presentedView();
    Rect frame = presentation->frameOfPresentedViewInContainerView();
    presentedView->setFrame(frame);
    // Only when the controller's own view is shown directly and fills the container; a wrapped or
    // smaller view keeps its mask.
    if (presentedView == view && frame == container->bounds())
        view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);

    auto coordinator = std::make_shared<TransitionCoordinator>(animated ? PresentDuration : 0);
    auto finish = [host, controller, presentation, removes, coordinator, animated,
                   completion = std::move(completion)](bool finished) {
        presentation->presentationTransitionDidEnd(finished);
        presentation->setInTransition(false);
        if (finished) {
            if (removes) {
                // The covered content leaves the window until the dismissal puts it back.
                if (auto covered = host->viewIfLoaded(); covered && covered->superview()) {
                    auto parent = covered->superview();
                    controller->presentation_->coveredSuperview = parent;
                    // The index has to be read before the view is removed. With the host's view
                    // first in the window and the container after it, 0 is recorded, and dismissal
                    // puts the view back below its later siblings. This waits for the end, so the
                    // host stays visible behind the animation.
                    controller->presentation_->coveredIndex = indexIn(*parent, *covered);
                    covered->removeFromSuperview();
                }
                host->endAppearanceTransition();
            }
            controller->endAppearanceTransition();
        } else {
            // Not presented after all: everything as it was.
            controller->beginAppearanceTransition(false, animated);
            controller->endAppearanceTransition();
            if (removes) {
                host->beginAppearanceTransition(true, animated);
                host->endAppearanceTransition();
            }
            if (auto v = controller->viewIfLoaded()) v->removeFromSuperview();
            if (auto c = presentation->containerView()) c->removeFromSuperview();
            presentation->container_.reset();
            host->presented_.reset();
            controller->presenting_.reset();
            controller->presentation_.reset();
            forgetPresentation(*controller);
        }
        // Cleared before the completions run, as dismiss() refuses a controller that is still
        // being presented.
        controller->beingPresented_ = false;
        coordinator->runCompletions();
        controller->coordinator_.reset();
        host->coordinator_.reset();
        // The context was given `finish`, which holds the controller, so keeping it in the record
        // would form a ring of strong pointers. After a cancelled presentation the record is
        // already gone.
        if (controller->presentation_) controller->presentation_->context.reset();
        host->setNeedsStatusBarAppearanceUpdate();
        if (finished && completion) completion();
    };
    auto context = std::make_shared<TransitionContext>(container, host, controller, animated, finish);
    // No view is passed for the host's side, because `finish` takes the covered view out itself.
    context->setViews(nullptr, presentedView);
    context->setFrames(*controller, {}, frame);
    // Start and end are the same: the host's view does not move in the transition.
    context->setFrames(*host, hostView->convertRect(hostView->bounds(), container.get()),
                       hostView->convertRect(hostView->bounds(), container.get()));
    double duration = animated ? PresentDuration : 0;
    if (animator && animated) duration = animator->transitionDuration(*context);
    context->setDuration(duration);
    coordinator->setDuration(duration);
    coordinator->setContext(context);
    record->context = context;
    controller->coordinator_ = coordinator;
    host->coordinator_ = coordinator;
    runWillBegin([&] { presentation->presentationTransitionWillBegin(); });

    // The presented view already has its final frame, so it only needs to be in front.
    // `completeTransition` ends the presentation without waiting for an animation.
    if (!animated) {
        if (presentedView->superview() == container) container->bringSubviewToFront(presentedView);
        else container->addSubview(presentedView);
        View::performWithoutAnimation([&] { coordinator->runAnimations(); });
        context->completeTransition(true);
        return;
    }
    // On this path, putting the presented view into the container and completing the transition
    // are left to the animator.
    if (animator) {
        animator->animateTransition(context);
        animateAlongside(coordinator, duration);
        return;
    }
    // The standard transition puts the presented view above whatever the presentation controller
    // added.
    if (presentedView->superview() == container) container->bringSubviewToFront(presentedView);
    else container->addSubview(presentedView);
    bool fade = fades(*controller, *presentation);
    double height = container->bounds().height();
    // Set outside the animation block, so it is the starting state. In a container 800 high, a
    // view that fills it starts at y 800 and the block below moves it to 0.
    placeForTransition(*presentedView, fade, frame, height, false);
    View::animate(
        duration,
        [&] {
            placeForTransition(*presentedView, fade, frame, height, true);
            coordinator->runAnimations();
        },
        [context](bool) { context->completeTransition(!context->transitionWasCancelled()); });
}

// Passes no interaction, though with the custom style the transitioning delegate may still provide
// one.
void ViewController::dismiss(bool animated, std::function<void()> completion) {
    ui_detail::Presentation::dismiss(*this, animated, std::move(completion), nullptr);
}

std::string ViewController::describeLine() const {
    std::string line(className());
    if (presentation_) line += " presented " + presentation_->controller->describeStyle();
    return line;
}

}  // namespace platform
