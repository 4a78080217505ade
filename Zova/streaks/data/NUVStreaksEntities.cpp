/*
 * Hands the record types of the streaks library to the object model builder in one call, all under
 * the same store configuration.
 */
#include "Zova/streaks/data/NUVStreaksEntities.hpp"

#include "Platform/store/Model.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVMonthlyStreak.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "Zova/streaks/data/NUVWeeklyStreak.hpp"

namespace zova {

bool registerStreakEntities(platform::ManagedObjectModelBuilder& builder) {
    // The registration result is returned unchanged, and a new streak record type has to join this
    // list.
    return NUVPersistentStore::registerEntities(builder, NUVPersistentStore::CommonConfig,
                                                {platform::entity<NUVMonthlyStreak>(), platform::entity<NUVStreakLevel>(), platform::entity<NUVWeeklyStreak>(),
                                                 platform::entity<NUVBoost>(), platform::entity<NUVBoostTopic>()});
}

}  // namespace zova
