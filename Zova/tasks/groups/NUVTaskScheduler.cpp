/*
 * Describes fixed groups of tasks and hands them to NUVTaskQSKScheduler, which does the running. A
 * simple group goes through run() as a label, a queue kind and an ordered task list; a composite
 * goes through composite() as two functions that each build their own group when called. A task
 * pairs a factory, which turns a callback into work, with an optional condition. The state lies
 * elsewhere: conditions read the app session and the update throttle, and the launch's
 * localization writes its time back to that throttle.
 */
#include "Zova/tasks/groups/NUVTaskScheduler.hpp"

#include <utility>
#include <vector>

#include "Platform/net/HTTPResponseSerializer.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/tasks/groups/NUVTaskBlocks.hpp"

namespace zova {
namespace {

using Kind = platform::DispatchQueue::Kind;
using Task = NUVTaskQSKScheduler::Task;
using TaskFactory = NUVTaskQSKScheduler::TaskFactory;
using TaskCallback = NUVTaskQSKScheduler::TaskCallback;
using ErrorList = NUVTaskQSKScheduler::ErrorList;
using Group = NUVTaskQSKScheduler::Group;
using Blocks = NUVTaskBlocks;

// Reads the session anew at each call, so the answer follows a mode switch made between two runs.
bool inViewAsMode() { return NUVAppSession::sharedSession().isViewAsMode(); }

// No audience selection counts as staging off: a null pointer gives true, a selection with
// isStagingOn set gives false.
bool stagingOff() {
    auto audiences = NUVAppSession::sharedSession().userSelectedAudiences();
    return !(audiences && audiences->isStagingOn);
}

// Must ask about the same task key that launchLocalization() records; with two different keys a
// finished run would not hold back the next one.
bool localizationDue() { return NUVTaskQSKScheduler::shouldStartUpdateForTask(NUVTaskQSKScheduler::LocalizationUpdateTask); }

// A null condition marks a task that is never left out.
Task always(TaskFactory make) { return {std::move(make), nullptr}; }
// The condition is stored, not called, so it is decided by the scheduler and not while the list is
// written. Being a bare function pointer it can carry no captured state, which is why the
// conditions above read shared objects.
Task when(TaskFactory make, bool (*condition)()) { return {std::move(make), condition}; }

// The launch's profile details: only some of their errors count.
TaskFactory launchProfileDetails() {
    // Wraps the caller's callback rather than the task, so the fetch itself is the same as in the
    // other groups and only its error list changes. The callback is called even when the filter
    // leaves nothing; the group then sees a task that ended without errors.
    return [](TaskCallback callback) {
        return Blocks::profileDetailsCompletion([callback = std::move(callback)](ErrorList errors) {
            callback(NUVTaskScheduler::launchProfileErrors(std::move(errors)));
        });
    };
}

// The launch's localization records its run whether it failed or not, after its errors.
TaskFactory launchLocalization() {
    // Only the launch goes through this wrapper. The other groups use
    // Blocks::localizationCompletion directly, so this code neither throttles them nor records a
    // time for them.
    return [](TaskCallback callback) {
        return Blocks::localizationCompletion([callback = std::move(callback)](ErrorList errors) {
            // The list is moved away here, so nothing below may read it.
            callback(std::move(errors));
            // Sits inside the callback, so a launch that leaves localization out does not push the
            // recorded time forward and the next due moment stays where it was.
            NUVTaskQSKScheduler::updateLastUpdateTaskTimeForTask(NUVTaskQSKScheduler::LocalizationUpdateTask);
        });
    };
}

// The group is built afresh by each caller and taken by value, so runs share no task list. A null
// completion is passed on as it is.
void run(Group group, NUVTaskScheduler::Completion completion) {
    NUVTaskQSKScheduler::executeGroup(group, std::move(completion));
}

// Takes functions instead of finished groups, so the concurrent half's tasks and conditions need
// not be built until that half starts, and can then see what the serial half changed. Default
// arguments are not part of a function pointer's type, so the public group methods fit as they
// are.
void composite(void (*serial)(NUVTaskScheduler::Completion), void (*concurrent)(NUVTaskScheduler::Completion),
               NUVTaskScheduler::Completion completion) {
    NUVTaskQSKScheduler::executeCompositeGroup(serial, concurrent, std::move(completion));
}

}  // namespace

NUVTaskScheduler& NUVTaskScheduler::sharedScheduler() {
    // The constructor is private, so code outside the class cannot make a second scheduler.
    static NUVTaskScheduler shared;
    return shared;
}

// Judges the list as a whole instead of filtering it: one deciding error keeps all the others. Two
// errors with status 502 and 500 both come back, because the second decides; a 502 next to an
// error without a response gives an empty list.
ErrorList NUVTaskScheduler::launchProfileErrors(ErrorList errors) {
    for (const platform::Error& error : errors) {
        // An error without a response cannot decide anything, but it is still returned when
        // another error in the list does.
        const platform::Value* response = error.userInfo.find(platform::HTTPResponseSerializer::FailingResponseKey);
        if (!response) continue;
        // A value that does not parse as a response is passed over like a missing one.
        auto parsed = platform::HTTPURLResponse::fromValue(*response);
        // Returning the by-value parameter moves the list out while error still refers into it, so
        // nothing may use error after this point.
        if (parsed && parsed->statusCode != 502) return errors;
    }
    // Reached for an empty list, and when no error carried a readable response with a status other
    // than 502.
    return {};
}

// Localization runs here without the throttle that the launch applies. The two tasks have no order
// between them, so neither may rely on the other's result.
void NUVTaskScheduler::executeAllCriticalTasksCompletion(Completion completion) {
    run({"nuv.task.critialtask.concurrent.queue", Kind::Concurrent,
         {always(Blocks::configurationCompletion), always(Blocks::localizationCompletion)}},
        std::move(completion));
}

// Both halves are public methods too, so each can also be run alone; a change to a half therefore
// affects direct callers as well as this composite.
void NUVTaskScheduler::executeRequiredTasksCompletion(Completion completion) {
    composite(executeSynchronousRequiredTasksCompletion, executeAsynchronousRequiredTasksCompletion, std::move(completion));
}

// The language switch and view-as serial halves list the same six tasks in the same order under
// other labels. The programs list has no staging condition here, unlike at launch.
void NUVTaskScheduler::executeSynchronousRequiredTasksCompletion(Completion completion) {
    run({"nuv.task.requiredtasks.serial.queue", Kind::Serial,
         {always(Blocks::profileDetailsCompletion), always(Blocks::contentAssetsCompletion),
          always(Blocks::recommendationsCompletion), always(Blocks::fetchCategoriesCompletion),
          always(Blocks::achievementBadgesCompletion), always(Blocks::programsListCompletion)}},
        std::move(completion));
}

// On a concurrent queue the place in the list promises nothing about which task finishes first, so
// a task that needs another's result belongs in the serial half.
void NUVTaskScheduler::executeAsynchronousRequiredTasksCompletion(Completion completion) {
    run({"nuv.task.requiredtasks.concurrent.queue", Kind::Concurrent,
         {always(Blocks::fetchZovaPlusAssetsAndRatingsCompletion), always(Blocks::eventsCompletion),
          always(Blocks::spotlightsCompletion), always(Blocks::achievementsCompletion),
          always(Blocks::leaderboardWithCompletion), always(Blocks::fetchStreaksCompletion),
          always(Blocks::fetchSavedContentsCompletion), always(Blocks::fetchLikedContentsCompletion),
          always(Blocks::registedDeviceListWithCompletion)}},
        std::move(completion));
}

// NUVTaskOperationScheduler has a method of the same name with a longer set of tasks; this one
// runs just these two, so the two are not interchangeable.
void NUVTaskScheduler::executeAllNonCriticalTasksCompletion(Completion completion) {
    run({"nuv.task.noncritical.concurrent.queue", Kind::Concurrent,
         {always(Blocks::feedbackCategoriesCompletion), always(Blocks::uploadCrashReportCompletion)}},
        std::move(completion));
}

void NUVTaskScheduler::executeAppLaunchTasksCompletion(Completion completion) {
    composite(executeSynchronousAppLaunchTasksCompletion, executeAsynchronousAppLaunchTasksCompletion, std::move(completion));
}

// The two conditions are independent. With staging on and view-as mode off, four of the six tasks
// remain: content assets, recommendations, categories and badges. With staging off and view-as
// mode on, all six run, profile details first.
void NUVTaskScheduler::executeSynchronousAppLaunchTasksCompletion(Completion completion) {
    run({"nuv.appLaunch.tasks.serial.queue", Kind::Serial,
         {when(launchProfileDetails(), inViewAsMode), always(Blocks::contentAssetsCompletion),
          always(Blocks::recommendationsCompletion), always(Blocks::fetchCategoriesCompletion),
          always(Blocks::achievementBadgesCompletion), when(Blocks::programsListCompletion, stagingOff)}},
        std::move(completion));
}

// Compared with the concurrent half of the required tasks, this one has no achievementsCompletion
// and adds localization and the feedback categories, ten tasks in all, or nine when localization
// is not due. Keep launchLocalization() and localizationDue together: the first records the time
// that the second tests.
void NUVTaskScheduler::executeAsynchronousAppLaunchTasksCompletion(Completion completion) {
    run({"nuv.appLaunch.tasks.concurrent.queue", Kind::Concurrent,
         {always(Blocks::eventsCompletion), always(Blocks::fetchZovaPlusAssetsAndRatingsCompletion),
          always(Blocks::spotlightsCompletion), always(Blocks::leaderboardWithCompletion),
          always(Blocks::fetchStreaksCompletion), always(Blocks::fetchSavedContentsCompletion),
          always(Blocks::fetchLikedContentsCompletion), when(launchLocalization(), localizationDue),
          always(Blocks::registedDeviceListWithCompletion), always(Blocks::feedbackCategoriesCompletion)}},
        std::move(completion));
}

// All nine tasks share one serial group, with no concurrent half to shorten the run. Categories
// come before content assets here, the reverse of the other serial groups that hold both. Profile
// details are used without the launch's filter, so an error with status 502 does reach this
// completion.
void NUVTaskScheduler::executeAutoUpdateTasksCompletion(Completion completion) {
    run({"nuv.autoUpdate.tasks.serial.queue", Kind::Serial,
         {always(Blocks::profileDetailsCompletion), always(Blocks::fetchCategoriesCompletion),
          always(Blocks::contentAssetsCompletion), always(Blocks::recommendationsCompletion),
          always(Blocks::fetchZovaPlusAssetsAndRatingsCompletion), always(Blocks::spotlightsCompletion),
          always(Blocks::leaderboardWithCompletion), always(Blocks::fetchSavedContentsCompletion),
          always(Blocks::fetchLikedContentsCompletion)}},
        std::move(completion));
}

// A single serial group, so its completion gets the errors of these five tasks alone and no second
// half follows.
void NUVTaskScheduler::executeDiscoverTabRefreshTasksCompletion(Completion completion) {
    run({"nuv.task.discoverrefreshtasks.serial.queue", Kind::Serial,
         {always(Blocks::contentAssetsCompletion), always(Blocks::recommendationsCompletion),
          always(Blocks::spotlightsCompletion), always(Blocks::fetchStreaksCompletion),
          always(Blocks::fetchZovaPlusAssetsAndRatingsCompletion)}},
        std::move(completion));
}

void NUVTaskScheduler::executeforYouTabRefreshTasksCompletion(Completion completion) {
    composite(executeSynchronousForYouRefreshTasksCompletion, executeAsynchronousForYouRefreshTasksCompletion,
              std::move(completion));
}

// Events belong to the serial half here, while the other composites fetch them in the concurrent
// one. With staging on, the programs list is left out and five tasks remain.
void NUVTaskScheduler::executeSynchronousForYouRefreshTasksCompletion(Completion completion) {
    run({"nuv.foryourefresh.tasks.serial.queue", Kind::Serial,
         {always(Blocks::contentAssetsCompletion), always(Blocks::recommendationsCompletion),
          always(Blocks::fetchCategoriesCompletion), always(Blocks::achievementBadgesCompletion),
          always(Blocks::eventsCompletion), when(Blocks::programsListCompletion, stagingOff)}},
        std::move(completion));
}

// Short because events already ran in the serial half; only the streaks and the leaderboard are
// left to run side by side.
void NUVTaskScheduler::executeAsynchronousForYouRefreshTasksCompletion(Completion completion) {
    run({"nuv.foryourefresh.tasks.concurrent.queue", Kind::Concurrent,
         {always(Blocks::fetchStreaksCompletion), always(Blocks::leaderboardWithCompletion)}},
        std::move(completion));
}

// Asks for the programs list whether staging is on or off, unlike the For You refresh whose label
// it shares.
void NUVTaskScheduler::executeSubleveChangeTasksCompletion(Completion completion) {
    run({"nuv.foryourefresh.tasks.serial.queue", Kind::Serial,
         {always(Blocks::contentAssetsCompletion), always(Blocks::recommendationsCompletion),
          always(Blocks::programsListCompletion)}},
        std::move(completion));
}

void NUVTaskScheduler::executeLocationUpdateTasksCompletion(Completion completion) {
    composite(executeSynchronousLocationUpdateTasksCompletion, executeAsynchronousLocationUpdateTasksCompletion,
              std::move(completion));
}

// The store update is acknowledged and the learner's details are fetched before any content.
// Localization is part of the serial half here, ahead of content assets, whereas the other
// composites that run it do so in their concurrent half. It is the plain block, so it runs even if
// the launch fetched localization a moment ago.
void NUVTaskScheduler::executeSynchronousLocationUpdateTasksCompletion(Completion completion) {
    run({"nuv.task.locationupdate.serial.queue", Kind::Serial,
         {always(Blocks::acknowledgeStoreUpdateCompletion), always(Blocks::learnerDetailsCompletion),
          always(Blocks::localizationCompletion), always(Blocks::contentAssetsCompletion),
          always(Blocks::recommendationsCompletion), always(Blocks::fetchCategoriesCompletion),
          always(Blocks::achievementBadgesCompletion), always(Blocks::programsListCompletion)}},
        std::move(completion));
}

// The only concurrent half of a composite that has no streaks fetch; the serial half has none
// either, so a location update leaves streaks alone.
void NUVTaskScheduler::executeAsynchronousLocationUpdateTasksCompletion(Completion completion) {
    run({"nuv.task.locationupdate.concurrent.queue", Kind::Concurrent,
         {always(Blocks::fetchZovaPlusAssetsAndRatingsCompletion), always(Blocks::eventsCompletion),
          always(Blocks::spotlightsCompletion), always(Blocks::achievementsCompletion),
          always(Blocks::leaderboardWithCompletion), always(Blocks::fetchSavedContentsCompletion),
          always(Blocks::fetchLikedContentsCompletion)}},
        std::move(completion));
}

void NUVTaskScheduler::executeClearCacheAndSyncTasksCompletion(Completion completion) {
    composite(executeSynchronousClearCacheAndSyncTasksCompletion, executeAsynchronousClearCacheAndSyncTasksCompletion,
              std::move(completion));
}

// Starts straight at content assets: neither half of this composite fetches profile details.
void NUVTaskScheduler::executeSynchronousClearCacheAndSyncTasksCompletion(Completion completion) {
    run({"nuv.task.clear.cache.serial.queue", Kind::Serial,
         {always(Blocks::contentAssetsCompletion), always(Blocks::recommendationsCompletion),
          always(Blocks::fetchCategoriesCompletion), always(Blocks::achievementBadgesCompletion),
          always(Blocks::programsListCompletion)}},
        std::move(completion));
}

// Localization is fetched unconditionally here, so a sync is not held back by the launch's
// throttle, nor does this group record a time for it.
void NUVTaskScheduler::executeAsynchronousClearCacheAndSyncTasksCompletion(Completion completion) {
    run({"nuv.task.clear.cache.concurrent.queue", Kind::Concurrent,
         {always(Blocks::localizationCompletion), always(Blocks::fetchZovaPlusAssetsAndRatingsCompletion),
          always(Blocks::eventsCompletion), always(Blocks::spotlightsCompletion), always(Blocks::achievementsCompletion),
          always(Blocks::leaderboardWithCompletion), always(Blocks::fetchStreaksCompletion),
          always(Blocks::fetchSavedContentsCompletion), always(Blocks::fetchLikedContentsCompletion)}},
        std::move(completion));
}

void NUVTaskScheduler::executeLanguageSwitchTasksCompletion(Completion completion) {
    composite(executeSynchronousLanguageSwitchTasksCompletion, executeAsynchronousLanguageSwitchTasksCompletion,
              std::move(completion));
}

// Profile details come first, so the content fetches after them start once that task has reported,
// with or without errors.
void NUVTaskScheduler::executeSynchronousLanguageSwitchTasksCompletion(Completion completion) {
    run({"nuv.task.languagechange.serial.queue", Kind::Serial,
         {always(Blocks::profileDetailsCompletion), always(Blocks::contentAssetsCompletion),
          always(Blocks::recommendationsCompletion), always(Blocks::fetchCategoriesCompletion),
          always(Blocks::achievementBadgesCompletion), always(Blocks::programsListCompletion)}},
        std::move(completion));
}

// Neither half of the language switch includes localization; the critical group is one that does.
void NUVTaskScheduler::executeAsynchronousLanguageSwitchTasksCompletion(Completion completion) {
    run({"nuv.task.languagechange.concurrent.queue", Kind::Concurrent,
         {always(Blocks::eventsCompletion), always(Blocks::fetchZovaPlusAssetsAndRatingsCompletion),
          always(Blocks::spotlightsCompletion), always(Blocks::achievementsCompletion),
          always(Blocks::leaderboardWithCompletion), always(Blocks::fetchStreaksCompletion),
          always(Blocks::fetchSavedContentsCompletion), always(Blocks::fetchLikedContentsCompletion)}},
        std::move(completion));
}

void NUVTaskScheduler::executeStagingSwitchTasksCompletion(Completion completion) {
    composite(executeSynchronousStagingSwitchTasksCompletion, executeAsynchronourStagingSwitchTasksCompletion,
              std::move(completion));
}

// The staging condition reads the session when this half is built, so the new setting must be
// stored before the switch is run. After switching staging on, the programs list is left out and
// four tasks run; after switching it off, all five do.
void NUVTaskScheduler::executeSynchronousStagingSwitchTasksCompletion(Completion completion) {
    run({"nuv.task.staging.serial.queue", Kind::Serial,
         {always(Blocks::contentAssetsCompletion), always(Blocks::recommendationsCompletion),
          always(Blocks::fetchCategoriesCompletion), always(Blocks::achievementBadgesCompletion),
          when(Blocks::programsListCompletion, stagingOff)}},
        std::move(completion));
}

// Holds the same eight tasks as the language switch's concurrent half; the different order in the
// list carries no meaning on a concurrent queue.
void NUVTaskScheduler::executeAsynchronourStagingSwitchTasksCompletion(Completion completion) {
    run({"nuv.task.staging.concurrent.queue", Kind::Concurrent,
         {always(Blocks::eventsCompletion), always(Blocks::fetchZovaPlusAssetsAndRatingsCompletion),
          always(Blocks::spotlightsCompletion), always(Blocks::achievementsCompletion),
          always(Blocks::leaderboardWithCompletion), always(Blocks::fetchSavedContentsCompletion),
          always(Blocks::fetchLikedContentsCompletion), always(Blocks::fetchStreaksCompletion)}},
        std::move(completion));
}

void NUVTaskScheduler::executeViewAsSwitchTasksCompletion(Completion completion) {
    composite(executeSynchronousViewAsSwitchTasksCompletion, executeAsynchronousViewAsSwitchTasksCompletion,
              std::move(completion));
}

// The programs list is fetched here regardless of staging, though the launch and the staging
// switch make it depend on that setting.
void NUVTaskScheduler::executeSynchronousViewAsSwitchTasksCompletion(Completion completion) {
    run({"nuv.task.viewas.serial.queue", Kind::Serial,
         {always(Blocks::profileDetailsCompletion), always(Blocks::contentAssetsCompletion),
          always(Blocks::recommendationsCompletion), always(Blocks::fetchCategoriesCompletion),
          always(Blocks::achievementBadgesCompletion), always(Blocks::programsListCompletion)}},
        std::move(completion));
}

// The eight tasks of the language switch's concurrent half, plus localization and the feedback
// categories.
void NUVTaskScheduler::executeAsynchronousViewAsSwitchTasksCompletion(Completion completion) {
    run({"nuv.task.viewas.concurrent.queue", Kind::Concurrent,
         {always(Blocks::localizationCompletion), always(Blocks::eventsCompletion),
          always(Blocks::fetchZovaPlusAssetsAndRatingsCompletion), always(Blocks::spotlightsCompletion),
          always(Blocks::achievementsCompletion), always(Blocks::leaderboardWithCompletion),
          always(Blocks::fetchStreaksCompletion), always(Blocks::fetchSavedContentsCompletion),
          always(Blocks::fetchLikedContentsCompletion), always(Blocks::feedbackCategoriesCompletion)}},
        std::move(completion));
}

void NUVTaskScheduler::executeContentAssetsTaskCompletion(Completion completion) {
    // With a single task the queue kind makes no difference to the order.
    run({"nuv.task.asset.concurrent.queue", Kind::Concurrent, {always(Blocks::contentAssetsCompletion)}},
        std::move(completion));
}

void NUVTaskScheduler::executeCommunicationAssetsTaskCompletion(Completion completion) {
    // The empty list still goes through run(), so the completion arrives by the same route as for
    // the other groups.
    run({"nuv.task.communication.serial.queue", Kind::Serial, {}}, std::move(completion));
}

// Fetches only the leaderboard itself; the peers and rank data of one board come from the detail
// fetch below.
void NUVTaskScheduler::executeLeaderboardFetchWithCompletion(Completion completion) {
    run({"nuv.leaderboard.detail.fetch.tasks.serial.queue", Kind::Serial, {always(Blocks::leaderboardWithCompletion)}},
        std::move(completion));
}

// Runs two tasks for one leaderboard, the peer list first and the rank data second, and reports
// the errors of both in one list. Their arguments must be bound into the factories, because a
// factory receives nothing but the callback.
void NUVTaskScheduler::executeLeaderboardDetailFetchWithID(std::int64_t leaderboardID, std::int64_t audienceID,
                                                           std::optional<std::string> seasonKey, Completion completion) {
    // Both lambdas capture by copy, because the tasks may run after this method has returned and
    // its parameters are gone. Capturing by reference would leave them dangling.
    run({"nuv.leaderboard.detail.fetch.tasks.serial.queue", Kind::Serial,
         {always([=](TaskCallback callback) {
              // The season key may be absent and is passed on as an empty optional.
              return Blocks::peerListForLeaderboard(leaderboardID, audienceID, seasonKey, std::move(callback));
          }),
          always([=](TaskCallback callback) {
              // The rank data is asked for without the season key, so it does not vary with the
              // season chosen for the peer list.
              return Blocks::improveMyRankDataForLeaderboard(leaderboardID, audienceID, std::move(callback));
          })}},
        std::move(completion));
}

}  // namespace zova
