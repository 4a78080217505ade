/*
 * Hands out one process-wide background context for metrics events. The constructor stores a
 * recipe for it, which the lazy holder runs when the context is first asked for.
 */
#include "Zova/store/NUVMetricsEventManager.hpp"

#include "Platform/store/PersistentContainer.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

NUVMetricsEventManager::NUVMetricsEventManager()
    : metricsEventObjectContext_([] {
          auto context = NUVPersistentStore::sharedStore().persistentContainer()->newBackgroundContext();
          context->setMergePolicy(platform::ManagedObjectContext::MergePolicy::PropertyObjectTrump);
          return context;
      }) {}

NUVMetricsEventManager& NUVMetricsEventManager::sharedInstance() {
    // Never deleted, so no static destructor can remove the manager under a thread still running
    // at exit.
    static NUVMetricsEventManager* manager = new NUVMetricsEventManager();  // lives for the process
    return *manager;
}

std::shared_ptr<platform::ManagedObjectContext> NUVMetricsEventManager::metricsEventObjectContext() {
    return metricsEventObjectContext_.context();
}

}  // namespace zova
