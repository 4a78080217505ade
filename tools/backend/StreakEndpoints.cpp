/*
 * Answers the streak routes from one shared state that is filled from a JSON object and then
 * changed by posts and setters. The constructor splits that object into the kept boost, the kept
 * weekly streak and the raw data. Installing turns the two fixed lists into ready reply bodies,
 * while the boost and weekly handlers read the kept records under the mutex at each request. The
 * handlers hold the state by shared pointer, so a setter called after installing still changes
 * what they answer.
 */
#include "tools/backend/StreakEndpoints.hpp"

#include <mutex>
#include <stdexcept>
#include <utility>

#include "Platform/foundation/Calendar.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/Clock.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zova::backend {
namespace {

std::string streakJSON(const platform::Value& value) { return platform::JSON::write(value).value_or("{}"); }

BackendReply streakFailure(const char* code, int status) {
    return BackendReply::json(streakJSON(platform::Dictionary{{"errorCode", code}}), status);
}

// An unreadable file and text that is not JSON both end up as an empty value, so they raise the
// same exception as JSON whose top level is a list or a number.
platform::Dictionary readStreakData(const std::string& dataDirectory) {
    std::string path = dataDirectory + "/streaks.json";
    auto bytes = platform::readFile(path);
    auto value = bytes ? platform::JSON::parse(std::string(bytes->begin(), bytes->end())) : std::nullopt;
    if (!value || !value->dictionary()) throw std::runtime_error("demo tenant: " + path + " is not a JSON object");
    return *value->dictionary();
}

// The record as the server numbers it: the week of today when the record has none.
platform::Value inCurrentWeek(platform::Value record) {
    // The record is taken by value, so the week is written into a copy and the kept record stays
    // without one. A record read in two different weeks therefore gets two different numbers. A
    // value that is not an object comes back unchanged, and a week already present is never
    // overwritten.
    platform::Dictionary* fields = record.dictionary();
    if (fields && !fields->contains("weekOfTheYear"))
        fields->set("weekOfTheYear", platform::Calendar(platform::Calendar::Identifier::Gregorian)
                                         .component(platform::Calendar::Unit::WeekOfYear, platform::Clock::shared().now()));
    return record;
}

// Gives nothing both for a body that does not parse and for JSON that is not an object, so callers
// need a single test before looking at members.
std::optional<platform::Dictionary> objectBody(const RecordedRequest& request) {
    auto body = platform::JSON::parse(request.body);
    if (!body || !body->dictionary()) return std::nullopt;
    return *body->dictionary();
}

}  // namespace

// The mutex guards the two kept records and the list of posts, which handlers and accessors both
// touch. The data member is written only during construction, which is why installing reads it
// without the lock.
struct StreakEndpoints::State {
    mutable std::mutex mutex;
    platform::Dictionary data;
    platform::Value boost;
    platform::Value weeklyStreak;
    std::vector<platform::Dictionary> postedBoosts;
};

// The file is read before the delegated constructor runs, so a bad file throws before any state
// exists.
StreakEndpoints::StreakEndpoints(const std::string& dataDirectory) : StreakEndpoints(readStreakData(dataDirectory)) {}

StreakEndpoints::StreakEndpoints(platform::Dictionary data) : state_(std::make_shared<State>()) {
    // Both records are taken out before the dictionary is moved into the state; after the move,
    // the parameter can no longer be relied on to hold them.
    state_->boost = data["boost"];
    state_->weeklyStreak = data["weeklyStreak"];
    state_->data = std::move(data);
}

void StreakEndpoints::install(LocalBackend& backend, const std::string& authToken) const {
    auto signedIn = [authToken](const RecordedRequest& request) {
        return authToken.empty() || request.header("Auth-Token") == authToken;
    };
    // Each list is serialized once here and its handler captures the finished text, so these two
    // routes need no lock and are not affected by the setters.
    for (auto [path, member] : {std::pair{BoostTopicsPath, "boostTopics"}, std::pair{LevelsPath, "streakLevels"}}) {
        std::string body = streakJSON(platform::Dictionary{{member, state_->data[member]}});
        backend.setHandler("GET", path, [signedIn, body](const RecordedRequest& request) {
            return signedIn(request) ? BackendReply::json(body) : streakFailure("UNAUTHORIZED", 401);
        });
    }
    backend.setHandler("GET", BoostPath, [signedIn, state = state_](const RecordedRequest& request) {
        if (!signedIn(request)) return streakFailure("UNAUTHORIZED", 401);
        std::lock_guard lock(state->mutex);
        // Anything that is not an object counts as no boost, whether it came from the data or from
        // setBoost.
        if (!state->boost.dictionary()) {
            BackendReply none;
            none.status = 204;
            return none;
        }
        return BackendReply::json(streakJSON(inCurrentWeek(state->boost)));
    });
    backend.setHandler("POST", BoostPath, [signedIn, state = state_](const RecordedRequest& request) {
        if (!signedIn(request)) return streakFailure("UNAUTHORIZED", 401);
        auto body = objectBody(request);
        // The body is checked before the lock is taken and before anything is stored, so a refused
        // post leaves the kept boost and the list of posts as they were.
        if (!body || (*body)["docType"] != platform::Value("BOOST_STREAK")) return streakFailure("BAD_REQUEST", 400);
        std::lock_guard lock(state->mutex);
        // The list and the kept boost change under one lock, so a reader never sees a post in one
        // and not in the other. setBoost replaces only the kept boost and adds nothing to this
        // list.
        state->postedBoosts.push_back(*body);
        state->boost = *body;
        return BackendReply::json("{}");
    });
    backend.setHandler("GET", WeeklyPath, [signedIn, state = state_](const RecordedRequest& request) {
        if (!signedIn(request)) return streakFailure("UNAUTHORIZED", 401);
        std::lock_guard lock(state->mutex);
        if (!state->weeklyStreak.dictionary()) {
            BackendReply none;
            none.status = 204;
            return none;
        }
        return BackendReply::json(streakJSON(inCurrentWeek(state->weeklyStreak)));
    });
    backend.setHandler("POST", WeeklyPath, [signedIn, state = state_](const RecordedRequest& request) {
        if (!signedIn(request)) return streakFailure("UNAUTHORIZED", 401);
        auto body = objectBody(request);
        if (!body || (*body)["docType"] != platform::Value("WEEKLY_STREAK")) return streakFailure("BAD_REQUEST", 400);
        std::lock_guard lock(state->mutex);
        state->weeklyStreak = *body;
        // Echoes the record as stored, without adding a week. A post without "weekOfTheYear" is
        // answered without it, while a later GET of the same record includes it.
        return BackendReply::json(streakJSON(state->weeklyStreak));
    });
}

platform::Value StreakEndpoints::boost() const {
    std::lock_guard lock(state_->mutex);
    return state_->boost;
}

// It can be const because only the state behind the pointer changes. Unlike a post, the value is
// stored without a look at its "docType".
void StreakEndpoints::setBoost(platform::Value boost) const {
    std::lock_guard lock(state_->mutex);
    state_->boost = std::move(boost);
}

std::vector<platform::Dictionary> StreakEndpoints::postedBoosts() const {
    std::lock_guard lock(state_->mutex);
    return state_->postedBoosts;
}

void StreakEndpoints::setWeeklyStreak(platform::Value streak) const {
    std::lock_guard lock(state_->mutex);
    state_->weeklyStreak = std::move(streak);
}

}  // namespace zova::backend
