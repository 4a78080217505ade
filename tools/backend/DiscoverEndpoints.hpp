#pragma once
// The demo tenant's Discover routes under "/NUVService/", from data/discover.json: spotlights,
// the learner's categories (a list), saved, liked and recently viewed content, the entity data
// of the entities a page asks for ({"entities": [{"entityId", "entityType"}]}: whether each is
// saved and liked), the sublevel change time and search tokens ({"searchText"}: its lower-case
// words). The short-video feed and its ratings come from data/shortvideos.json; ratings set to
// null are answered 406, the back end's "no ratings". The videos of "videos" are served on
// "/videos/<name>" to anyone, as a content host does (an empty text: 200 without a body); other
// names get 404. PUT "/NUVService/assets/favorite" changes the saved list that the saved-content
// reply answers ({"favoritePairs": [...], "unfavoritePairs": [...]}) until the routes are installed
// again. Only requests with the learner's auth token reach the "/NUVService/" routes,
// others get 401; a body of the wrong shape gets 400.

#include <memory>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace zova::backend {

class LocalBackend;

class DiscoverEndpoints {
public:
    static constexpr const char* VideoFolder = "/videos/";

    // Throws std::runtime_error when either file is missing or not a JSON object.
    explicit DiscoverEndpoints(const std::string& dataDirectory);

    void install(LocalBackend& backend, const std::string& authToken) const;

    // The ratings reply from now on; null: none (406).
    void setShortVideoRatings(platform::Value ratings) const;
    // The sublevel change time from now on.
    void setSublevelChangeTime(std::int64_t time) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace zova::backend
