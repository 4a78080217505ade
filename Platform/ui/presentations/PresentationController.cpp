/*
 * Keeps a presented view in place inside a container view while a presentation lasts. The
 * container forwards its layout passes to the controller, which re-adapts the style to the size
 * class, calls the subclass hooks and, outside a transition, sets the presented view's frame. The
 * controller owns the container, while the container, both view controllers and the delegate are
 * tied to it by weak references that are locked and checked before use. A dismissal asked for by
 * the user takes a separate path through a set of refusals and the delegate before it reaches the
 * presented controller's dismiss().
 */
#include "Platform/ui/presentations/PresentationController.hpp"

#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/internal/Presentation.hpp"
#include "Platform/ui/presentations/AdaptivePresentationControllerDelegate.hpp"

namespace platform {

// The view a presentation happens in: it lets its presentation controller lay it out.
class PresentationContainerView : public View {
public:
    explicit PresentationContainerView(const std::shared_ptr<PresentationController>& owner) : owner_(owner) {}
    // Prints nothing of its own in describe().
    std::string_view className() const override { return "View"; }
    void layoutSubviews() override {
        if (auto owner = owner_.lock()) owner->containerLayout();
    }
    // Only marks the layout as stale; a new size class is picked up by adapt() once
    // containerLayout() runs.
    void traitCollectionDidChange(const TraitCollection&) override { setNeedsLayout(); }

private:
    std::weak_ptr<PresentationController> owner_;
};

std::shared_ptr<View> ui_detail::Presentation::makeContainer(const std::shared_ptr<PresentationController>& owner) {
    return std::make_shared<PresentationContainerView>(owner);
}

PresentationController::PresentationController(const std::shared_ptr<ViewController>& presented,
                                               const std::shared_ptr<ViewController>& presenting)
    : presented_(presented), presenting_(presenting) {
    ui_detail::requireMainThread("PresentationController::PresentationController");
}

PresentationController::~PresentationController() = default;

std::shared_ptr<View> PresentationController::presentedView() const {
    auto presented = presentedViewController();
    return presented ? presented->view() : nullptr;
}

Rect PresentationController::frameOfPresentedViewInContainerView() const {
    return container_ ? container_->bounds() : Rect{};
}

void PresentationController::viewWillTransitionToSize(Size, const std::shared_ptr<TransitionCoordinator>&) {}

TraitCollection PresentationController::traitCollection() const {
    if (container_) return container_->traitCollection();
    if (auto presenting = presentingViewController())
        if (auto view = presenting->viewIfLoaded()) return view->traitCollection();
    if (auto key = Window::keyWindow()) return key->traitCollection();
    return {};
}

// Goes by the style asked for, not the adapted one, so a compact width does not change the answer.
bool PresentationController::shouldRemovePresentersView() const { return requested_ == Style::FullScreen; }

std::string PresentationController::describeStyle() const {
    switch (style_) {
        case Style::FullScreen: return "fullScreen";
        case Style::OverFullScreen: return "overFullScreen";
        case Style::OverCurrentContext: return "overCurrentContext";
        default: return "custom";
    }
}

Rect PresentationController::containerFrameInWindow(const Window& window) const {
    if (requested_ == Style::OverCurrentContext)
        if (auto presenting = presentingViewController())
            if (auto view = presenting->viewIfLoaded(); view && view->window())
                return view->convertRect(view->bounds(), nullptr);
    // Also the answer for a context view that is not loaded or not in a window, since it has no
    // frame to convert.
    return window.bounds();
}

// Example: a requested popover in a compact width with no delegate gets Automatic, so it takes
// compactStyle(). Back in a regular width `next` is the requested style again.
void PresentationController::adapt(const TraitCollection& traits, bool force) {
    if (!force && traits.horizontalSizeClass == lastSizeClass_) return;
    // Recorded before the delegate is asked, so an unforced call nested in that one stops at the
    // check above.
    lastSizeClass_ = traits.horizontalSizeClass;
    Style next = requested_;
    if (traits.horizontalSizeClass == SizeClass::Compact) {
        Style own = compactStyle();
        Style answer = Style::Automatic;
        if (auto d = delegate()) answer = d->adaptivePresentationStyleForPresentationController(*this, traits);
        if (answer == Style::None) next = requested_;
        else if (answer == Style::Automatic) next = own;
        else next = answer;
    }
    if (next == style_) return;
    style_ = next;
    // A forced call sets the style silently; a change found during layout is announced.
    if (!force) styleDidChange();
}

void PresentationController::containerLayout() {
    if (!container_) return;
    // Comes first, so the hooks and the frame below already see the adapted style.
    adapt(container_->traitCollection(), false);
    containerViewWillLayoutSubviews();
    // During a transition the presented view's frame is left alone, so a layout pass cannot
    // disturb the movement.
    if (!inTransition_) placePresentedView(0);
    containerViewDidLayoutSubviews();
}

void PresentationController::placePresentedView(double duration) {
    auto view = presentedView();
    if (!view || !container_ || !view->isDescendantOf(*container_)) return;
    Rect frame = frameOfPresentedViewInContainerView();
    // The frame is in container coordinates; a view nested deeper, say in a subclass's wrapper,
    // needs it in those of its superview.
    if (view->superview() != container_) frame = container_->convertRect(frame, view->superview().get());
    if (view->frame() == frame) return;
    // The block borrows `view` and `frame` from this call, so it has to run before animate()
    // returns.
    if (duration > 0) View::animate(duration, [&] { view->setFrame(frame); });
    else view->setFrame(frame);
}

void PresentationController::alongsideTransition(std::function<void()> change) {
    auto presenting = presentingViewController();
    auto coordinator = presenting ? presenting->transitionCoordinator() : nullptr;
    // The callback owns a copy of `change`, as it may run after this call has returned.
    if (coordinator) coordinator->animateAlongsideTransition([change](const TransitionCoordinator&) { change(); }, {});
    else change();
}

bool PresentationController::dismissForUser(std::function<void()> then) {
    auto presented = presentedViewController();
    if (!presented || presented->isBeingDismissed() || presented->isBeingPresented()) return false;
    if (ui_detail::Presentation::refusesUserDismissal(*presented)) return false;
    auto d = delegate();
    // Asked after the other refusals, so will-dismiss is sent only when dismiss() follows.
    if (d && !d->presentationControllerShouldDismiss(*this)) return false;
    if (d) d->presentationControllerWillDismiss(*this);
    // The completion holds the controller strongly so that did-dismiss can still name it; the
    // delegate stays weak and may go in the meantime.
    auto self = std::static_pointer_cast<PresentationController>(shared_from_this());
    std::weak_ptr<AdaptivePresentationControllerDelegate> weak = delegate_;
    presented->dismiss(true, [self, weak, then = std::move(then)] {
        if (auto d = weak.lock()) d->presentationControllerDidDismiss(*self);
        if (then) then();
    });
    return true;
}

}  // namespace platform
