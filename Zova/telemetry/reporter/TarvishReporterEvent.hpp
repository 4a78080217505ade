#pragma once
// One recorded telemetry event: a screen appearing, a control used, a manual event of the app,
// an application event or a crash. It becomes a JSON object once, when it joins a session.

#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Value.hpp"

namespace zova {

class TarvishReporterEvent {
public:
    static constexpr const char* ManualEventClassName = "MANUAL_EVENT";
    static constexpr const char* ManualTimedEventClassName = "MANUAL_TIMED_EVENT";

    // An event of an element of the class named className: its control type follows the class
    // chain (main thread: the class registry is). `orientation` is the device facts' text.
    static TarvishReporterEvent element(std::string telemetryID, std::optional<std::string> value, std::string className,
                                        std::string orientation);
    // A manual event; a positive elapsed time makes it timed. originClassName is its control type.
    static TarvishReporterEvent manual(std::string telemetryID, std::optional<std::string> value,
                                       std::string originClassName, double elapsedTime, std::string orientation);

    bool tagged() const { return tagged_; }
    void setTagged(bool value) { tagged_ = value; }
    const std::string& telemetryID() const { return telemetryID_; }
    const std::string& className() const { return className_; }
    const std::optional<std::string>& value() const { return value_; }
    const std::optional<std::string>& actionName() const { return actionName_; }
    void setActionName(std::optional<std::string> value) { actionName_ = std::move(value); }
    const std::string& controlType() const { return controlType_; }
    platform::Date captureTime() const { return captureTime_; }
    // An event made after the moment it records (on the reporter's queue) takes that moment.
    void setCaptureTime(platform::Date value) { captureTime_ = value; }
    double visibleTime() const { return visibleTime_; }
    void setVisibleTime(double value) { visibleTime_ = value; }
    const std::string& orientation() const { return orientation_; }
    void setOrientation(std::string value) { orientation_ = std::move(value); }
    const std::string& eventType() const { return eventType_; }
    void setEventType(std::string value) { eventType_ = std::move(value); }

    platform::Dictionary jsonValue() const;
    std::string description() const;

    // "yyyy-MM-dd'T'HH:mm:ss'Z'" in UTC, whatever the device's zone and locale; any thread.
    static std::string stringFromDate(platform::Date date);
    // The most specific toolkit class right below the responder, control, view and bar item
    // bases (or the root); "Unknown" for a name no class has.
    static std::string controlTypeOfClass(std::string_view className);

private:
    TarvishReporterEvent() = default;

    bool tagged_ = false;
    std::string telemetryID_;
    std::string className_;
    std::optional<std::string> value_;
    std::optional<std::string> actionName_;
    std::string controlType_;
    platform::Date captureTime_;
    double visibleTime_ = 0;
    std::string orientation_;
    std::string eventType_;
};

}  // namespace zova
