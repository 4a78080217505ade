#include "Zova/tasks/NUVInactiveLearners.hpp"

#include <charconv>
#include <string_view>

#include "Platform/runtime/Log.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {
namespace {

// The leading decimal digits of the text, as the platform's integer reading of a string does:
// nothing readable gives 0.
std::int64_t learnerIDFromSuffix(std::string_view suffix) {
    std::int64_t value = 0;
    auto begin = suffix.data();
    (void)std::from_chars(begin, begin + suffix.size(), value);
    return value;
}

std::string lastLoggedInKey(std::int64_t learnerID) {
    return NUVInactiveLearners::LastLoggedInKeyPrefix + std::to_string(learnerID);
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
    // Wide enough for any stored time and threshold.
    __int128 elapsed = static_cast<__int128>(NUVDateAdditions::currentTimeInMilliseconds()) - lastLoggedIn;
    return elapsed > static_cast<__int128>(*days) * DayMilliseconds;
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
