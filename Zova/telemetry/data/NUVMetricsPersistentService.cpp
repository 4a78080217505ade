/*
 * Moves metrics events into the store and out again. Capturing takes the time on the caller's
 * thread, then fills and saves the record on the context's queue and posts a notification that can
 * start a send. Sending is two calls: batchedEventsSuccess fetches records, and dispatchEvents
 * posts them and deletes them after the back end's acceptance. Only object IDs cross from the
 * context's queue to the reply's callback and back.
 */
#include "Zova/telemetry/data/NUVMetricsPersistentService.hpp"

#include <utility>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/UUID.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEventHelper.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "Zova/telemetry/data/NUVMetricsNetworkService.hpp"

namespace zova {
namespace {

constexpr const char* LogCategory = "metrics";

// While view-as is on, events belong to the administrator, not to the learner viewed.
std::optional<std::int64_t> recordLearnerID() {
    auto& session = NUVAppSession::sharedSession();
    if (session.isViewAsMode()) {
        auto details = session.learnerDetails();
        // Without details, or without a principal ID in them, the event is stored with no learner
        // ID.
        return details ? details->principalLearnerID : std::nullopt;
    }
    return session.learnerID();
}

// A failed save keeps the changes pending for the next one.
void save(const std::shared_ptr<platform::ManagedObjectContext>& context, const char* what) {
    if (!context->hasChanges()) return;
    platform::Error error;
    if (!context->save(&error))
        platform::Log::error(LogCategory, std::string("could not save ") + what + ": " + error.localizedDescription());
}

}  // namespace

void NUVMetricsPersistentService::createEventForName(const std::optional<std::string>& name,
                                                     const std::optional<platform::Dictionary>& attributes) {
    // Taken before the hop to the context's queue, so the record carries the moment of capture and
    // not the moment the queue got round to it.
    const std::int64_t timestamp = NUVDateAdditions::currentTimeInMilliseconds();
    // The retry enters this method again and takes a new time, so a corrected event carries the
    // later clock reading, not the first one.
    if (!isValidTimestamp(timestamp)) return createCorrectedEventForName(name, attributes);
    auto context = NUVMetricsEventManager::sharedInstance().metricsEventObjectContext();
    if (!context) {
        platform::Log::error(LogCategory, "the events' store is not open; an event was not stored");
        return;
    }
    context->perform([context, name, attributes, timestamp] {
        auto event = context->insert<NUVEventUserData>();
        if (!event) {
            platform::Log::error(LogCategory, "the events' store has no event record; an event was not stored");
            return;
        }
        // Attributes that cannot be written as JSON are left unset; the event itself is still
        // stored.
        if (attributes)
            if (auto json = platform::JSON::write(platform::Value(*attributes)))
                event->setAttributes(platform::Data(json->begin(), json->end()));
        event->setLearnerID(recordLearnerID());
        event->setName(name);
        event->setTimestamp(timestamp);
        auto& session = NUVAppSession::sharedSession();
        event->setIsTrainingMode(session.isTrainingMode());
        event->setSessionID(session.trackingSessionID());
        const std::string uuid = platform::UUID().uuidString();
        event->setUuid(uuid);
        // Computed from the same name, UUID and decimal timestamp that were just stored. A change
        // to any of the three fields, or to how the time is turned into text, has to be made here
        // as well, or the checksum no longer matches the record.
        event->setChecksum(NUVMetricsEventHelper::saltedChecksumForEvent(name, uuid, std::to_string(timestamp)));
        save(context, "a new event");
        // Comes after the save whatever its outcome, because save only logs a failure.
        platform::NotificationCenter::defaultCenter().post(NUVMetricsEventManager::NewMetricsEventsCreatedNotification);
    });
}

void NUVMetricsPersistentService::createCorrectedEventForName(const std::optional<std::string>& name,
                                                              const std::optional<platform::Dictionary>& attributes) {
    platform::DispatchQueue::main()->asyncAfter(CorrectionDelaySeconds,
                                                [name, attributes] { createEventForName(name, attributes); });
}

bool NUVMetricsPersistentService::isValidTimestamp(std::int64_t milliseconds) {
    auto details = NUVAppSession::sharedSession().learnerDetails();
    // The boundary counts as valid: with a last sign-in at 1000, a time of 1000 passes and 999 is
    // tried again.
    return !details || !details->lastLoggedInTimestamp || milliseconds >= *details->lastLoggedInTimestamp;
}

void NUVMetricsPersistentService::batchedEventsSuccess(BatchCallback callback) {
    auto context = NUVMetricsEventManager::sharedInstance().metricsEventObjectContext();
    if (!context) {
        // This one path calls back at once on the caller's thread, not on the context's queue.
        if (callback) callback({});
        return;
    }
    context->perform([context, callback = std::move(callback)] {
        Batch batch;
        // The learner is read when the block runs, so signing out before then gives an empty
        // batch.
        if (auto learnerID = NUVAppSession::sharedSession().learnerID()) {
            platform::Error error;
            auto fetched = context->fetch<NUVEventUserData>(
                platform::Fetch<NUVEventUserData>(NUVEventUserData::learnerIDKey == *learnerID)
                    .limit(NUVMetricsEventManager::BatchSize),
                &error);
            if (fetched)
                batch = std::move(*fetched);
            else
                platform::Log::error(LogCategory, "could not fetch the events to send: " + error.localizedDescription());
        }
        // A missing learner, a failed fetch and an empty store look the same to the caller, namely
        // an empty batch; only the log tells a failed fetch apart.
        if (callback) callback(batch);
    });
}

void NUVMetricsPersistentService::dispatchEvents(const Batch& events, DispatchCallback callback) {
    auto& session = NUVAppSession::sharedSession();
    // Holds the callback by reference, which is sound only because it is called before this method
    // returns. Refusals therefore arrive synchronously, inside the caller's own call.
    auto refuse = [&callback](const char* message) {
        if (callback) callback(NUVErrorAdditions::errorWithCode(RefusedErrorCode, message));
    };
    if (!session.learnerID() || session.isInAdminMode() || events.empty()) return refuse(NotAllowedMessage);
    if (!NUVReachabilityController::sharedController()->isNetworkAvailable()) return refuse(NetworkNotAvailableMessage);
    auto context = NUVMetricsEventManager::sharedInstance().metricsEventObjectContext();
    if (!context) return refuse(NotAllowedMessage);

    // The records stay on their context's queue; the reply's callback finds them by their IDs.
    std::vector<platform::ObjectID> sent;
    sent.reserve(events.size());
    // Null entries are skipped here, so the list of IDs can be shorter than the batch.
    for (const auto& event : events)
        if (event) sent.push_back(event->objectID());
    NUVMetricsNetworkService::sendEvents(
        NUVMetricsEventHelper::prepareEvents(events),
        [context, sent = std::move(sent), callback] {
            // The reply does not arrive on the context's queue, so the deletion has to hop back
            // there before it touches any record.
            context->perform([context, sent, callback] {
                for (const auto& id : sent) context->deleteObject(context->objectWithID(id));
                // A failed save leaves them deleted in the context: no later fetch here finds them.
                save(context, "the deletion of sent events");
                // Reports success even when the save failed, because the back end has already
                // accepted these events.
                if (callback) callback(std::nullopt);
            });
        },
        [callback](const platform::Error& error) {
            if (callback) callback(error);
        });
}

}  // namespace zova
