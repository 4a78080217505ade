/*
 * Chains the sign-in steps through nested callbacks: each completion starts the next step, so run
 * can return while the work is still going on. One shared Outcome travels along the chain and
 * collects the errors, and finish hands it over at whichever step ends the chain. Only a back-end
 * error or a critical error ends it early; required errors are just recorded.
 */
#include "Zova/tasks/groups/NUVSignInSequence.hpp"

#include <memory>
#include <utility>

#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/signin/NUVLoginHandler.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/tasks/NUVInactiveLearners.hpp"
#include "Zova/tasks/groups/NUVTaskScheduler.hpp"

namespace zova {

// The store is captured by reference, so the caller must keep it alive until its sweep is over.
void NUVSignInSequence::run(const std::string& token, const std::string& userName, bool isKeyloomLogin,
                            NUVPersistentStore& store, MainScreen presentMainScreen, Completion completion) {
    auto outcome = std::make_shared<Outcome>();
    // Each path calls this once and as its last step, because the outcome is moved from here.
    auto finish = [outcome, completion = std::move(completion)] {
        if (completion) completion(std::move(*outcome));
    };
    // The time the sign-in started, stored once the learner is known.
    const std::int64_t startedAt = NUVDateAdditions::currentTimeInMilliseconds();
    auto& handler = NUVLoginHandler::handlerInstance();
    handler.initToken(token, userName);
    handler.performLoginWithAttempts(1, isKeyloomLogin, [outcome, finish, startedAt, &store,
                                                         presentMainScreen = std::move(presentMainScreen)](
                                                            const std::optional<platform::Error>& error) {
        if (error) {
            outcome->signInError = error;
            finish();
            return;
        }
        // Logged before the critical group starts, so the time stays recorded even when that group
        // then fails the sign-in.
        NUVInactiveLearners::logLearnerLoggedInTimestamp(startedAt);
        NUVTaskScheduler::executeAllCriticalTasksCompletion([outcome, finish, &store, presentMainScreen](
                                                                NUVTaskQSKScheduler::ErrorList critical) {
            outcome->criticalErrors = std::move(critical);
            // One critical error is enough: the sweep, the main screen and the later groups are
            // skipped, and both later lists stay empty.
            if (!outcome->criticalErrors.empty()) {
                finish();
                return;
            }
            store.checkForCorruptedDataCompletionHander([outcome, finish, presentMainScreen] {
                NUVTaskScheduler::executeRequiredTasksCompletion([outcome, finish, presentMainScreen](
                                                                     NUVTaskQSKScheduler::ErrorList required) {
                    outcome->requiredErrors = std::move(required);
                    if (presentMainScreen) presentMainScreen();
                    NUVInactiveLearners::cleanupInactiveUsers();
                    NUVTaskScheduler::executeAllNonCriticalTasksCompletion(
                        [outcome, finish](NUVTaskQSKScheduler::ErrorList nonCritical) {
                            outcome->nonCriticalErrors = std::move(nonCritical);
                            finish();
                        });
                });
            });
        });
    });
}

}  // namespace zova
