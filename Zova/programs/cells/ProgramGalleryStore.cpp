/*
 * Puts the entity groups the program galleries need into one fresh model and returns a new store
 * built on it, owned by the caller.
 */
#include "Zova/programs/cells/ProgramGalleryStore.hpp"

#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace zova {

std::unique_ptr<NUVPersistentStore> makeProgramGalleryStore() {
    auto builder = NUVPersistentStore::newModelBuilder();
    (void)registerStoreEntities(builder);
    (void)registerTelemetryEntities(builder);
    (void)registerLearnEntities(builder);
    (void)registerProgramEntities(builder);
    (void)registerStreakEntities(builder);
    (void)registerAchievementEntities(builder);
    // The builder must have every group by now, since the store is made from it here.
    return std::make_unique<NUVPersistentStore>(builder);
}

}  // namespace zova
