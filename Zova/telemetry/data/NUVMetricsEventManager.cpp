#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

#include <utility>

#include "Platform/store/PersistentContainer.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/telemetry/data/NUVMetricsEventHelper.hpp"
#include "Zova/telemetry/data/NUVMetricsPersistentService.hpp"

namespace zova {

NUVMetricsEventManager::NUVMetricsEventManager()
    : metricsEventObjectContext_([] {
          auto context = NUVPersistentStore::sharedStore().persistentContainer()->newBackgroundContext();
          context->setMergePolicy(platform::ManagedObjectContext::MergePolicy::PropertyObjectTrump);
          NUVPersistentStore::doNotMergeSavesOf(context);
          return context;
      }) {}

NUVMetricsEventManager& NUVMetricsEventManager::sharedInstance() {
    static NUVMetricsEventManager* manager = new NUVMetricsEventManager();  // lives for the process
    return *manager;
}

std::shared_ptr<platform::ManagedObjectContext> NUVMetricsEventManager::metricsEventObjectContext() {
    return metricsEventObjectContext_.context();
}

void NUVMetricsEventManager::setMetricsEventObjectContext(std::shared_ptr<platform::ManagedObjectContext> context) {
    NUVPersistentStore::doNotMergeSavesOf(context);
    metricsEventObjectContext_.setContext(std::move(context));
}

void NUVMetricsEventManager::captureEvent(std::int64_t type, const std::optional<platform::Dictionary>& attributes) {
    captureEventForName(NUVMetricsEvent::eventName(type), attributes);
    if (auto consecutive = NUVMetricsEventHelper::checkForAppOpenXDaysConsecutivelyEvent(type))
        captureEventForName(NUVMetricsEvent::eventName(NUVMetricsEvent::AppOpenXDaysConsecutivelyEvent), consecutive);
}

void NUVMetricsEventManager::captureEventForName(const std::optional<std::string>& name,
                                                 const std::optional<platform::Dictionary>& attributes) {
    NUVMetricsPersistentService::createEventForName(name, attributes);
}

// Idempotent: a logout's flush ends watching and the next sign-in starts it again, and a second
// registration would start two runs per new record, side by side, sending one batch twice.
void NUVMetricsEventManager::startMonitoringEventCreation() {
    std::lock_guard lock(monitorMutex_);
    if (newEventsObservation_.isActive()) return;
    newEventsObservation_ = platform::NotificationCenter::defaultCenter().observe(
        NewMetricsEventsCreatedNotification, nullptr, nullptr,
        [this](const platform::Notification& notification) { newEventsCreated(notification); });
}

void NUVMetricsEventManager::stopMonitoringEventCreation() {
    std::lock_guard lock(monitorMutex_);
    newEventsObservation_.reset();
}

bool NUVMetricsEventManager::isMonitoringEventCreation() const {
    std::lock_guard lock(monitorMutex_);
    return newEventsObservation_.isActive();
}

void NUVMetricsEventManager::newEventsCreated(const platform::Notification&) { startRun(nullptr); }

void NUVMetricsEventManager::dispatchAllEventsWithCompletionBlock(Completion completion) {
    startRun(std::move(completion));
}

// Two runs side by side could send one batch twice, so a run asked for while one goes joins it:
// that run picks up every record stored until its last fetch.
void NUVMetricsEventManager::startRun(Completion completion) {
    {
        std::lock_guard lock(runMutex_);
        if (completion) runCompletions_.push_back(std::move(completion));
        if (running_) return;
        running_ = true;
    }
    stopMonitoringEventCreation();
    dispatchBatchedEvents();
}

void NUVMetricsEventManager::dispatchBatchedEvents() {
    auto& session = NUVAppSession::sharedSession();
    if (!session.learnerID() || session.isInAdminMode() ||
        !NUVReachabilityController::sharedController()->isNetworkAvailable())
        return stopDispatching();
    // The next batch is fetched only once the last one is deleted, one request at a time. An empty
    // fetch ends the run within the same block of the context's queue, where new records are also
    // stored: a record stored later is announced to the manager watching again.
    NUVMetricsPersistentService::batchedEventsSuccess([this](const NUVMetricsPersistentService::Batch& events) {
        if (events.empty()) return stopDispatching();
        NUVMetricsPersistentService::dispatchEvents(events, [this](const std::optional<platform::Error>& error) {
            if (error) return stopDispatching();
            dispatchBatchedEvents();
        });
    });
}

void NUVMetricsEventManager::stopDispatching() {
    std::vector<Completion> completions;
    {
        std::lock_guard lock(runMutex_);
        running_ = false;
        completions.swap(runCompletions_);
    }
    startMonitoringEventCreation();
    for (auto& completion : completions) completion();
}

bool registerTelemetryEntities(platform::ManagedObjectModelBuilder& builder) {
    return NUVPersistentStore::registerEntities(builder, NUVPersistentStore::EventConfig,
                                                {platform::entity<NUVEventUserData>()});
}

}  // namespace zova
