// The event reminders: rebuilt after every import of the events list, one per event that calls
// for it, 48 hours before its start.
#include <string>
#include <vector>

#include "Platform/foundation/Calendar.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/services/LocalNotificationCenter.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

// Scheduling is handed over as the completion of the removal, so it starts once the old reminders
// have been dealt with. A rebuilt reminder reuses its old identifier, and a later removal would
// take it away too.
void NUVTrainingEvent::refreshEventReminders(const Context& context) {
    auto& center = platform::LocalNotificationCenter::current();
    center.getPendingNotificationRequests([context, &center](const std::vector<platform::NotificationRequest>& pending) {
        removePendingEventReminders(pending, center, [context] { scheduleEventReminders(context); });
    });
}

void NUVTrainingEvent::removePendingEventReminders(const std::vector<platform::NotificationRequest>& pending,
                                                   platform::LocalNotificationCenter& center, const Completion& then) {
    // Only requests whose identifier contains the reminder prefix are removed, so other local
    // notifications stay pending.
    for (const auto& request : pending)
        if (request.identifier.find(ReminderPrefix) != std::string::npos)
            center.removePendingNotificationRequests({request.identifier});
    // Runs even when nothing matched, so a first import still gets its reminders.
    if (then) then();
}

void NUVTrainingEvent::scheduleEventReminders(const Context& context) {
    if (!context) return;
    // The events are fetched and read inside the perform block, since managed objects belong to
    // their context's queue.
    context->perform([context] {
        auto events = fetchRequestForLearner(context);
        if (!events) return;
        for (const auto& event : *events) {
            // An event without a status gets no reminder.
            if (!event->status()) continue;
            EventStatus status = eventtype::fromStatusString(*event->status());
            if (status == EventStatus::Canceled || status == EventStatus::Invited) continue;
            event->scheduleReminder();
        }
    });
}

void NUVTrainingEvent::scheduleReminder() const {
    std::string id = std::to_string(eventID().value_or(0));
    platform::NotificationRequest request;
    // Built from the event's id, so event 42 ends in "-42" and keeps the same identifier at each
    // rebuild.
    request.identifier = std::string(ReminderPrefix) + "-" + id;
    request.content.title = "ZOVA";
    if (auto name = title())
        request.content.body =
            NUVLocalization::sharedLocalizer().localizedValueForKey("NUV.EVENTS.NOTIFICATION.TITLE") + " " + *name;
    request.content.defaultSound = true;
    request.content.userInfo = platform::Dictionary{{"e", id}};
    auto start = startDate();
    // Without a start there is no moment to count back from, and nothing is added.
    if (!start) return;
    platform::Date fire = NUVDateAdditions::dateFromTimeStamp(static_cast<double>(*start)).addingTimeInterval(-ReminderLead);
    // An event on Friday at 10:00 would fire on Wednesday at 10:00; once that moment has passed,
    // no reminder is added.
    if (NUVDateAdditions::dateFromTimeStamp(static_cast<double>(NUVDateAdditions::currentTimeInMilliseconds())) > fire) return;
    using Unit = platform::Calendar::Unit;
    request.dateComponents = platform::Calendar::current().components(
        {Unit::Year, Unit::Month, Unit::Day, Unit::Hour, Unit::Minute, Unit::Second}, fire);
    platform::LocalNotificationCenter::current().addNotificationRequest(
        std::move(request), [](const std::optional<platform::Error>& error) {
            if (error) platform::Log::debug("events", "event reminder not added: " + error->localizedDescription());
        });
}

}  // namespace zova
