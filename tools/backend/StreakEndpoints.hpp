#pragma once
// The demo tenant's streak routes under "/NUVService/streaks/", from data/streaks.json: the boost
// topics ("boostTopics") and streak levels ("streakLevels") as lists, the learner's weekly streak
// ("weeklyStreak") and knowledge boost ("boost"; null: none yet, answered 204 without a body). A
// POST of a boost or a weekly streak replaces the kept one, as the server keeps what the app
// creates; the weekly POST is answered with what it keeps. A kept record without
// "weekOfTheYear" is given the Gregorian week of the request's day. Only requests with the
// learner's auth token are taken (an empty token: any); others get 401.

#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace zova::backend {

class LocalBackend;

class StreakEndpoints {
public:
    static constexpr const char* BoostPath = "/NUVService/streaks/boost";
    static constexpr const char* BoostTopicsPath = "/NUVService/streaks/boostTopics";
    static constexpr const char* LevelsPath = "/NUVService/streaks/levels";
    static constexpr const char* WeeklyPath = "/NUVService/streaks/weekly";

    // Throws std::runtime_error when data/streaks.json is missing or not a JSON object.
    explicit StreakEndpoints(const std::string& dataDirectory);
    // The same members as the file's.
    explicit StreakEndpoints(platform::Dictionary data);

    void install(LocalBackend& backend, const std::string& authToken) const;

    // The kept boost (null when there is none) and every boost body posted, in order.
    platform::Value boost() const;
    void setBoost(platform::Value boost) const;
    std::vector<platform::Dictionary> postedBoosts() const;
    void setWeeklyStreak(platform::Value streak) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace zova::backend
