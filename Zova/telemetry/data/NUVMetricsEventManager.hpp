#pragma once
// The metrics-event manager: the one private context through which every NUVEventUserData record
// is created, fetched and deleted, the capture side that stores events, and the runs that send
// them. The context comes straight from the store's container, so it exists also before sign-in;
// its saves are not merged into the main context (see NUVPersistentStore).
//
// A run sends the current learner's stored events in batches of at most 50, one request at a
// time, deleting each batch once the back end accepted it, until a fetch comes back empty; the
// first refusal (no learner, an admin mode, no network) or failed request ends it, and what was
// not sent stays stored for a later run (there is no retry timer). While watching, every new
// record starts a run; a run stops watching while it goes (it picks up what is stored meanwhile)
// and always ends watching. There is one run at a time: a dispatch while a run goes joins it, and
// every caller's completion comes once, when that run ends.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/store/LazyContext.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace platform {
class ManagedObjectModelBuilder;
}

namespace zova {

class NUVMetricsEventManager : public NUVPersistentService {
public:
    // Posted once per stored record, with no object, from the context's queue.
    static constexpr const char* NewMetricsEventsCreatedNotification = "NewMetricsEventsCreated";
    static constexpr std::size_t BatchSize = 50;

    using Completion = std::function<void()>;

    static NUVMetricsEventManager& sharedInstance();

    // Made on first use from the shared store and kept for the process (property-object-trump).
    [[nodiscard]] std::shared_ptr<platform::ManagedObjectContext> metricsEventObjectContext();
    // Replaces the context (a test gives one of its own store); none makes the next use make one.
    void setMetricsEventObjectContext(std::shared_ptr<platform::ManagedObjectContext> context);

    // Capture side, on any thread: stores one event named after its type (a launch or return to
    // the foreground that completes five consecutive days stores the consecutive-days event too).
    void captureEvent(std::int64_t type, const std::optional<platform::Dictionary>& attributes);
    void captureEventForName(const std::optional<std::string>& name,
                             const std::optional<platform::Dictionary>& attributes);

    // Watching for new records; starting twice registers once.
    void startMonitoringEventCreation();
    void stopMonitoringEventCreation();
    bool isMonitoringEventCreation() const;
    // A new record: a run without completion.
    void newEventsCreated(const platform::Notification& notification);
    // A run, or the running one; the completion (may be empty) comes once, whatever the outcome.
    void dispatchAllEventsWithCompletionBlock(Completion completion);

private:
    NUVMetricsEventManager();
    void startRun(Completion completion);
    void dispatchBatchedEvents();
    void stopDispatching();

    platform::LazyContext metricsEventObjectContext_;
    mutable std::mutex monitorMutex_;
    platform::NotificationCenter::Observation newEventsObservation_;
    std::mutex runMutex_;
    bool running_ = false;
    std::vector<Completion> runCompletions_;
};

// The entities of telemetry (NUVEventUserData), in EventConfig.
[[nodiscard]] bool registerTelemetryEntities(platform::ManagedObjectModelBuilder& builder);

}  // namespace zova
