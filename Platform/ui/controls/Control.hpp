#pragma once
// A control: states (highlighted, selected, disabled), target-action per control event, and touch
// tracking. Every action goes through Application::sendAction. A disabled control takes no touches.
// Main thread only.
//
// Its touch began reaches the capture point Control::touchBeganCapture() before the control
// handles it: an observer may add the control itself as a value-changed target with a named
// action that does nothing (so that a control without targets still reaches sendAction).

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/core/Action.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/core/View.hpp"

namespace platform {

namespace ControlEvent {
inline constexpr unsigned TouchDown = 1u << 0;
inline constexpr unsigned TouchDownRepeat = 1u << 1;
inline constexpr unsigned TouchDragInside = 1u << 2;
inline constexpr unsigned TouchDragOutside = 1u << 3;
inline constexpr unsigned TouchUpInside = 1u << 6;
inline constexpr unsigned TouchUpOutside = 1u << 7;
inline constexpr unsigned TouchCancel = 1u << 8;
inline constexpr unsigned ValueChanged = 1u << 12;
inline constexpr unsigned PrimaryActionTriggered = 1u << 13;
inline constexpr unsigned EditingDidBegin = 1u << 16;
inline constexpr unsigned EditingChanged = 1u << 17;
inline constexpr unsigned EditingDidEnd = 1u << 18;
inline constexpr unsigned EditingDidEndOnExit = 1u << 19;
inline constexpr unsigned AllTouchEvents = 0x0FFFu;
inline constexpr unsigned AllEditingEvents = 0xF0000u;
inline constexpr unsigned AllEvents = 0xFFFFFFFFu;
}  // namespace ControlEvent

namespace ControlState {
inline constexpr unsigned Normal = 0;
inline constexpr unsigned Highlighted = 1u << 0;
inline constexpr unsigned Disabled = 1u << 1;
inline constexpr unsigned Selected = 1u << 2;
}  // namespace ControlState

class Control : public View {
public:
    Control() = default;
    explicit Control(Rect frame) : View(frame) {}
    std::string_view className() const override { return "Control"; }

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    // The target is held weakly; an empty one sends the action up the responder chain (or runs
    // the action's body).
    void addTarget(const std::shared_ptr<Object>& target, Action action, unsigned events);
    // An empty action name removes every action of the target for those events.
    void removeTarget(const Object* target, std::string_view actionName, unsigned events);
    // The live targets (an empty pointer once for the target-less entries).
    std::vector<std::shared_ptr<Object>> allTargets() const;
    // The action names for that target and events, in registration order; events 0 means every
    // event.
    std::vector<std::string> actionsForTarget(const Object* target, unsigned events) const;
    unsigned allControlEvents() const;
    void sendActions(unsigned events, const Event* event = nullptr);
    // Sends one action through the application, as every control action goes.
    virtual void sendAction(const Action& action, const std::shared_ptr<Object>& target, const Event* event);
    // True while the actions of the control's touch end are being sent.
    bool isSendingTouchEndActions() const { return sendingTouchEnd_; }

    virtual bool beginTracking(const Touch& touch, const Event& event);
    virtual bool continueTracking(const Touch& touch, const Event& event);
    virtual void endTracking(const Touch* touch, const Event* event);
    virtual void cancelTracking(const Event* event);

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    std::shared_ptr<View> hitTest(Point point, const Event* event) override;

    std::uint64_t accessibilityTraits() const override;
    bool isAccessibilityElement() const override { return true; }
    bool accessibilityActivate() override;

    static CapturePoint<const Touch&>& touchBeganCapture();

protected:
    // What a touch that ends inside does beyond the touch-up-inside actions (a switch flips, a
    // segmented control selects).
    virtual void touchEndedInside(const Touch*, const Event*) {}
    void sendTouchEndActions(unsigned events, const Event* event);

private:
    struct Entry {
        std::weak_ptr<Object> target;
        bool hasTarget;
        Action action;
        unsigned events;
    };
    std::vector<Entry> entries_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    bool sendingTouchEnd_ = false;
};

}  // namespace platform
