/*
 * Turns asynchronous service calls into blocking tasks. Making a task sends nothing; when its
 * block runs, it creates a shared TaskRun, starts the call with callbacks bound to that run,
 * sleeps on the run's semaphore and passes the collected errors to the task's callback.
 * waitingTask holds this pattern, and the helpers after it adapt it to the shapes of the services'
 * callbacks: a success and failure pair, one optional error, or a list. Localization and streaks
 * spell the pattern out themselves: the first can end without a request, the second waits for
 * several calls.
 */
#include "Zova/tasks/groups/NUVTaskBlocks.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "Platform/net/HTTPResponseSerializer.hpp"
#include "Platform/runtime/DispatchGroup.hpp"
#include "Platform/runtime/DispatchSemaphore.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/achievements/data/NUVAchievementsNetworkService.hpp"
#include "Zova/api/NUVConfigNetworkService.hpp"
#include "Zova/api/NUVFAQNetworkService.hpp"
#include "Zova/api/NUVLearnerDetailsNetworkService.hpp"
#include "Zova/api/NUVLocalizationNetworkService.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/communications/data/NUVCommunicationNetworkService.hpp"
#include "Zova/events/data/NUVTrainingEventsNetworksService.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardNetworkService.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/signin/NUVLoginHandler.hpp"
#include "Zova/streaks/data/NUVStreaksNetworkService.hpp"
#include "Zova/tasks/groups/NUVTaskServiceSlots.hpp"
#include "Zova/telemetry/crash/NUVCrashReportGenerator.hpp"

namespace zova {
namespace {

using ErrorList = NUVTaskBlocks::ErrorList;
using Callback = NUVTaskBlocks::Callback;
using OptionalError = std::optional<platform::Error>;

// One run of a task: its errors (callbacks on several queues may capture at once) and the signal
// the running thread waits on. Captures always come before the signal.
class TaskRun {
public:
    void capture(const OptionalError& error) {
        std::lock_guard lock(mutex_);
        NUVTaskBlocks::captureError(errors_, error);
    }
    void finish() { signal_.signal(); }
    void fail(const OptionalError& error) {
        capture(error);
        finish();
    }
    // The semaphore counts, so a report that arrives before the wait is not lost: the signal
    // raises it from 0 to 1 and the wait returns at once. The list is moved out, so a run gives
    // its errors only once.
    ErrorList waitForErrors() {
        signal_.wait();
        std::lock_guard lock(mutex_);
        return std::move(errors_);
    }
    // The usual pair of callbacks: success only signals, failure captures then signals.
    std::function<void()> onSuccess(const std::shared_ptr<TaskRun>& self) {
        // The closure owns a share of the run, so the run stays alive for as long as the service
        // keeps the callback.
        return [self] { self->finish(); };
    }
    std::function<void(const platform::Error&)> onFailure(const std::shared_ptr<TaskRun>& self) {
        return [self](const platform::Error& error) { self->fail(error); };
    }
    // One callback with an error beside its result.
    std::function<void(const OptionalError&)> onCompletion(const std::shared_ptr<TaskRun>& self) {
        // fail also serves success here: an absent error adds nothing to the list, and the signal
        // still releases the waiting thread.
        return [self](const OptionalError& error) { self->fail(error); };
    }

private:
    std::mutex mutex_;
    ErrorList errors_;
    platform::DispatchSemaphore signal_{0};
};

using Start = std::function<void(const std::shared_ptr<TaskRun>& run)>;

// A task that starts the call, waits for its report and hands the errors on.
platform::Block waitingTask(Callback callback, Start start) {
    return [callback = std::move(callback), start = std::move(start)] {
        // Made inside the block, so each execution starts with an empty list and a semaphore at
        // zero.
        auto run = std::make_shared<TaskRun>();
        start(run);
        ErrorList errors = run->waitForErrors();
        if (callback) callback(std::move(errors));
    };
}

// The call must use exactly one of its two callbacks, once; if it used neither, the thread would
// wait for good.
platform::Block successFailureTask(Callback callback,
                                   std::function<void(std::function<void()>, std::function<void(const platform::Error&)>)> call) {
    return waitingTask(std::move(callback), [call = std::move(call)](const std::shared_ptr<TaskRun>& run) {
        call(run->onSuccess(run), run->onFailure(run));
    });
}

// Whether the slot is installed is tested when the task is made, but the slot is called only when
// the task runs. It is held by reference, so it has to outlive the task.
platform::Block slotTask(NUVTaskServiceSlots::SuccessFailureCall& slot, Callback callback) {
    if (!slot.isInstalled()) return nullptr;
    return successFailureTask(std::move(callback), [&slot](auto success, auto failure) { slot(success, failure); });
}

// capture false: whatever the call reports, the list stays empty.
platform::Block slotTask(NUVTaskServiceSlots::CompletionCall& slot, Callback callback, bool capture = true) {
    if (!slot.isInstalled()) return nullptr;
    return waitingTask(std::move(callback), [&slot, capture](const std::shared_ptr<TaskRun>& run) {
        // Dropping the error must not drop the signal: with capture false an error becomes
        // nullopt, fail adds nothing, and the thread is still released.
        slot([run, capture](const OptionalError& error) { run->fail(capture ? error : std::nullopt); });
    });
}

// The leaderboard service hands back its own list (or none).
platform::Block leaderboardTask(Callback callback,
                                std::function<void(NUVLeaderboardNetworkService::ErrorsCompletion)> call) {
    return waitingTask(std::move(callback), [call = std::move(call)](const std::shared_ptr<TaskRun>& run) {
        call([run](const std::optional<NUVLeaderboardNetworkService::Errors>& errors) {
            // The whole list is captured before the single signal: a list of two gives two
            // entries, while no list or an empty one gives none, which counts as success.
            if (errors)
                for (const auto& error : *errors) run->capture(error);
            run->finish();
        });
    });
}

}  // namespace

// Takes no lock of its own; TaskRun::capture holds the run's mutex around it, and another caller
// sharing a list between threads must do the same.
void NUVTaskBlocks::captureError(ErrorList& errors, const std::optional<platform::Error>& error) {
    if (error) errors.push_back(*error);
}

platform::Block NUVTaskBlocks::learnerDetailsCompletion(Callback callback) {
    return waitingTask(std::move(callback), [](const std::shared_ptr<TaskRun>& run) {
        // The session is read when the task runs, not when it is made, so the request uses the
        // details current at that moment. Without details, or without a token in them, it goes out
        // with an empty token.
        auto details = NUVAppSession::sharedSession().learnerDetails();
        std::string token = details && details->pdToken ? *details->pdToken : std::string();
        bool accountSignIn = details && details->isKeyloomLogin;
        // The failure callback passes the error through failureError first, because capturing an
        // absent one would leave the list empty and make the failure look like a success.
        NUVLearnerDetailsNetworkService::fetchLearnerDetails(
            token, accountSignIn, NUVAppSession::sharedSession().userName(), run->onSuccess(run),
            [run](const OptionalError& error) { run->fail(NUVLoginHandler::failureError(error)); });
    });
}

platform::Block NUVTaskBlocks::profileDetailsCompletion(Callback callback) {
    // The service function already takes a success and a failure callback, so it is passed as it
    // stands; other tasks built this way differ only in that function.
    return successFailureTask(std::move(callback), &NUVLearnerDetailsNetworkService::fetchLearnerProfileDetailsSuccess);
}

platform::Block NUVTaskBlocks::configurationCompletion(Callback callback) {
    return successFailureTask(std::move(callback), &NUVConfigNetworkService::fetchConfigurationSuccess);
}

platform::Block NUVTaskBlocks::localizationCompletion(Callback callback) {
    return [callback = std::move(callback)] {
        auto details = NUVAppSession::sharedSession().learnerDetails();
        std::vector<std::string> codes = details ? details->availableLocaleCodes() : std::vector<std::string>();
        // Without a request nothing would ever signal a wait, so the callback gets its one error
        // directly and the block returns before a run is made.
        if (codes.empty()) {
            if (callback) callback({NUVErrorAdditions::errorWithCode(NoLocalesErrorCode, std::string(NoLocalesMessage))});
            return;
        }
        auto run = std::make_shared<TaskRun>();
        NUVLocalizationNetworkService::fetchLocalizationForLocales(
            codes,
            [run](const platform::Dictionary& strings) {
                // An empty reply is neither saved nor treated as an error: the localizer is not
                // cleared and the task reports success.
                if (!strings.empty()) {
                    platform::Error saveError("", 0);
                    // saveError is read only when the save returns false. After a successful save
                    // the clearing is queued on the main queue and nothing waits for it, so the
                    // task may call back before the localizer has been cleared.
                    if (NUVLocalizationPersistentService::saveLocalization(strings, &saveError)) {
                        // The root controller's tab titles would be refreshed here too; the
                        // headless app has none.
                        platform::DispatchQueue::main()->async([] { NUVLocalization::sharedLocalizer().clear(); });
                    } else {
                        run->capture(saveError);
                    }
                }
                // Reached whether there was nothing to save, the save worked or it failed, and
                // only after the capture, so the waiting thread finds a save error in the list.
                run->finish();
            },
            run->onFailure(run));
        ErrorList errors = run->waitForErrors();
        if (callback) callback(std::move(errors));
    };
}

platform::Block NUVTaskBlocks::contentAssetsCompletion(Callback callback) {
    return successFailureTask(std::move(callback), &NUVLearnNetworkService::fetchAssetsSuccess);
}

platform::Block NUVTaskBlocks::recommendationsCompletion(Callback callback) {
    return slotTask(NUVTaskServiceSlots::fetchRecommendations(), std::move(callback));
}

platform::Block NUVTaskBlocks::fetchZovaPlusAssetsAndRatingsCompletion(Callback callback) {
    return slotTask(NUVTaskServiceSlots::fetchZovaPlusAssetsAndRatings(), std::move(callback));
}

platform::Block NUVTaskBlocks::spotlightsCompletion(Callback callback) {
    return slotTask(NUVTaskServiceSlots::fetchSpotlights(), std::move(callback));
}

platform::Block NUVTaskBlocks::fetchCategoriesCompletion(Callback callback) {
    return slotTask(NUVTaskServiceSlots::fetchCategories(), std::move(callback));
}

platform::Block NUVTaskBlocks::fetchSavedContentsCompletion(Callback callback) {
    return slotTask(NUVTaskServiceSlots::fetchSavedContent(), std::move(callback));
}

platform::Block NUVTaskBlocks::fetchLikedContentsCompletion(Callback callback) {
    return slotTask(NUVTaskServiceSlots::fetchLikedContent(), std::move(callback));
}

platform::Block NUVTaskBlocks::acknowledgeStoreUpdateCompletion(Callback callback) {
    return slotTask(NUVTaskServiceSlots::acknowledgeReceiptForStoreUpdate(), std::move(callback), false);
}

platform::Block NUVTaskBlocks::registedDeviceListWithCompletion(Callback callback) {
    return slotTask(NUVTaskServiceSlots::registeredDeviceList(), std::move(callback), false);
}

platform::Block NUVTaskBlocks::fetchStreaksCompletion(Callback callback) {
    return [callback = std::move(callback)] {
        auto run = std::make_shared<TaskRun>();
        // The group counts the three chains, so the thread waits on it before it turns to the run.
        // Each enter comes before its call: if a callback arrived first, its leave would have no
        // enter to match.
        auto calls = platform::DispatchGroup::create();
        // Capture comes before leave, because the last leave ends the wait and the list is
        // collected soon after. Each chain must call this exactly once to balance its enter.
        auto finishCall = [run, calls](const OptionalError& error) {
            run->capture(error);
            calls->leave();
        };
        calls->enter();
        // One enter covers both requests of this chain: the group is left when the boost of the
        // week has reported, or straight after the topics if that slot is empty. The second
        // request starts even if the topics failed.
        NUVStreaksNetworkService::fetchBoostTopicsWithCompletion(
            [finishCall](const std::optional<NUVBoostTopic::Topics>&, const OptionalError&) {
                auto& boostOfTheWeek = NUVTaskServiceSlots::fetchBoostTopicOfTheWeek();
                if (boostOfTheWeek.isInstalled())
                    boostOfTheWeek(finishCall);
                else
                    finishCall(std::nullopt);
            });
        calls->enter();
        NUVStreaksNetworkService::fetchStreakLevelsWithCompletion(finishCall);
        calls->enter();
        // An installed slot takes the place of the service call. Otherwise the fetched streak is
        // ignored here and just its error is passed on; either way one finishCall balances the
        // enter above.
        auto& checkingIncomplete = NUVTaskServiceSlots::fetchWeeklyStreakCheckingIncomplete();
        if (checkingIncomplete.isInstalled())
            checkingIncomplete(finishCall);
        else
            NUVStreaksNetworkService::fetchWeeklyStreak(
                [finishCall](const std::shared_ptr<NUVWeeklyStreak>&, const OptionalError& error) { finishCall(error); });
        // Returns after the third leave. By then the list holds between zero and three errors, in
        // the order the chains reported them.
        calls->wait();
        // Posted whether or not a call failed, and queued without waiting, so the task's callback
        // may run before the observers are told.
        platform::DispatchQueue::main()->async(
            [] { platform::NotificationCenter::defaultCenter().post(StreaksFetchedNotification); });
        // The captures are all done by now, so this signal just lets waitForErrors return at once
        // with the list.
        run->finish();
        ErrorList errors = run->waitForErrors();
        if (callback) callback(std::move(errors));
    };
}

platform::Block NUVTaskBlocks::eventsCompletion(Callback callback) {
    return waitingTask(std::move(callback), [](const std::shared_ptr<TaskRun>& run) {
        NUVTrainingEventsNetworksService::fetchEventsDetailsWithOlderThan(-1, 0, [run](const OptionalError& error) {
            // The retry code is turned into no error, yet the signal is still given, so the task
            // ends with an empty list. Other errors pass through unchanged.
            run->fail(error && error->code == NUVTrainingEventsNetworksService::RetryCode ? std::nullopt : error);
        });
    });
}

platform::Block NUVTaskBlocks::programsListCompletion(Callback callback) {
    return waitingTask(std::move(callback), [](const std::shared_ptr<TaskRun>& run) {
        // The service reports through a single callback, so onCompletion fits: no error gives an
        // empty list, an error gives one entry.
        NUVProgramsNetworkService::fetchProgramsListWithProgramID(-1, -1, run->onCompletion(run));
    });
}

platform::Block NUVTaskBlocks::achievementsCompletion(Callback callback) {
    return successFailureTask(std::move(callback), &NUVAchievementsNetworkService::fetchLearnerXP);
}

platform::Block NUVTaskBlocks::achievementBadgesCompletion(Callback callback) {
    return successFailureTask(std::move(callback), &NUVAchievementsNetworkService::fetchAllAchievementBadgesSuccess);
}

platform::Block NUVTaskBlocks::leaderboardWithCompletion(Callback callback) {
    return leaderboardTask(std::move(callback), &NUVLeaderboardNetworkService::fetchLeaderboards);
}

platform::Block NUVTaskBlocks::peerListForLeaderboard(std::int64_t leaderboardID, std::int64_t audienceID,
                                                      std::optional<std::string> seasonKey, Callback callback) {
    // The arguments are copied into the closure because the task runs after this factory has
    // returned.
    return leaderboardTask(std::move(callback), [leaderboardID, audienceID, seasonKey](auto completion) {
        NUVLeaderboardNetworkService::fetchPeerListForLeaderboard(leaderboardID, audienceID, seasonKey, completion);
    });
}

platform::Block NUVTaskBlocks::improveMyRankDataForLeaderboard(std::int64_t leaderboardID, std::int64_t audienceID,
                                                               Callback callback) {
    return leaderboardTask(std::move(callback), [leaderboardID, audienceID](auto completion) {
        NUVLeaderboardNetworkService::fetchImproveMyRankDataForLeaderboard(leaderboardID, audienceID, completion);
    });
}

platform::Block NUVTaskBlocks::feedbackCategoriesCompletion(Callback callback) {
    return slotTask(NUVTaskServiceSlots::fetchFeedbackCategories(), std::move(callback));
}

platform::Block NUVTaskBlocks::uploadCrashReportCompletion(Callback callback) {
    return successFailureTask(std::move(callback), &NUVCrashReportGenerator::uploadByCollectingCrashReportSuccess);
}

platform::Block NUVTaskBlocks::communicationAssetsCompletion(Callback callback) {
    // waitingTask calls this wrapper in place of the caller's callback once its wait is over. The
    // wrapper itself is never empty, so the notification is posted even when the caller gave no
    // callback.
    auto posting = [callback = std::move(callback)](ErrorList errors) {
        platform::NotificationCenter::defaultCenter().post(CommunicationAssetsEndRefreshNotification);
        if (callback) callback(std::move(errors));
    };
    return waitingTask(std::move(posting), [](const std::shared_ptr<TaskRun>& run) {
        NUVCommunicationNetworkService::fetchCommunicationsOlderThan(-1, 0, run->onSuccess(run), run->onFailure(run));
    });
}

platform::Block NUVTaskBlocks::faqCompletion(Callback callback) {
    return successFailureTask(std::move(callback), &NUVFAQNetworkService::fetchFAQForCurrentUserSuccess);
}

platform::Block NUVTaskBlocks::achievementHistoryLogCompletion(Callback callback) {
    return successFailureTask(std::move(callback), &NUVAchievementsNetworkService::fetchAchievementsHistoryLogSuccess);
}

}  // namespace zova
