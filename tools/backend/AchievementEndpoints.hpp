#pragma once
// The demo tenant's achievement and leaderboard routes, answered from data/achievements.json for
// requests with the learner's auth token (others get 401): "/NUVService/achievements" (the points
// and levels under "learnerAchievements"), "/xp", "/badges" (the definitions, their images on the
// content host), "/learnerachievements", "/history?limit=&olderThan=" (the history newest first,
// page by page); "/NUVService/leaderboard/list", "/peers/{lb}/{aud}" (with "?range=" a season's
// peers), "/improve/{lb}/{aud}", "/unreadcount", "/partNumber/{pn}" and "/details/{pn,pn}" (the
// game-score details of the part numbers it knows; an unknown one gets 404).

#include <string>

#include "Platform/foundation/Value.hpp"

namespace zova::backend {

class LocalBackend;

class AchievementEndpoints {
public:
    // Text in the file replaced by the server's base URL.
    static constexpr const char* BaseURLPlaceholder = "{{BASE_URL}}";

    // The file's text; throws std::runtime_error when it is not a JSON object.
    explicit AchievementEndpoints(const std::string& json);
    void install(LocalBackend& backend, const std::string& authToken) const;

private:
    std::string json_;
};

}  // namespace zova::backend
