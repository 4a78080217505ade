/*
 * Registers the four Discover record types with the shared object model under the common
 * configuration, and returns the result of that registration for the caller to check.
 */
#include "Zova/discover/data/NUVDiscoverEntities.hpp"

#include "Platform/store/Model.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/discover/data/NUVUserContentState.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

bool registerDiscoverEntities(platform::ManagedObjectModelBuilder& builder) {
    return NUVPersistentStore::registerEntities(
        builder, NUVPersistentStore::CommonConfig,
        {platform::entity<NUVSpotlight>(), platform::entity<NUVSavedContent>(), platform::entity<NUVLikedContent>(),
         platform::entity<NUVRecentlyViewed>()});
}

}  // namespace zova
