#include "Zova/shell/AppWiring.hpp"

#include <mutex>

#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/tasks/NUVOfflineController.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace zova::AppWiring {

void install() {
    static std::once_flag once;
    std::call_once(once, [] {
        NUVOfflineController::installReachabilityHook();
        // Every feature's entities, before anything opens the store; a refusal is logged by the
        // registration and makes the store's open fail rather than open a part of the model.
        auto& entities = NUVPersistentStore::sharedModelBuilder();
        (void)registerStoreEntities(entities);
        (void)registerTelemetryEntities(entities);
    });
}

}  // namespace zova::AppWiring
