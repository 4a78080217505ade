/*
 * Adds the four event entities to the object model in a single call and hands back its result,
 * which the caller must check.
 */
#include "Zova/events/data/NUVEventEntities.hpp"

#include "Platform/store/Model.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

// A new entity type of this library has to join the list to be registered here.
bool registerEventEntities(platform::ManagedObjectModelBuilder& builder) {
    return NUVPersistentStore::registerEntities(
        builder, NUVPersistentStore::CommonConfig,
        {platform::entity<NUVTrainingEvent>(), platform::entity<NUVTrainingSession>(), platform::entity<NUVTrainingCourse>(),
         platform::entity<NUVTrainingEventVenue>()});
}

}  // namespace zova
