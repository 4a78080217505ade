/*
 * Adds the three short-video record types to the object model in one call, under the common
 * configuration.
 */
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"

#include "Platform/store/Model.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

bool registerShortVideoEntities(platform::ManagedObjectModelBuilder& builder) {
    // One result covers all three types, and the caller must check it.
    return NUVPersistentStore::registerEntities(builder, NUVPersistentStore::CommonConfig,
                                                {platform::entity<NUVZovaPlusAsset>(), platform::entity<NUVZovaPlusRatings>(),
                                                 platform::entity<NUVZovaPlusUserRatings>()});
}

}  // namespace zova
