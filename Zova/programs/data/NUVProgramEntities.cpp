/*
 * Adds the program record types to the persistent store's model under its common configuration, so
 * that they are declared together in one call.
 */
#include "Zova/programs/data/NUVProgramEntities.hpp"

#include "Platform/store/Model.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramCollection.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramLevelJourney.hpp"
#include "Zova/programs/data/NUVProgramLevelSection.hpp"
#include "Zova/programs/data/NUVProgramSectionExpandStatus.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

// Passes on the result of registerEntities, so the caller must check it. A new program entity has
// to be added to this list as well as defined in its own header. The shared base
// NUVProgramCollection is listed too, although no record of it alone is made.
bool registerProgramEntities(platform::ManagedObjectModelBuilder& builder) {
    return NUVPersistentStore::registerEntities(
        builder, NUVPersistentStore::CommonConfig,
        {platform::entity<NUVProgramCollection>(), platform::entity<NUVProgram>(), platform::entity<NUVProgramTask>(),
         platform::entity<NUVProgramSublevel>(), platform::entity<NUVProgramLevel>(),
         platform::entity<NUVProgramLevelSection>(), platform::entity<NUVProgramHistory>(),
         platform::entity<NUVProgramLevelJourney>(), platform::entity<NUVProgramSectionExpandStatus>()});
}

}  // namespace zova
