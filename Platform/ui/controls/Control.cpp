/*
 * Turns touches into control events and delivers them to registered actions. A touch accepted in
 * touchesBegan sets the tracking flag; later touch calls are ignored without it, and an end, a
 * cancel or a refusal by continueTracking clears it. Subclasses join in through the tracking hooks
 * and touchEndedInside. Events pass through sendActions, which filters the entries by event bits
 * and gives each match to sendAction.
 */
#include "Platform/ui/controls/Control.hpp"

#include <algorithm>

#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

CapturePoint<const Touch&>& Control::touchBeganCapture() {
    // One point serves all controls. It is allocated once and not deleted, so it stays usable
    // while other static objects are being destroyed.
    static auto* point = new CapturePoint<const Touch&>("Control.touchBegan");
    return *point;
}

void Control::setEnabled(bool enabled) {
    ui_detail::requireMainThread("Control::setEnabled");
    enabled_ = enabled;
    setNeedsDisplay();
}

void Control::setSelected(bool selected) {
    ui_detail::requireMainThread("Control::setSelected");
    selected_ = selected;
    setNeedsDisplay();
}

void Control::setHighlighted(bool highlighted) {
    ui_detail::requireMainThread("Control::setHighlighted");
    highlighted_ = highlighted;
    setNeedsDisplay();
}

unsigned Control::state() const {
    // The flags are independent bits, so a control can be highlighted, disabled and selected
    // together.
    unsigned s = ControlState::Normal;
    if (highlighted_) s |= ControlState::Highlighted;
    if (!enabled_) s |= ControlState::Disabled;
    if (selected_) s |= ControlState::Selected;
    return s;
}

void Control::addTarget(const std::shared_ptr<Object>& target, Action action, unsigned events) {
    ui_detail::requireMainThread("Control::addTarget");
    // The same target, action and events once only.
    for (auto& e : entries_)
        if (e.hasTarget == (target != nullptr) && e.target.lock() == target && e.action.name == action.name &&
            !e.action.body && !action.body) {
            e.events |= events;
            return;
        }
    entries_.push_back({target, target != nullptr, std::move(action), events});
}

void Control::removeTarget(const Object* target, std::string_view actionName, unsigned events) {
    ui_detail::requireMainThread("Control::removeTarget");
    // A null target or an empty name acts as a wildcard. Only the given event bits are cleared,
    // and an entry goes away once it has none left.
    for (auto& e : entries_) {
        bool sameTarget = !target || e.target.lock().get() == target;
        if (sameTarget && (actionName.empty() || e.action.name == actionName)) e.events &= ~events;
    }
    std::erase_if(entries_, [](const Entry& e) { return e.events == 0; });
}

std::vector<std::shared_ptr<Object>> Control::allTargets() const {
    std::vector<std::shared_ptr<Object>> targets;
    for (auto& e : entries_) {
        auto target = e.target.lock();
        // Entries whose target has died are left out, whereas those added without a target put a
        // single null in the result.
        if (e.hasTarget && !target) continue;
        if (std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
    }
    return targets;
}

std::vector<std::string> Control::actionsForTarget(const Object* target, unsigned events) const {
    std::vector<std::string> names;
    for (auto& e : entries_) {
        auto held = e.target.lock();
        // A null target asks for the entries added without one; the second test keeps dead targets
        // out of that answer. Passing 0 for events lifts the event filter.
        if (held.get() != target || (e.hasTarget && !held)) continue;
        if (events == 0 || (e.events & events)) names.push_back(e.action.name);
    }
    return names;
}

unsigned Control::allControlEvents() const {
    unsigned all = 0;
    for (auto& e : entries_) all |= e.events;
    return all;
}

void Control::sendActions(unsigned events, const Event* event) {
    ui_detail::requireMainThread("Control::sendActions");
    auto self = shared_from_this();  // an action may remove the control
    // The loop runs over a copy because an action may add or remove entries and so invalidate
    // iterators. An entry removed by an earlier action in this pass is therefore still sent.
    // Locking the target keeps it alive during its call.
    auto entries = entries_;
    for (auto& e : entries) {
        if (!(e.events & events)) continue;
        auto target = e.target.lock();
        if (e.hasTarget && !target) continue;
        sendAction(e.action, target, event);
    }
}

void Control::sendAction(const Action& action, const std::shared_ptr<Object>& target, const Event* event) {
    // With an application present, delivery is left to it entirely. Otherwise the action's body
    // runs if it has one, and the target is called by name if not.
    if (auto app = Application::shared()) {
        (void)app->sendAction(action, target, this, event);
        return;
    }
    if (action.body) action.body(this, event);
    else if (target) target->performAction(action.name, this, event);
}

void Control::sendTouchEndActions(unsigned events, const Event* event) {
    // The earlier value is put back instead of false, so a nested send does not clear the flag
    // while an outer one is still running.
    bool was = std::exchange(sendingTouchEnd_, true);
    sendActions(events, event);
    sendingTouchEnd_ = was;
}

bool Control::beginTracking(const Touch&, const Event&) { return true; }
bool Control::continueTracking(const Touch&, const Event&) { return true; }
void Control::endTracking(const Touch*, const Event*) {}
void Control::cancelTracking(const Event*) {}

void Control::touchesBegan(const TouchSet& touches, const Event& event) {
    if (touches.empty()) return;
    auto& touch = *touches.front();
    // Observers are told before the enabled check, so they also hear of touches the control goes
    // on to ignore.
    touchBeganCapture().notify(*this, touch);
    if (!enabled_ || !beginTracking(touch, event)) return;
    tracking_ = true;
    touchInside_ = true;
    // Tracking and highlight are set before the actions go out, so a TouchDown action sees the
    // control already pressed.
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown, &event);
}

void Control::touchesMoved(const TouchSet& touches, const Event& event) {
    if (!tracking_ || touches.empty()) return;
    auto& touch = *touches.front();
    // Leaving the control does not end tracking; the highlight goes off and returns if the finger
    // comes back.
    touchInside_ = pointInside(touch.locationInView(this), &event);
    setHighlighted(touchInside_);
    if (!continueTracking(touch, event)) {
        // Once tracking is cleared here, touchesEnded returns early, so no TouchUpInside or
        // TouchUpOutside follows.
        tracking_ = false;
        setHighlighted(false);
        endTracking(&touch, &event);
        return;
    }
    sendActions(touchInside_ ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside, &event);
}

void Control::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!tracking_ || touches.empty()) return;
    // The actions and hooks below may drop the last outside reference, while members are still
    // used after them.
    auto self = shared_from_this();
    auto& touch = *touches.front();
    touchInside_ = pointInside(touch.locationInView(this), &event);
    tracking_ = false;
    setHighlighted(false);
    endTracking(&touch, &event);
    if (touchInside_) {
        sendTouchEndActions(ControlEvent::TouchUpInside, &event);
        // sendTouchEndActions has already restored the flag, so it is raised again to cover what
        // touchEndedInside sends.
        bool was = std::exchange(sendingTouchEnd_, true);
        touchEndedInside(&touch, &event);
        sendingTouchEnd_ = was;
    } else {
        sendTouchEndActions(ControlEvent::TouchUpOutside, &event);
    }
}

void Control::touchesCancelled(const TouchSet&, const Event& event) {
    if (!tracking_) return;
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    cancelTracking(&event);
    sendActions(ControlEvent::TouchCancel, &event);
}

std::shared_ptr<View> Control::hitTest(Point point, const Event* event) {
    // Returning null before asking the base class also hides the subviews of a disabled control
    // from touches.
    if (!enabled_) return nullptr;
    return View::hitTest(point, event);
}

std::uint64_t Control::accessibilityTraits() const {
    std::uint64_t traits = Object::accessibilityTraits();
    if (!enabled_) traits |= AccessibilityTrait::NotEnabled;
    if (selected_) traits |= AccessibilityTrait::Selected;
    return traits;
}

// Acts as a completed tap without a touch: TouchUpInside goes out, then touchEndedInside runs, but
// there is no TouchDown, highlight or tracking. Overrides and actions must therefore accept null
// touch and event pointers. A disabled control reports false and sends nothing.
bool Control::accessibilityActivate() {
    if (!enabled_) return false;
    auto self = shared_from_this();
    sendTouchEndActions(ControlEvent::TouchUpInside, nullptr);
    bool was = std::exchange(sendingTouchEnd_, true);
    touchEndedInside(nullptr, nullptr);
    sendingTouchEnd_ = was;
    return true;
}

}  // namespace platform
