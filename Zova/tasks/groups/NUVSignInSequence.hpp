#pragma once
// The sign-in sequence without screens: the back-end step with the sign-on step's token, the
// learner's sign-in time, the critical group (any error fails the sign-in), the store's sweep,
// the required group, the main screen's start (presentMainScreen: where the app starts its
// services), the inactive-learner clean-up of the house-keeping, and the non-critical group.
// presentMainScreen runs on the required group's queue; the completion runs once, off the main
// thread.

#include <functional>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Zova/tasks/NUVTaskQSKScheduler.hpp"

namespace zova {

class NUVPersistentStore;

class NUVSignInSequence {
public:
    struct Outcome {
        // The back-end step's failure: nothing else ran.
        std::optional<platform::Error> signInError;
        // Non-empty: the sign-in failed and the sequence stopped after this group.
        NUVTaskQSKScheduler::ErrorList criticalErrors;
        NUVTaskQSKScheduler::ErrorList requiredErrors;
        NUVTaskQSKScheduler::ErrorList nonCriticalErrors;
        [[nodiscard]] bool signedIn() const { return !signInError && criticalErrors.empty(); }
    };
    using Completion = std::function<void(Outcome outcome)>;
    using MainScreen = std::function<void()>;

    NUVSignInSequence() = delete;

    // presentMainScreen may be empty.
    static void run(const std::string& token, const std::string& userName, bool isKeyloomLogin, NUVPersistentStore& store,
                    MainScreen presentMainScreen, Completion completion);
};

}  // namespace zova
