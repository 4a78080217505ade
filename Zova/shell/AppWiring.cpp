/*
 * Connects the features at launch, in one body that runs once: it fills hooks, registers layouts
 * and screens, and adds each feature's entities to the store's shared model builder. The lambdas
 * given to hooks here capture nothing; they look up shared objects or call static functions when
 * they run, so those objects need not exist yet at launch. Data passes through them as plain
 * values such as IDs, dictionaries and fact structs, which keeps the feature that calls a hook
 * free of the types of the feature that answers it. The order matters in two places: scenes before
 * screens, and entities before the store opens.
 */
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/learn/ui/LearnScreensRegistration.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/shell/AppWiring.hpp"
#include "Zova/shell/ExternalURLHooks.hpp"
#include "Zova/shell/TaskServiceSlotsWiring.hpp"

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/images/Image.hpp"

#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementController.hpp"
#include "Zova/achievements/data/NUVAchievementHooks.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/achievements/ui/AchievementsRegistration.hpp"
#include "Zova/achievements/ui/NUVNotificationBanner.hpp"
#include "Zova/achievements/ui/NotificationBannerView.hpp"
#include "Zova/admin/data/NUVFeedbackNetworkService.hpp"
#include "Zova/admin/ui/AdminScreensRegistration.hpp"
#include "Zova/achievements/ui/NUVAchievementBannerHost.hpp"
#include "Zova/kit/AppRootActions.hpp"
#include "Zova/alerts/data/AlertsDataSource.hpp"
#include "Zova/api/NUVImageTransformer.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/communications/data/NUVCommunicationDownloadSteps.hpp"
#include "Zova/communications/data/NUVCommunicationOfflineFlush.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/discover/data/DiscoverShortVideoHooks.hpp"
#include "Zova/admin/data/NUVAdminEntities.hpp"
#include "Zova/archive/NUVProfileViewAsSelectionPeristentService.hpp"
#include "Zova/discover/data/DiscoverStoreUpdateHooks.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/discover/tab/DiscoverTabRegistration.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/events/ui/EventsRegistration.hpp"
#include "Zova/events/ui/NUVCourseQSPAvailableView.hpp"
#include "Zova/kit/KitRegistration.hpp"
#include "Zova/kit/NUVDocumentInteractionController.hpp"
#include "Zova/kit/NUVProductAnalytics.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPersistentService.hpp"
#include "Zova/learn/data/NUVAssetScoreNetworkService.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnOfflineFlush.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/signin/ui/SignInRegistration.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/cells/ProgramCellsRegistration.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/profile/ui/ProfileScreensRegistration.hpp"
#include "Zova/search/ui/SearchViewController.hpp"
#include "Zova/shell/NUVAlertBannerController.hpp"
#include "Zova/shell/NUVAppDelegate.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"
#include "Zova/shell/ShellScreens.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/ui/ShortVideoUiRegistration.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/streaks/data/NUVStreaksNetworkService.hpp"
#include "Zova/streaks/ui/StreaksRegistration.hpp"
#include "Zova/tasks/NUVInactiveLearners.hpp"
#include "Zova/tasks/NUVOfflineController.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/web/ui/WebScreensRegistration.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "Zova/upload/data/NUVUploadEntities.hpp"
#include "Zova/upload/data/UploadManager.hpp"
#include "Zova/web/ui/NUVWebContentScreens.hpp"

namespace zova::AppWiring {

void install() {
    // A second thread that calls install during the first call waits until the body has finished,
    // so no caller goes on with half of the hooks in place. If the body throws, the flag stays
    // unset and the next call runs everything again from the top. Nothing called from the body may
    // call install itself, since it would wait for its own end.
    static std::once_flag once;
    std::call_once(once, [] {
        NUVOfflineController::installReachabilityHook();
        installExternalURLHooks();
        NUVAchievementController::installAwardsReplyHook();
        NUVMetricsEvent::installContentUsageHook();
        installLearnStoreHooks();
        NUVCommunicationPersistentService::installSweepHook();
        NUVNetworkImageFetcher::installCancelHook();
        NUVImageTransformer::registerTransformer();
        NUVCommunicationOfflineFlush::installOfflineFlushHook();
        NUVCommunicationDownloadSteps::installDownloadHooks();
        NUVLearnOfflineFlush::installOfflineFlushHook();
        NUVFeedbackNetworkService::installOfflineFlushHook();
        NUVProfileViewAsSelectionPeristentService::installSessionHooks();
        NUVProductAnalytics::installSessionHook();
        AppViewControllerHelpers::install();
        installShortVideoHooks();
        installStoreUpdateHooks();
        installTaskServiceSlots();
        registerKitLayouts();
        NotificationBannerView::registerLayout();
        NUVCourseQSPAvailableView::registerLayout();
        // Before any feature contributes a screen, so that screens loading a scene by name find it.
        NUVStoryboardAdditions::registerScenes();
        // New screen registrations belong from here on, below registerScenes, and above the end of
        // this body, so that they run under the same once flag.
        registerSignInScreens();
        registerProfileScreens();
        registerAdminScreens();
        registerKitSceneScreens();
        registerShellScreens();
        registerWebScreens();
        registerLearnLayouts();
        registerDiscoverTabLayouts();
        installShortVideoScreens();
        registerCollectionsLayouts();
        installCollectionScreenHooks();
        registerProgramCellLayouts();
        registerProgramsLayouts();
        installProgramScreenHooks();
        registerEventsLayouts();
        registerStreaksLayouts();
        registerAchievementsLayouts();
        NUVLearnAssetDetailViewController::installWebContentPagerHook();
        (void)SearchViewController::registerScreen();
        (void)NUVAlertBannerController::registerScreen();
        NUVNotificationBanner::registerLayout();
        // The root controller hosts the award banner once it exists.
        NUVAchievementBannerHost::hostHook().install([] { return std::dynamic_pointer_cast<NUVAchievementBannerHost>(AppRootActions::shared()); });
        // The anchor decides the overload: with a rectangle the menu is presented with it, without
        // one the shorter overload is called. The conditional expression is used just to choose
        // the call, and its result is dropped. The menu is the shared controller, fetched each
        // time the hook runs.
        NUVWebContentScreens::openInMenuHook().install([](const platform::URL& url, const std::optional<platform::Rect>& anchor, const std::shared_ptr<platform::ViewController>& presenter) { auto& menu = NUVDocumentInteractionController::sharedDocumentInteractionController(); anchor ? menu.presentOpenInMenuWithURL(url, *anchor, presenter) : menu.presentOpenInMenuWithURL(url, presenter); });
        // The data source is looked up each time the hook runs, not held from launch. While there
        // is no shared one, the alert is dropped and nothing is kept to raise it later.
        UploadManager::mediaUploadAlertHook().install([] {
            if (auto alerts = AlertsDataSource::shared()) alerts->generateMediaUploadAlert();
        });
        NUVOfflineController::gameResultsFlushHook().install([] { NUVAssetScoreNetworkService::flushPendingGameResult(); });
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
        (void)registerShortVideoEntities(entities);
        (void)registerDiscoverEntities(entities);
        (void)registerUploadEntities(entities);
        (void)registerAdminEntities(entities);
        NUVLearnPersistentService::installCompletionHooks();
        // The achievements engine's completion marks of the learn store, the improve-my-rank lists
        // and its badge alerts.
        NUVAchievementHooks::collectionsCompletedHook().install(
            [](const std::vector<std::int64_t>& ids) { NUVLearnPersistentService::markGuidedLearningCompleted(ids); });
        // The IDs are passed on as they come, an empty list included; any filtering is left to the
        // learn store.
        NUVAchievementHooks::coursesCompletedHook().install(
            [](const std::vector<std::int64_t>& ids) { NUVLearnPersistentService::markCoursesCompleted(ids); });
        // Both IDs have the same integer type, so a swapped pair would still compile and mark the
        // wrong course. The course comes first and the event second, in the hook as in the
        // function it calls; keep the two in step.
        NUVAchievementHooks::eventCourseCompletedHook().install([](std::int64_t courseID, std::int64_t eventID) {
            NUVTrainingEventsPersistentService::markCourseCompletedWithCourseId(courseID, eventID);
        });
        // Three integers of one type again: recommendation, task, program. The program comes last
        // although it names the widest scope, so check the order against the hook's declaration
        // before changing either side.
        NUVAchievementHooks::taskCompletedHook().install(
            [](std::int64_t recommendationID, std::int64_t taskID, std::int64_t programID) {
                NUVProgramPersistenceService::markTaskCompletedWithRecommendationID(recommendationID, taskID, programID);
            });
        // The same pattern one level deeper, with four integers: recommendation, level, sublevel,
        // program. The sublevel follows its level, and the program stays last as in the task hook
        // above.
        NUVAchievementHooks::sublevelCompletedHook().install(
            [](std::int64_t recommendationID, std::int64_t levelID, std::int64_t sublevelID, std::int64_t programID) {
                NUVProgramPersistenceService::markSublevelCompletedWithRecommendationID(recommendationID, levelID,
                                                                                       sublevelID, programID);
            });
        // The hook carries just the award's dictionary, so there is no completion to hand on and
        // null goes in its place. Nothing returns to the achievements engine through this lambda.
        NUVAchievementHooks::improveMyRankHook().install([](const platform::Dictionary& award) {
            NUVLeaderboardPersistentService::processAccessCompletionForImproveMyRanking(award, nullptr);
        });
        AlertsDataSource::installBadgeAlertsHook();
        // A streak award refreshes the weekly streak (with the incomplete-week check) or the boost.
        NUVAchievementHooks::weeklyStreakHook().install([](NUVAchievementHooks::Done done) {
            // The callback copies done because it may run after this lambda has returned. Both of
            // its arguments are ignored, so done is reached whether the fetch brought a streak or
            // failed; a caller that waits for it is not left hanging by an error. The true asks
            // for the incomplete-week check.
            NUVStreaksNetworkService::fetchWeeklyStreakWithShouldCheckIncomplete(
                true, [done](const auto&, const auto&) { callIfGiven(done); });
        });
        NUVAchievementHooks::boostTopicHook().install([](NUVAchievementHooks::Done done) {
            // As with the weekly streak, done is copied into the callback and the reply's two
            // arguments are ignored, so a failed request also leads to done.
            NUVStreaksNetworkService::requestBoostOfTheWeek([done](const auto&, const auto&) { callIfGiven(done); });
        });
        // The inactive learners' data, in every feature that keeps some per learner.
        NUVInactiveLearners::deleteLearnersDataHook().install([](const std::vector<std::int64_t>& learners) {
            // The five deletions get empty completions, so nobody is told when one ends or whether
            // it worked. Do not rely on their order, nor on the data being gone when the hook
            // returns. A feature that starts to keep data per learner has to add its call here, or
            // that data stays behind when the learner is removed.
            NUVCommunicationPersistentService::deleteAllCommunicationsForLearners(learners, [] {});
            NUVLearnPersistentService::deleteAllAssetsForLearners(learners, [] {});
            NUVLearnPersistentService::deleteAllGuidedLearningsForLearners(learners, [] {});
            NUVAchievementPersistentService::deleteAllAchievementsBadgesForLearners(learners, [] {});
            NUVAchievementPersistentService::deleteAllHistoryLogForLearners(learners, [] {});
        });
        // The learn store's badge lookups read the learner's program tasks, which stand above it.
        NUVLearnPersistentService::courseBadgeIDsHook().install(&NUVTrainingCourse::badgeIDsOfLearner);
        // Copies what the badge lookups need out of the program tasks into plain structs, so the
        // learn store never handles a program entity. The fetch runs in the context the caller
        // passes in, and the list returned holds facts instead of the fetched tasks.
        NUVLearnPersistentService::programTasksHook().install(
            [](std::int64_t learnerID, const NUVLearnPersistentService::Context& context) {
                std::vector<NUVLearnPersistentService::ProgramTaskBadges> tasks;
                // Limited to the tasks of the one learner, since the store can hold tasks of
                // several learners side by side.
                auto found = context->fetch<NUVProgramTask>(
                    platform::Fetch<NUVProgramTask>(NUVProgramTask::learnerIDKey == learnerID));
                // A failed fetch gives the same empty list as a learner without tasks, so the
                // caller cannot tell the two apart.
                if (!found) return tasks;
                // One struct per task, in the order of the fetch. For example, a task with the
                // badge array [7, 9], no completed value and an empty entities array gives
                // badgeIDs of 7 and 9, completed false and hasEntities false. No task is skipped,
                // not even one without badges.
                for (const auto& task : *found) {
                    NUVLearnPersistentService::ProgramTaskBadges facts;
                    // A missing value and a value that is not an array both leave badgeIDs as the
                    // struct starts it. The array is copied, so it does not depend on the task
                    // afterwards.
                    if (auto badges = task->badgeIDs(); badges && badges->array()) facts.badgeIDs = *badges->array();
                    // A task whose completion was never stored counts as not completed.
                    facts.completed = task->completed().value_or(false);
                    facts.startDate = task->startDate();
                    facts.endDate = task->endDate();
                    auto entities = task->entities();
                    // True just for an array with at least one element; a missing value, a value
                    // of another type and an empty array all count as no entities.
                    facts.hasEntities = entities && entities->array() && !entities->array()->empty();
                    // A task outside any section keeps the struct's initial sectionID.
                    if (auto section = task->section()) facts.sectionID = section->sectionID();
                    tasks.push_back(std::move(facts));
                }
                return tasks;
            });
        // A page's "Report issue": the root's report form, which keeps its own signed-in and
        // already-shown checks.
        NUVWebContentScreens::feedbackHook().install([](std::shared_ptr<platform::Image> image,
                                                        std::optional<std::int64_t> assetID,
                                                        std::optional<std::int64_t> principalAssetID) {
            // The delegate and its root controller are looked up for each report, as neither has
            // to exist when the hook is installed. If one of them is missing, the report is
            // dropped without a message. The image is moved on, since this lambda has no further
            // use for it.
            auto delegate = NUVAppDelegate::sharedDelegate();
            if (auto root = delegate ? delegate->rootViewController() : nullptr)
                root->sendFeedbackWithScreenImage(std::move(image), assetID, principalAssetID);
        });
    });
}

}  // namespace zova::AppWiring
