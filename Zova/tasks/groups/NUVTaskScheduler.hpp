#pragma once
// The task groups the app runs: sign-in (critical, required, non-critical), launch, the refreshes,
// the mode switches, and the leaderboard screens' fetches. Each group is fixed: its queue labels,
// its tasks in order, and the conditions (read when a half is built) that leave a task out. A
// composite group runs its serial half, then its concurrent half; its completion gets the serial
// half's errors first. Completions run on the run's queue, never on the main thread; a cancelled
// run completes with NUVNetworkService::cancellationError() among its errors.
//
// Screens reach the groups through the shared object (sharedScheduler().executeAppLaunchTasksCompletion(...));
// it holds nothing, so its calls are the class operations. A group runs whole also without a completion.
//
// Labels only name queues: the sub-level change group reuses the For You serial label and both
// leaderboard groups share one; every run still has its own queue.

#include <cstdint>
#include <optional>
#include <string>

#include "Zova/tasks/NUVTaskQSKScheduler.hpp"

namespace zova {

class NUVTaskScheduler {
public:
    using Completion = NUVTaskQSKScheduler::Completion;
    using Group = NUVTaskQSKScheduler::Group;

    // Made once, on first use, also when first asked for from several threads.
    static NUVTaskScheduler& sharedScheduler();
    NUVTaskScheduler(const NUVTaskScheduler&) = delete;
    NUVTaskScheduler& operator=(const NUVTaskScheduler&) = delete;

    // Configuration and localization side by side.
    static void executeAllCriticalTasksCompletion(Completion completion = nullptr);
    static void executeRequiredTasksCompletion(Completion completion = nullptr);
    static void executeSynchronousRequiredTasksCompletion(Completion completion = nullptr);
    static void executeAsynchronousRequiredTasksCompletion(Completion completion = nullptr);
    static void executeAllNonCriticalTasksCompletion(Completion completion = nullptr);
    // Profile details only in view-as mode (their errors only when one carries a response other
    // than 502), the programs list only with staging off, localization at most every two hours
    // (the throttle recorded whether it failed or not).
    static void executeAppLaunchTasksCompletion(Completion completion = nullptr);
    static void executeSynchronousAppLaunchTasksCompletion(Completion completion = nullptr);
    static void executeAsynchronousAppLaunchTasksCompletion(Completion completion = nullptr);
    static void executeAutoUpdateTasksCompletion(Completion completion = nullptr);
    static void executeDiscoverTabRefreshTasksCompletion(Completion completion = nullptr);
    static void executeforYouTabRefreshTasksCompletion(Completion completion = nullptr);
    static void executeSynchronousForYouRefreshTasksCompletion(Completion completion = nullptr);
    static void executeAsynchronousForYouRefreshTasksCompletion(Completion completion = nullptr);
    static void executeSubleveChangeTasksCompletion(Completion completion = nullptr);
    static void executeLocationUpdateTasksCompletion(Completion completion = nullptr);
    static void executeSynchronousLocationUpdateTasksCompletion(Completion completion = nullptr);
    static void executeAsynchronousLocationUpdateTasksCompletion(Completion completion = nullptr);
    static void executeClearCacheAndSyncTasksCompletion(Completion completion = nullptr);
    static void executeSynchronousClearCacheAndSyncTasksCompletion(Completion completion = nullptr);
    static void executeAsynchronousClearCacheAndSyncTasksCompletion(Completion completion = nullptr);
    static void executeLanguageSwitchTasksCompletion(Completion completion = nullptr);
    static void executeSynchronousLanguageSwitchTasksCompletion(Completion completion = nullptr);
    static void executeAsynchronousLanguageSwitchTasksCompletion(Completion completion = nullptr);
    static void executeStagingSwitchTasksCompletion(Completion completion = nullptr);
    static void executeSynchronousStagingSwitchTasksCompletion(Completion completion = nullptr);
    static void executeAsynchronourStagingSwitchTasksCompletion(Completion completion = nullptr);
    static void executeViewAsSwitchTasksCompletion(Completion completion = nullptr);
    static void executeSynchronousViewAsSwitchTasksCompletion(Completion completion = nullptr);
    static void executeAsynchronousViewAsSwitchTasksCompletion(Completion completion = nullptr);
    static void executeContentAssetsTaskCompletion(Completion completion = nullptr);
    // No task: completes at once with an empty list, on its own queue.
    static void executeCommunicationAssetsTaskCompletion(Completion completion = nullptr);
    static void executeLeaderboardFetchWithCompletion(Completion completion = nullptr);
    static void executeLeaderboardDetailFetchWithID(std::int64_t leaderboardID, std::int64_t audienceID,
                                                    std::optional<std::string> seasonKey, Completion completion = nullptr);

    // The app launch's profile-details errors that reach its list: all of them once one carries
    // an HTTP response whose status is not 502, else none.
    [[nodiscard]] static NUVTaskQSKScheduler::ErrorList launchProfileErrors(NUVTaskQSKScheduler::ErrorList errors);

private:
    NUVTaskScheduler() = default;
};

}  // namespace zova
