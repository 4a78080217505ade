#pragma once
// The metrics-event manager, as far as its store goes: the one private context through which
// every NUVEventUserData record is created, fetched and deleted. The context comes straight from
// the store's container, so it exists also before sign-in; its saves are not merged into the main
// context (see NUVPersistentStore).

#include <memory>

#include "Platform/store/LazyContext.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace platform {
class ManagedObjectModelBuilder;
}

namespace zova {

class NUVMetricsEventManager : public NUVPersistentService {
public:
    static NUVMetricsEventManager& sharedInstance();

    // Made on first use from the shared store and kept for the process (property-object-trump).
    [[nodiscard]] std::shared_ptr<platform::ManagedObjectContext> metricsEventObjectContext();
    // Replaces the context (a test gives one of its own store); none makes the next use make one.
    void setMetricsEventObjectContext(std::shared_ptr<platform::ManagedObjectContext> context);

private:
    NUVMetricsEventManager();

    platform::LazyContext metricsEventObjectContext_;
};

// The entities of telemetry (NUVEventUserData), in EventConfig.
[[nodiscard]] bool registerTelemetryEntities(platform::ManagedObjectModelBuilder& builder);

}  // namespace zova
