/*
 * Adds the NUVRecentViewAs entity to the model builder under the store's CommonConfig and returns
 * the store's answer to the caller unchanged.
 */
#include "Zova/admin/data/NUVAdminEntities.hpp"

#include "Platform/store/Model.hpp"
#include "Zova/admin/data/NUVRecentViewAs.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

bool registerAdminEntities(platform::ManagedObjectModelBuilder& builder) {
    return NUVPersistentStore::registerEntities(builder, NUVPersistentStore::CommonConfig,
                                                {platform::entity<NUVRecentViewAs>()});
}

}  // namespace zova
