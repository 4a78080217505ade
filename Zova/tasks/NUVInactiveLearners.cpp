/*
 * Keeps one sign-in time per learner in the user defaults and finds the learners whose time lies
 * further back than the configured number of days. A sign-in writes the time under a key made of
 * the prefix and the learner's ID. A clean-up reads those keys back, compares their times with the
 * clock, and passes the resulting IDs to the deletion hook, leaving out the learner who is signed
 * in. The configuration is read anew for each comparison, so no threshold is held here.
 */
#include "Zova/tasks/NUVInactiveLearners.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "Platform/runtime/Log.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {
namespace {

std::string lastLoggedInKey(std::int64_t learnerID) {
    return NUVInactiveLearners::LastLoggedInKeyPrefix + std::to_string(learnerID);
}

// Whether later - earlier > days whole days, exactly for any 64-bit times and threshold: each time
// is split into whole days and the milliseconds after them, so nothing overflows.
bool moreThanDaysApart(std::int64_t later, std::int64_t earlier, std::int64_t days) {
    constexpr std::int64_t Day = NUVInactiveLearners::DayMilliseconds;
    // Rounds towards the earlier day, because C++ division rounds towards zero: -1 ms first gives
    // day 0 and rest -1, which becomes day -1 and rest 86399999.
    auto split = [](std::int64_t milliseconds) {
        std::int64_t whole = milliseconds / Day, rest = milliseconds % Day;
        if (rest < 0) {
            --whole;
            rest += Day;
        }
        return std::pair{whole, rest};
    };
    auto [laterDays, laterRest] = split(later);
    auto [earlierDays, earlierRest] = split(earlier);
    // Apart by wholeDays days and rest milliseconds, 0 <= rest < one day.
    std::int64_t wholeDays = laterDays - earlierDays, rest = laterRest - earlierRest;
    // Borrows a day when the later time falls earlier in its day. Day 10 at 0 ms against day 3 at
    // 1 ms gives 7 and -1, then 6 days and 86399999 ms, so a threshold of 7 is not passed.
    if (rest < 0) {
        --wholeDays;
        rest += Day;
    }
    // Exactly the threshold's days apart is not yet more; one millisecond beyond it is.
    return wholeDays > days || (wholeDays == days && rest > 0);
}

}  // namespace

platform::Hook<void(const NUVInactiveLearners::LearnerIDs&)>& NUVInactiveLearners::deleteLearnersDataHook() {
    static platform::Hook<void(const LearnerIDs&)> hook;
    return hook;
}

std::optional<std::int64_t> NUVInactiveLearners::thresholdDays() {
    auto value = NUVConfiguration::sharedConfiguration().valueForKey(CleanupDurationKey);
    if (!value) return std::nullopt;
    return NUVJSONFields::integerOrDecimalTextOf(*value);
}

void NUVInactiveLearners::logLearnerLoggedInTimestamp(std::int64_t milliseconds) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) return;
    auto& defaults = platform::UserDefaults::standard();
    // The write to storage is tried once the value has been set, and a failure of either step is
    // logged without being passed to the caller.
    if (!defaults.set(lastLoggedInKey(*learnerID), milliseconds) || !defaults.synchronize())
        platform::Log::error("tasks", "The learner's sign-in time could not be stored");
}

bool NUVInactiveLearners::isIdleLearner(std::int64_t lastLoggedIn) {
    auto days = thresholdDays();
    if (!days) return false;
    return moreThanDaysApart(NUVDateAdditions::currentTimeInMilliseconds(), lastLoggedIn, *days);
}

void NUVInactiveLearners::idleLearners(const std::function<void(const LearnerIDs&)>& callback) {
    LearnerIDs idle;
    auto signedIn = NUVAppSession::sharedSession().learnerID();
    // The signed-in learner's key is built once and skipped below, so whoever is using the device
    // is not reported, however old their stored time is.
    const std::string ownKey = signedIn ? lastLoggedInKey(*signedIn) : std::string();
    const std::string_view prefix = LastLoggedInKeyPrefix;
    for (const auto& [key, value] : platform::UserDefaults::standard().dictionaryRepresentation()) {
        if (!key.starts_with(prefix) || key == ownKey) continue;
        // A stored value that does not read as a number gives no time, and its learner is left
        // alone.
        auto time = NUVJSONFields::integerOrDecimalTextOf(value);
        // The rest of the key read as an integer, the way a text-to-integer reader takes it.
        if (time && isIdleLearner(*time))
            idle.push_back(NUVStringAdditions::leadingInteger(std::string_view(key).substr(prefix.size())));
    }
    if (callback) callback(idle);
}

void NUVInactiveLearners::cleanupInactiveUsers() {
    // Asked here as well so that a missing threshold gets logged; isIdleLearner() would quietly
    // answer false for each learner.
    if (!thresholdDays()) {
        platform::Log::error("tasks", std::string("No inactive learner clean-up: ") + CleanupDurationKey +
                                         " is missing or not a number");
        return;
    }
    idleLearners([](const LearnerIDs& learners) {
        if (!learners.empty()) deleteLearnersDataHook()(learners);
    });
}

}  // namespace zova
