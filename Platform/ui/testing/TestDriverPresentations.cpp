// The test driver's operations on presentations: what is presented, taps outside it, the sheet's
// drag and the navigation controller's back swipe, all through real touches.
#include <algorithm>
#include <cmath>

#include "Platform/runtime/Clock.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Event.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/internal/Presentation.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/AlertDialogView.hpp"
#include "Platform/ui/presentations/PresentationController.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/testing/TestDriver.hpp"

namespace platform {

namespace {

// The latest live presentation whose container view is in the window. One without a presentation
// controller or a container is skipped, so callers may use controllerOf on the result without a
// check.
std::shared_ptr<ViewController> topmostIn(const std::shared_ptr<Window>& window) {
    auto live = ui_detail::Presentation::live();
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        auto controller = ui_detail::Presentation::controllerOf(**it);
        auto container = controller ? controller->containerView() : nullptr;
        if (container && container->window() == window) return *it;
    }
    return nullptr;
}

Rect windowFrameOf(const View& view) { return view.convertRect(view.bounds(), nullptr); }

// The event holds the touch itself, not a copy: dragTouch changes one touch's place and phase and
// wraps it in a new event each time, so recognisers can follow it as the same finger.
Event dragEvent(const std::shared_ptr<Touch>& touch) {
    Event event;
    event.type = EventType::Touches;
    event.timestamp = Clock::shared().now().timeIntervalSince1970;
    event.allTouches = {touch};
    return event;
}

}  // namespace

TestDriver::Presented TestDriver::presented() {
    auto key = window();
    auto top = key ? topmostIn(key) : nullptr;
    if (!top) return {};
    // The style is read from the presentation controller, not from the presented controller's own
    // setting.
    return {top, ui_detail::Presentation::controllerOf(*top)->presentationStyle()};
}

// Tries a fixed list of points near the container's edges and gives the first that lies outside
// the presented view. With needsBackdrop the point must also hit something within the container.
std::optional<Point> TestDriver::outsidePoint(bool needsBackdrop) {
    auto key = window();
    auto top = key ? topmostIn(key) : nullptr;
    if (!top) {
        lastFailure_ = "nothing is presented in:\n" + (key ? describe(*key) : std::string("(no key window)\n"));
        return std::nullopt;
    }
    // The frames below are read straight from the views, so pending layout has to be done first.
    key->layoutIfNeeded();
    auto controller = ui_detail::Presentation::controllerOf(*top);
    auto container = controller->containerView();
    Rect area = windowFrameOf(*container);
    // An alert's view covers the container: what shows of it is its cards.
    Rect inside = windowFrameOf(*controller->presentedView());
    // For an alert in popover mode the presented view's frame stands. In the other modes the card
    // and the cancel card are joined into one rectangle, so the gap between them does not count as
    // outside.
    if (auto alertView = std::dynamic_pointer_cast<AlertDialogView>(top->viewIfLoaded());
        alertView && alertView->mode() != AlertDialogView::Mode::Popover) {
        inside = windowFrameOf(*alertView->card());
        if (auto cancel = alertView->cancelCard()) inside = inside.unionWith(windowFrameOf(*cancel));
    }
    // Just inside each edge of the container, corners first, then the edges' middles.
    const double inset = 4;
    // In a container of 400 by 800 at the origin, the first point is (4, 4) and the fifth (200,
    // 4). A sheet that starts at y = 50 leaves the first one free, so that is taken; a view that
    // fills the container leaves none.
    const Point candidates[] = {
        {area.minX() + inset, area.minY() + inset}, {area.maxX() - inset, area.minY() + inset},
        {area.minX() + inset, area.maxY() - inset}, {area.maxX() - inset, area.maxY() - inset},
        {area.midX(), area.minY() + inset},         {area.midX(), area.maxY() - inset},
        {area.minX() + inset, area.midY()},         {area.maxX() - inset, area.midY()},
    };
    for (auto p : candidates) {
        if (inside.contains(p)) continue;
        if (needsBackdrop) {
            // A hit on nothing, on the bare window or on a view outside the container means the
            // presentation has nothing of its own to touch there, so the next point is tried.
            auto hit = key->hitTest(p, nullptr);
            if (!hit || hit == key || !hit->isDescendantOf(*container)) continue;
        }
        return p;
    }
    lastFailure_ = "no point outside the presented view of " + std::string(top->className()) +
                   (needsBackdrop ? " shows a backdrop" : " is on screen");
    return std::nullopt;
}

// True says that the tap was sent, not that the presentation went away: a modal one may stay.
// Check presented() afterwards.
bool TestDriver::tapOutside() {
    auto p = outsidePoint(false);
    if (!p) return false;
    tapAt(*p);
    return true;
}

bool TestDriver::tapBackdrop() {
    auto p = outsidePoint(true);
    if (!p) return false;
    tapAt(*p);
    return true;
}

void TestDriver::dragTouch(Point from, Point to, double velocity, int steps) {
    // Two moves at least: one to cover the distance, and a last one whose length sets the speed at
    // release.
    if (steps < 2) steps = 2;
    auto touch = std::make_shared<Touch>();
    touch->setWindow(window());
    touch->setLocationInWindow(from);
    touch->setLocationInWindow(from);
    touch->setPhase(TouchPhase::Began, Clock::shared().now().timeIntervalSince1970);
    application_->sendEvent(dragEvent(touch));
    double total = std::hypot(to.x - from.x, to.y - from.y);
    // The last move covers what one frame at `velocity` does; the others share the rest.
    double last = std::min(total / 2, std::max(0.0, velocity) * FrameInterval);
    // A drag of no length gets a zero direction instead of a division by zero; its moves then all
    // stay at the start.
    Point unit = total > 0 ? Point{(to.x - from.x) / total, (to.y - from.y) / total} : Point{0, 0};
    for (int i = 1; i <= steps; ++i) {
        // The frame comes before each move, so the last move is one frame long in time and its
        // length alone decides the velocity. The end of the touch follows without another frame,
        // which would make the finger look slower.
        frame();
        // For 100 points in 10 steps at 1200 points per second, the last move is 1200 / 60 = 20
        // points, and the nine before it share 80, about 8.9 each. At velocity 0 the ninth move is
        // already at the end and the tenth stays there.
        double along = i < steps ? (total - last) * i / (steps - 1) : total;
        touch->setLocationInWindow({from.x + unit.x * along, from.y + unit.y * along});
        touch->setPhase(TouchPhase::Moved, Clock::shared().now().timeIntervalSince1970);
        application_->sendEvent(dragEvent(touch));
    }
    touch->setPhase(TouchPhase::Ended, Clock::shared().now().timeIntervalSince1970);
    application_->sendEvent(dragEvent(touch));
    runUntilIdle();
}

bool TestDriver::dragSheet(double distance, double velocity) {
    auto top = presented();
    using Style = ViewController::ModalPresentationStyle;
    // Only the three sheet styles pass. Other styles are refused before any touch is sent.
    if (!top.controller || !(top.style == Style::Automatic || top.style == Style::PageSheet || top.style == Style::FormSheet)) {
        lastFailure_ = "no sheet is presented";
        return false;
    }
    auto view = ui_detail::Presentation::controllerOf(*top.controller)->presentedView();
    window()->layoutIfNeeded();
    Rect frame = windowFrameOf(*view);
    // Ten points below the top edge, so that the touch lands on the sheet and not on what lies
    // behind it.
    Point from{frame.midX(), frame.minY() + 10};
    dragTouch(from, {from.x, from.y + distance}, velocity, 10);
    // Without a presenting controller the dismissal is already complete, so there is no transition
    // left to ask about.
    if (!top.controller->presentingViewController()) return true;
    // Still going away, not played back.
    auto coordinator = top.controller->transitionCoordinator();
    return top.controller->isBeingDismissed() && coordinator && !coordinator->isCancelled();
}

// Walks the live presentations itself, latest first, instead of taking the topmost: an alert is
// found even when something other than an alert is presented over it. Without a key window or an
// alert the result has no dialog, which callers test.
TestDriver::Alert TestDriver::alert() {
    auto key = window();
    if (!key) return {};
    auto live = ui_detail::Presentation::live();
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        auto dialog = std::dynamic_pointer_cast<AlertDialog>(*it);
        auto view = dialog ? dialog->viewIfLoaded() : nullptr;
        if (!view || view->window() != key) continue;
        Alert found{dialog, dialog->alertTitle(), dialog->message(), {}};
        for (auto& action : dialog->actions()) found.actions.push_back(action->title());
        return found;
    }
    return {};
}

bool TestDriver::tapAlertAction(const std::string& title) {
    auto shown = alert();
    if (!shown.dialog) {
        auto key = window();
        lastFailure_ = "no alert is presented in:\n" + (key ? describe(*key) : std::string("(no key window)\n"));
        return false;
    }
    // A title that matches no action, a dialog without its view and an action without a button all
    // end in a null button and share one message.
    auto action = shown.dialog->action(title);
    auto view = std::dynamic_pointer_cast<AlertDialogView>(shown.dialog->viewIfLoaded());
    auto button = action && view ? view->buttonFor(*action) : nullptr;
    if (!button) {
        lastFailure_ = "the alert has no action " + DescribeNode::quoted(title) + ": " + shown.dialog->describeLine();
        return false;
    }
    window()->layoutIfNeeded();
    // A button can exist and still be hidden, so this gets a message of its own rather than a tap
    // at a place where nothing shows.
    if (button->isHidden()) {
        lastFailure_ = "the action " + DescribeNode::quoted(title) + " is not shown: " + shown.dialog->describeLine();
        return false;
    }
    // Brings a button that sits in a scrolled list of actions into view, since the tap goes to its
    // centre.
    scrollIntoSight(button);
    return tap(button);
}

namespace {

// Depth first with the last subview, drawn topmost, searched first. Subviews are searched before
// the view's own controller, so of two nested navigation controllers the inner one is found. A
// branch that is hidden or all but transparent is left out whole.
std::shared_ptr<NavigationController> topmostNavigation(const std::shared_ptr<View>& view) {
    if (view->isHidden() || view->alpha() < 0.01f) return nullptr;
    for (auto it = view->subviews().rbegin(); it != view->subviews().rend(); ++it)
        if (auto found = topmostNavigation(*it)) return found;
    return std::dynamic_pointer_cast<NavigationController>(view->owningController());
}

}  // namespace

bool TestDriver::dragBack(double distance, double velocity) {
    auto key = window();
    auto navigation = key ? topmostNavigation(key) : nullptr;
    if (!navigation) {
        lastFailure_ = "no navigation controller shows in:\n" + (key ? describe(*key) : std::string("(no key window)\n"));
        return false;
    }
    key->layoutIfNeeded();
    Rect frame = windowFrameOf(*navigation->view());
    // Five points in from the left edge, at half height: close enough to the edge for a back
    // swipe, yet inside the view.
    Point from{frame.minX() + 5, frame.midY()};
    // Kept from before the drag, because the pop may be over by the time dragTouch returns and
    // leave no transition to look at.
    auto top = navigation->topViewController();
    dragTouch(from, {from.x + distance, from.y}, velocity, 10);
    // Still popping, not played back; or popped already.
    if (auto coordinator = navigation->transitionCoordinator(); navigation->isTransitioning() && coordinator)
        return !coordinator->isCancelled();
    // With no transition under way, a changed top controller means that the pop has finished; the
    // same one means that the swipe did nothing or was undone.
    return navigation->topViewController() != top;
}

}  // namespace platform
