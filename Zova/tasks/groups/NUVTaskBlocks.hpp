#pragma once
// Each server area's fetch as one task a group runs: the task calls the area's service, blocks
// its thread until the service has reported, then calls back once, on that thread, with the
// errors it met (empty on success). The services store what they receive; only the localization
// task saves what it fetched itself. No task retries or gives up early: every service reports
// exactly once, a cancelled run with NUVNetworkService::cancellationError() like any failure.
//
// A task must never run on the main thread (services may answer there). A factory whose service
// call is an empty slot (NUVTaskServiceSlots) makes no task: the group leaves it out.

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Zova/tasks/NUVTaskQSKScheduler.hpp"

namespace zova {

class NUVTaskBlocks {
public:
    using ErrorList = NUVTaskQSKScheduler::ErrorList;
    using Callback = NUVTaskQSKScheduler::TaskCallback;
    using Task = platform::Block;

    static constexpr std::int64_t NoLocalesErrorCode = -1;
    static constexpr const char* NoLocalesMessage = "Available localizations is zero";
    static constexpr const char* StreaksFetchedNotification = "StreaksFetchedNotification";
    static constexpr const char* CommunicationAssetsEndRefreshNotification = "CommunicationAssetsEndRefreshNotification";

    NUVTaskBlocks() = delete;

    // Appends the error when there is one.
    static void captureError(ErrorList& errors, const std::optional<platform::Error>& error);

    // Re-signs in with the session's sign-on token; a failure without an error object is an app
    // error, never a silent success.
    static Task learnerDetailsCompletion(Callback callback);
    static Task profileDetailsCompletion(Callback callback);
    static Task configurationCompletion(Callback callback);
    // The learner's available locales, saved; without any: one error, no request.
    static Task localizationCompletion(Callback callback);
    static Task contentAssetsCompletion(Callback callback);
    static Task recommendationsCompletion(Callback callback);
    static Task fetchZovaPlusAssetsAndRatingsCompletion(Callback callback);
    static Task spotlightsCompletion(Callback callback);
    static Task fetchCategoriesCompletion(Callback callback);
    static Task fetchSavedContentsCompletion(Callback callback);
    static Task fetchLikedContentsCompletion(Callback callback);
    // Never report errors.
    static Task acknowledgeStoreUpdateCompletion(Callback callback);
    static Task registedDeviceListWithCompletion(Callback callback);
    // Three chains at once (boost topics then the boost of the week, the levels, the weekly
    // streak); the topics' own error is never reported. Posts StreaksFetchedNotification on main.
    static Task fetchStreaksCompletion(Callback callback);
    // The events service answers an empty reply with 204 and retries by itself: not an error here.
    static Task eventsCompletion(Callback callback);
    static Task programsListCompletion(Callback callback);
    // The learner's points and level.
    static Task achievementsCompletion(Callback callback);
    static Task achievementBadgesCompletion(Callback callback);
    static Task leaderboardWithCompletion(Callback callback);
    static Task peerListForLeaderboard(std::int64_t leaderboardID, std::int64_t audienceID,
                                       std::optional<std::string> seasonKey, Callback callback);
    static Task improveMyRankDataForLeaderboard(std::int64_t leaderboardID, std::int64_t audienceID, Callback callback);
    static Task feedbackCategoriesCompletion(Callback callback);
    static Task uploadCrashReportCompletion(Callback callback);
    // Posts CommunicationAssetsEndRefreshNotification on its own thread before calling back, also
    // after a failure.
    static Task communicationAssetsCompletion(Callback callback);
    static Task faqCompletion(Callback callback);
    static Task achievementHistoryLogCompletion(Callback callback);
};

}  // namespace zova
