#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

#include "Platform/store/PersistentContainer.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"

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

bool registerTelemetryEntities(platform::ManagedObjectModelBuilder& builder) {
    return NUVPersistentStore::registerEntities(builder, NUVPersistentStore::EventConfig,
                                                {platform::entity<NUVEventUserData>()});
}

}  // namespace zova
