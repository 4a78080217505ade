#pragma once
// The metrics events in the store: creating one record per captured event, fetching a batch of
// the current learner's and deleting a batch once the back end accepted it. Everything runs on
// the queue of NUVMetricsEventManager's context.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

class NUVEventUserData;

class NUVMetricsPersistentService : public NUVPersistentService {
public:
    using Batch = std::vector<std::shared_ptr<NUVEventUserData>>;
    using BatchCallback = std::function<void(const Batch& events)>;
    using DispatchCallback = std::function<void(const std::optional<platform::Error>& error)>;

    static constexpr std::int64_t RefusedErrorCode = 9000;
    static constexpr const char* NotAllowedMessage = "Staging switched off / User Logged out / Events count 0";
    static constexpr const char* NetworkNotAvailableMessage = "Network not available";
    // Seconds before an event timed before the last sign-in is tried again.
    static constexpr double CorrectionDelaySeconds = 5;

    NUVMetricsPersistentService() = delete;

    // Takes the time now; stores the event on the context's queue (attributes as compact JSON,
    // the learner, name, time, training mode, tracking session, a new UUID and the checksum),
    // saves, and posts NewMetricsEventsCreated from there. A time before the last sign-in is
    // tried again every CorrectionDelaySeconds (on the main queue) until the clock passes it.
    static void createEventForName(const std::optional<std::string>& name,
                                   const std::optional<platform::Dictionary>& attributes);
    static void createCorrectedEventForName(const std::optional<std::string>& name,
                                            const std::optional<platform::Dictionary>& attributes);
    // Not before the learner details' last sign-in time; any time without one.
    static bool isValidTimestamp(std::int64_t milliseconds);

    // Up to a batch of the session learner's records, in no particular order, on the context's
    // queue; empty without a learner or when the fetch fails.
    static void batchedEventsSuccess(BatchCallback callback);
    // Called on the context's queue with records of its context. Refuses (error 9000) without a
    // learner, in an admin mode, for no records or without network; otherwise sends them and,
    // once accepted, deletes them and saves on the context's queue before calling back there. A
    // failed request calls back with the HTTP layer's error, on its queue, and deletes nothing.
    static void dispatchEvents(const Batch& events, DispatchCallback callback);
};

}  // namespace zova
