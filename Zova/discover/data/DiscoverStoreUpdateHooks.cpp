/*
 * Installs the hook through which the store-location handler asks for the self-service request
 * status, passing both of its callbacks on to the Discover network service.
 */
#include "Zova/discover/data/DiscoverStoreUpdateHooks.hpp"

#include <utility>

#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/profile/data/StoreLocationUpdateHandler.hpp"

namespace zova {

void installStoreUpdateHooks() {
    StoreLocationUpdateHandler::requestStatusHook().install(
        [](std::function<bool()> wanted, std::function<void(bool)> completion) {
            NUVDiscoverNetworkService::fetchSelfServiceRequestStatus(std::move(wanted), std::move(completion));
        });
}

}  // namespace zova
