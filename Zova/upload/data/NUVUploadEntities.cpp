/*
 * Adds the link and task entities to the builder in one registration call and passes its result
 * back unchanged, so the caller learns of a failure.
 */
#include "Zova/upload/data/NUVUploadEntities.hpp"

#include "Platform/store/Model.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/upload/data/NUVUploadLink.hpp"
#include "Zova/upload/data/NUVUploadTask.hpp"

namespace zova {

bool registerUploadEntities(platform::ManagedObjectModelBuilder& builder) {
    return NUVPersistentStore::registerEntities(builder, NUVPersistentStore::CommonConfig,
                                                {platform::entity<NUVUploadLink>(), platform::entity<NUVUploadTask>()});
}

}  // namespace zova
