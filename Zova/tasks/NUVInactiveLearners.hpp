#pragma once
// Shared devices keep every learner's data after they sign out. Each learner's last sign-in time
// stays in the user defaults ("LastLoggedInTimeStamp-<learner ID>", milliseconds since 1970), and
// the data of learners idle for longer than the server's threshold in days is deleted. The
// deletions belong to the feature libraries above this one; they install deleteLearnersDataHook().

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/Hook.hpp"

namespace zova {

class NUVInactiveLearners {
public:
    static constexpr const char* LastLoggedInKeyPrefix = "LastLoggedInTimeStamp-";
    static constexpr const char* CleanupDurationKey = "INACTIVE_USER_DATA_CLEANUP_DURATION_IN_DAYS";
    static constexpr std::int64_t DayMilliseconds = 86400000;

    using LearnerIDs = std::vector<std::int64_t>;

    NUVInactiveLearners() = delete;

    // Stores the time under the signed-in learner's key; without a learner nothing is stored.
    static void logLearnerLoggedInTimestamp(std::int64_t milliseconds);
    // Whether now is more than the threshold's days after the time; never without a threshold.
    [[nodiscard]] static bool isIdleLearner(std::int64_t lastLoggedIn);
    // Every other learner found idle, in the order of the defaults' keys; a key whose suffix is not
    // a learner ID in decimal as the keys are written ("+12", " 12" or "012" among them) names
    // learner 0. Calls back at once.
    static void idleLearners(const std::function<void(const LearnerIDs& learners)>& callback);
    // Deletes the idle learners' data through the hook. A missing or non-numeric threshold would
    // make everyone idle: the clean-up is skipped and logged.
    static void cleanupInactiveUsers();

    // The threshold in days, when the configuration holds a number.
    [[nodiscard]] static std::optional<std::int64_t> thresholdDays();
    static platform::Hook<void(const LearnerIDs& learners)>& deleteLearnersDataHook();
};

}  // namespace zova
