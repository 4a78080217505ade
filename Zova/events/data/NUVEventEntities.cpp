#include "Zova/events/data/NUVEventEntities.hpp"

#include "Platform/store/Model.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

bool registerEventEntities(platform::ManagedObjectModelBuilder& builder) {
    return NUVPersistentStore::registerEntities(builder, NUVPersistentStore::CommonConfig,
                                                {platform::entity<NUVTrainingCourse>()});
}

}  // namespace zova
