#include "Zova/shell/AppWiring.hpp"

#include <mutex>

#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementController.hpp"
#include "Zova/admin/data/NUVFeedbackNetworkService.hpp"
#include "Zova/api/NUVImageTransformer.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/communications/data/NUVCommunicationOfflineFlush.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnOfflineFlush.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/tasks/NUVOfflineController.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace zova::AppWiring {

void install() {
    static std::once_flag once;
    std::call_once(once, [] {
        NUVOfflineController::installReachabilityHook();
        NUVAchievementController::installAwardsReplyHook();
        NUVMetricsEvent::installContentUsageHook();
        installLearnStoreHooks();
        NUVCommunicationPersistentService::installSweepHook();
        NUVNetworkImageFetcher::installCancelHook();
        NUVImageTransformer::registerTransformer();
        NUVCommunicationOfflineFlush::installOfflineFlushHook();
        NUVLearnOfflineFlush::installOfflineFlushHook();
        NUVFeedbackNetworkService::installOfflineFlushHook();
        // Every feature's entities, before anything opens the store; a refusal is logged by the
        // registration and makes the store's open fail rather than open a part of the model.
        auto& entities = NUVPersistentStore::sharedModelBuilder();
        (void)registerStoreEntities(entities);
        (void)registerTelemetryEntities(entities);
        (void)registerLearnEntities(entities);
        (void)registerCommunicationsEntities(entities);
        (void)registerLeaderboardEntities(entities);
        (void)registerAchievementEntities(entities);
        (void)registerEventEntities(entities);
        (void)registerProgramEntities(entities);
        (void)registerStreakEntities(entities);
        NUVLearnPersistentService::installCompletionHooks();
    });
}

}  // namespace zova::AppWiring
