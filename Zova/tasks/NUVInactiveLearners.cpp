#include "Zova/tasks/NUVInactiveLearners.hpp"

#include <charconv>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/runtime/Log.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {
namespace {

// The learner whose key has this suffix: the key is written with the ID in decimal, so only that
// text names the learner. Any other ("+12", " 12", "012", "12a") is no number of a learner and
// gives 0.
std::int64_t learnerIDFromSuffix(std::string_view suffix) {
    std::int64_t value = 0;
    (void)std::from_chars(suffix.data(), suffix.data() + suffix.size(), value);
    return std::to_string(value) == suffix ? value : 0;
}

std::string lastLoggedInKey(std::int64_t learnerID) {
    return NUVInactiveLearners::LastLoggedInKeyPrefix + std::to_string(learnerID);
}

// Whether later - earlier > days whole days, exactly for any 64-bit times and threshold: each time
// is split into whole days and the milliseconds after them, so nothing overflows.
bool moreThanDaysApart(std::int64_t later, std::int64_t earlier, std::int64_t days) {
    constexpr std::int64_t Day = NUVInactiveLearners::DayMilliseconds;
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
    if (rest < 0) {
        --wholeDays;
        rest += Day;
    }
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
    const std::string ownKey = signedIn ? lastLoggedInKey(*signedIn) : std::string();
    const std::string_view prefix = LastLoggedInKeyPrefix;
    for (const auto& [key, value] : platform::UserDefaults::standard().dictionaryRepresentation()) {
        if (!key.starts_with(prefix) || key == ownKey) continue;
        auto time = NUVJSONFields::integerOrDecimalTextOf(value);
        if (time && isIdleLearner(*time)) idle.push_back(learnerIDFromSuffix(std::string_view(key).substr(prefix.size())));
    }
    if (callback) callback(idle);
}

void NUVInactiveLearners::cleanupInactiveUsers() {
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
