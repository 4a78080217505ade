#pragma once
// The metrics-event manager, as far as its store goes: the one private context through which
// every NUVEventUserData record is created, fetched and deleted. The context comes straight from
// the store's container, so it exists also before sign-in.

#include <memory>

#include "Platform/store/LazyContext.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

class NUVMetricsEventManager : public NUVPersistentService {
public:
    static NUVMetricsEventManager& sharedInstance();

    // Made on first use and kept for the process (property-object-trump policy).
    std::shared_ptr<platform::ManagedObjectContext> metricsEventObjectContext();

private:
    NUVMetricsEventManager();

    platform::LazyContext metricsEventObjectContext_;
};

}  // namespace zova
