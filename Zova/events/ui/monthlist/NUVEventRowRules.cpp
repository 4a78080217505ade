/*
 * Reads an event's status, viewed flag and sessions to settle its row's badge and selection; the
 * viewed check applies only to selectable events.
 */
#include "Zova/events/ui/monthlist/NUVEventRowRules.hpp"

#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"

namespace zova {

bool NUVEventRowRules::showsUnreadBadge(const NUVTrainingEvent& event) {
    if (event.isEnrolledAndOpen())
        for (const auto& session : event.sessions().objects())
            if (session && NUVTrainingEvent::hasIncompletePostWork(event, *session) > 0) return true;
    // The flag is optional: an absent one gives false here, so only a stored false counts as
    // unread.
    const auto viewed = event.isViewed();
    return isEventSelectable(event) && viewed && !*viewed;
}

bool NUVEventRowRules::isEventSelectable(const NUVTrainingEvent& event) {
    const auto status = event.status();
    if (!status) return true;
    const auto read = eventtype::fromStatusString(*status);
    return read != EventStatus::Canceled && read != EventStatus::Declined;
}

}  // namespace zova
