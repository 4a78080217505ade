/*
 * Reads the signed-in learner's stored events, as a list or by id, and saves changed records. Both
 * reads take the learner from the app session at the moment of the call and give up without one or
 * without a context. Both ways of saving end in saveChanges, which hands the record's own context
 * to the events store.
 */
#include "Zova/events/data/NUVTrainingEvent.hpp"

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

std::optional<NUVTrainingEvent::Events> NUVTrainingEvent::fetchRequestForLearner(const Context& context) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID || !context) return std::nullopt;
    // A failed fetch becomes an empty list, so nullopt only ever means no learner or no context.
    return context
        ->fetch<NUVTrainingEvent>(platform::Fetch<NUVTrainingEvent>(learnerIDKey == *learnerID)
                                      .sortedBy(startDateKey.ascending(), titleKey.localized()))
        .value_or(Events{});
}

NUVTrainingEvent::Event NUVTrainingEvent::fetchRequestForEventID(std::int64_t eventID, const Context& context) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID || !context) return nullptr;
    auto found = context->first(eventIDKey == eventID && learnerIDKey == *learnerID);
    return found ? *found : nullptr;
}

void NUVTrainingEvent::saveChanges() {
    if (auto context = managedObjectContext()) NUVTrainingEventsPersistentService::store().saveContext(context);
}

void NUVTrainingEvent::saveCalendarEventIdentifier(const std::string& identifier) {
    setCalendarEventIdentifier(identifier);
    auto context = managedObjectContext();
    if (!context) return;
    // The queued block holds the record weakly and does nothing if it is gone by then.
    std::weak_ptr<platform::ManagedObject> held = shared_from_this();
    context->perform([held] {
        if (auto event = std::dynamic_pointer_cast<NUVTrainingEvent>(held.lock())) event->saveChanges();
    });
}

}  // namespace zova
