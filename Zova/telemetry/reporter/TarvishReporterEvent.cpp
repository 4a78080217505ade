/*
 * Builds telemetry event records and turns them into JSON. The two factories stamp the current
 * clock time and fill the fields that differ between element and manual events; element events get
 * their control type by a walk up the class registry. Setters may then adjust the record before
 * jsonValue writes it out, with the capture time formatted by one formatter that all threads share
 * under a lock.
 */
#include "Zova/telemetry/reporter/TarvishReporterEvent.hpp"

#include <array>
#include <mutex>

#include "Platform/foundation/DateFormatter.hpp"
#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"

namespace zova {

namespace {

constexpr std::array<std::string_view, 4> ControlTypeBases = {"Responder", "Control", "View", "BarItem"};
constexpr std::string_view AlertScreenClassName = "AlertDialog";

}  // namespace

TarvishReporterEvent TarvishReporterEvent::element(std::string telemetryID, std::optional<std::string> value,
                                                   std::string className, std::string orientation) {
    TarvishReporterEvent event;
    event.telemetryID_ = std::move(telemetryID);
    event.value_ = std::move(value);
    // Must run before the next line, which moves className away and leaves nothing dependable to
    // look up.
    event.controlType_ = controlTypeOfClass(className);
    event.className_ = std::move(className);
    event.eventType_ = "User";
    event.captureTime_ = platform::Clock::shared().now();
    event.orientation_ = std::move(orientation);
    return event;
}

TarvishReporterEvent TarvishReporterEvent::manual(std::string telemetryID, std::optional<std::string> value,
                                                  std::string originClassName, double elapsedTime, std::string orientation) {
    TarvishReporterEvent event;
    event.telemetryID_ = std::move(telemetryID);
    event.value_ = std::move(value);
    // Zero or a negative time counts as untimed: 2.5 gives MANUAL_TIMED_EVENT, 0 gives
    // MANUAL_EVENT, and visibleTime_ keeps the given number either way.
    const bool timed = elapsedTime > 0;
    event.className_ = timed ? ManualTimedEventClassName : ManualEventClassName;
    event.actionName_ = timed ? "Manual Timed Event" : "Manual Event";
    event.visibleTime_ = elapsedTime;
    event.controlType_ = std::move(originClassName);
    event.eventType_ = "Manual";
    event.captureTime_ = platform::Clock::shared().now();
    event.orientation_ = std::move(orientation);
    return event;
}

platform::Dictionary TarvishReporterEvent::jsonValue() const {
    platform::Dictionary json;
    json.set("telemetricsId", telemetryID_);
    json.set("className", className_);
    json.set("controlType", controlType_);
    if (value_) json.set("telemetricsValue", *value_);
    json.set("dateTimeText", stringFromDate(captureTime_));
    // Element events start without an action name, so they read "Unknown" here until setActionName
    // gives one.
    json.set("action", actionName_.value_or("Unknown"));
    json.set("tagged", tagged_);
    json.set("visibleTimeSecs", visibleTime_);
    json.set("orientation", orientation_);
    json.set("eventType", eventType_);
    return json;
}

std::string TarvishReporterEvent::description() const {
    std::string text = "TarvishReporterData Identifier[" + telemetryID_ + "] Action[" + actionName_.value_or("(null)") + "]";
    if (value_) text += " Value[" + *value_ + "]";
    return text;
}

std::string TarvishReporterEvent::stringFromDate(platform::Date date) {
    static std::mutex mutex;
    static platform::DateFormatter formatter = [] {
        platform::DateFormatter made;
        // The quoted Z is literal text, so it is the GMT zone set below that makes it true:
        // 14:05:09 at UTC+2 comes out as 12:05:09Z.
        made.setDateFormat("yyyy-MM-dd'T'HH:mm:ss'Z'");
        made.setTimeZone(platform::TimeZone::gmt());
        made.setLocale(platform::Locale("en_US_POSIX"));
        return made;
    }();
    std::lock_guard lock(mutex);
    return formatter.string(date);
}

std::string TarvishReporterEvent::controlTypeOfClass(std::string_view className) {
    const auto& registry = platform::ClassRegistry::shared();
    std::string current(className);
    // Climbs one parent per turn until the parent is a base or the root. With a chain SaveButton,
    // Button, Control, the first turn moves up to Button and the second returns it, because its
    // parent is Control.
    for (;;) {
        // Tested before the registry, so the alert name is returned even when no such class is
        // registered.
        if (current == AlertScreenClassName) return current;
        if (!registry.contains(current)) return "Unknown";
        auto parent = registry.parentOf(current);
        // The root itself sits below nothing: it reports itself.
        if (!parent || *parent == platform::ClassRegistry::RootClassName) return current;
        for (std::string_view base : ControlTypeBases) {
            if (*parent == base) return current;
        }
        current = std::move(*parent);
    }
}

}  // namespace zova
