// The window's keyboard focus: candidates, moves by Tab and the arrows, and the focus update.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/FocusUpdateContext.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

namespace {

// A focusable view with its frame already converted, so that the sort and the heading costs
// compare rectangles in one coordinate space.
struct FocusCandidate {
    std::shared_ptr<View> view;
    Rect frame;  // in window points
};

// Walks the tree depth first. A view that is hidden, nearly transparent or closed to touches
// returns before its children are looked at, so its whole subtree drops out. `visible` is the area
// the clipping ancestors leave, starting from the window's bounds.
void gatherFocusable(const std::shared_ptr<View>& view, const Rect& visible, const Window& window,
                     std::vector<FocusCandidate>& out) {
    if (view->isHidden() || view->alpha() < 0.01 || !view->isUserInteractionEnabled()) return;
    Rect inWindow = view->convertRect(view->bounds(), &window);
    if (view->canBecomeFocused() && !inWindow.isEmpty() && visible.intersects(inWindow)) out.push_back({view, inWindow});
    // Only a clipping view narrows the area. A child lying outside a parent that does not clip
    // stays a candidate, which is also why the walk goes on below a view that is itself no
    // candidate.
    Rect childVisible = view->clipsToBounds() ? visible.intersection(inWindow) : visible;
    for (auto& child : view->subviews()) gatherFocusable(child, childVisible, window, out);
}

// Reading order: top to bottom, then leading to trailing.
bool readsBefore(const FocusCandidate& a, const FocusCandidate& b, bool rightToLeft) {
    if (std::abs(a.frame.minY() - b.frame.minY()) > 0.5) return a.frame.minY() < b.frame.minY();
    // Reached when the tops differ by half a point at most. In a right-to-left layout the leading
    // edge is the right one, so the larger maxX comes first.
    return rightToLeft ? a.frame.maxX() > b.frame.maxX() : a.frame.minX() < b.frame.minX();
}

// Distance along the heading (must be ahead) plus twice the offset across it.
double headingCost(const Rect& from, const Rect& to, FocusHeading heading) {
    // Example for Down from a 100 x 40 view at (0, 0): a same-sized view at (30, 60) costs 20 + 2
    // * 30 = 80, one at (0, 110) costs 70 + 0 = 70 and wins, although it is further down.
    double along = 0, across = 0;
    Point a = from.center(), b = to.center();
    switch (heading) {
        case FocusHeading::Down: along = to.minY() - from.maxY(), across = b.x - a.x; break;
        case FocusHeading::Up: along = from.minY() - to.maxY(), across = b.x - a.x; break;
        case FocusHeading::Right: along = to.minX() - from.maxX(), across = b.y - a.y; break;
        case FocusHeading::Left: along = from.minX() - to.maxX(), across = b.y - a.y; break;
        // The other headings have no direction. A negative cost means "not ahead", and moveFocus
        // skips it.
        default: return -1;
    }
    // An overlap of up to half a point still counts as ahead and is then raised to 0: -0.3 passes,
    // -0.6 does not.
    if (along < -0.5) return -1;
    return std::max(along, 0.0) + 2 * std::abs(across);
}

// The views and controllers a focus change concerns: the view, its ancestors and the controllers
// whose root views are on the way (not a presenter: it is no ancestor of what it presents).
void addEnvironments(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<Responder>>& out) {
    // The old and the new view usually share ancestors; the search keeps each responder in the
    // list once, at its first place.
    auto add = [&](std::shared_ptr<Responder> r) {
        if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(std::move(r));
    };
    for (auto v = view; v; v = v->superview()) {
        add(v);
        if (auto controller = std::dynamic_pointer_cast<ViewController>(v->owningController())) add(controller);
    }
}

}  // namespace

bool View::isFocused() const {
    auto w = window();
    return w && w->focusedView().get() == this;
}

// Gathers the candidates, sorts them in reading order, picks one and hands it to updateFocus.
// Returns false, with the focus untouched, when there is no candidate, none lies ahead, or the
// pick is the current view.
bool Window::moveFocus(FocusHeading heading) {
    ui_detail::requireMainThread("Window::moveFocus");
    // Stays the root view unless a presented controller's view sits under another direct child of
    // the window; then that child alone is searched.
    std::shared_ptr<View> scope = rootView_;
    // Behind a presented controller nothing takes the focus.
    if (auto key = keyController(); key && key->isViewLoaded() && key->presentingViewController())
        for (std::shared_ptr<View> v = key->view(); v; v = v->superview())
            if (v->superview().get() == this) scope = v;
    std::vector<FocusCandidate> candidates;
    for (auto& child : subviews()) {
        // Views added straight to the window sit above the root view; they count with it.
        if (scope != rootView_ && child != scope) continue;
        gatherFocusable(child, bounds(), *this, candidates);
    }
    if (candidates.empty()) return false;
    bool rtl = effectiveLayoutDirection() == TraitLayoutDirection::RightToLeft;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const FocusCandidate& a, const FocusCandidate& b) { return readsBefore(a, b, rtl); });
    auto current = focusedView();
    auto at = std::find_if(candidates.begin(), candidates.end(), [&](const FocusCandidate& c) { return c.view == current; });
    std::shared_ptr<View> next;
    // The focused view may be gone, hidden since or outside the scope. Previous then starts at the
    // last candidate and every other heading, arrows included, at the first.
    if (at == candidates.end()) {
        next = heading == FocusHeading::Previous ? candidates.back().view : candidates.front().view;
    } else if (heading == FocusHeading::Next) {
        // Tab wraps round: from the last of three candidates it goes to the first. With a single
        // candidate it comes back to the same view, which the check below reports as no move.
        next = (at + 1 == candidates.end() ? candidates.begin() : at + 1)->view;
    } else if (heading == FocusHeading::Previous) {
        next = (at == candidates.begin() ? candidates.end() - 1 : at - 1)->view;
    } else {
        double best = std::numeric_limits<double>::infinity();
        for (auto& c : candidates) {
            if (c.view == current) continue;
            double cost = headingCost(at->frame, c.frame, heading);
            // The strict comparison lets the candidate earlier in reading order win a tie.
            if (cost >= 0 && cost < best) best = cost, next = c.view;
        }
    }
    if (!next || next == current) return false;
    updateFocus(next, heading);
    return true;
}

// The context takes the previous view before `focused_` is overwritten, and the new focus is
// stored before anyone is told, so a handler that asks for focusedView() gets the new one. A null
// `next` clears the focus.
void Window::updateFocus(const std::shared_ptr<View>& next, FocusHeading heading) {
    FocusUpdateContext context{focusedView(), next, heading};
    focused_ = next;
    noteDisplayChange();
    // Holds strong references, so a handler that removes views cannot destroy a responder still
    // waiting for its call. The old view's chain is told first, then what the new one adds.
    std::vector<std::shared_ptr<Responder>> environments;
    if (context.previouslyFocusedView) addEnvironments(context.previouslyFocusedView, environments);
    if (next) addEnvironments(next, environments);
    for (auto& r : environments) {
        if (auto view = std::dynamic_pointer_cast<View>(r)) view->didUpdateFocus(context);
        else if (auto controller = std::dynamic_pointer_cast<ViewController>(r)) controller->didUpdateFocus(context);
    }
}

void Window::viewLeft(const View& view) {
    // The focus is held weakly: a view already destroyed reads as null here and no update is sent.
    auto focused = focusedView();
    if (focused && focused->isDescendantOf(view)) updateFocus(nullptr, FocusHeading::None);
}

// Judges each press on its own. One that moved the focus is consumed; the others go on together,
// in their order. Modifiers must match exactly, so Tab with anything but Shift alone is passed on.
void Window::pressesBegan(const std::vector<Press>& presses, const Event& event) {
    std::vector<Press> rest;
    for (auto& press : presses) {
        FocusHeading heading = FocusHeading::None;
        if (press.key == PressKey::Tab && press.modifiers == 0) heading = FocusHeading::Next;
        else if (press.key == PressKey::Tab && press.modifiers == KeyModifier::Shift) heading = FocusHeading::Previous;
        else if (press.modifiers == 0 && press.key == PressKey::UpArrow) heading = FocusHeading::Up;
        else if (press.modifiers == 0 && press.key == PressKey::DownArrow) heading = FocusHeading::Down;
        else if (press.modifiers == 0 && press.key == PressKey::LeftArrow) heading = FocusHeading::Left;
        else if (press.modifiers == 0 && press.key == PressKey::RightArrow) heading = FocusHeading::Right;
        // moveFocus stands last because it changes the focus: it must not run for a press without
        // a heading or while the keyboard is shown.
        if (heading == FocusHeading::None || Responder::isKeyboardShown() || !moveFocus(heading)) rest.push_back(press);
    }
    if (!rest.empty()) View::pressesBegan(rest, event);
}

}  // namespace platform
