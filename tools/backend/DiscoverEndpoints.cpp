#include "tools/backend/DiscoverEndpoints.hpp"

#include <mutex>

#include "Platform/foundation/Text.hpp"
#include "tools/backend/EndpointReplies.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zova::backend {
namespace {

std::string discoverRoute(const char* path) { return std::string("/NUVService/") + path; }

// Whether the list holds an entry of that ID and type, under the list's own key names.
bool isListed(const platform::Value& list, const char* IDKey, const char* typeKey, std::int64_t ID, const std::string& type) {
    if (const platform::Array* entries = list.array())
        for (const platform::Value& entry : *entries)
            if (entry[IDKey].integerValue() == ID && platform::Text::lowercased(entry[typeKey].textValue().value_or("")) ==
                                                         platform::Text::lowercased(type))
                return true;
    return false;
}

}  // namespace

struct DiscoverEndpoints::State {
    mutable std::mutex mutex;
    platform::Dictionary discover;
    platform::Dictionary shortVideos;
    platform::Value ratings;
    std::int64_t sublevelChangeTime = 0;
};

DiscoverEndpoints::DiscoverEndpoints(const std::string& dataDirectory) : state_(std::make_shared<State>()) {
    state_->discover = replies::readDataObject(dataDirectory, "discover.json");
    state_->shortVideos = replies::readDataObject(dataDirectory, "shortvideos.json");
    state_->ratings = state_->shortVideos["ratings"];
    state_->sublevelChangeTime = state_->discover["sublevelChangeTime"].integerValue().value_or(0);
}

void DiscoverEndpoints::setShortVideoRatings(platform::Value ratings) const {
    std::lock_guard lock(state_->mutex);
    state_->ratings = std::move(ratings);
}

void DiscoverEndpoints::setSublevelChangeTime(std::int64_t time) const {
    std::lock_guard lock(state_->mutex);
    state_->sublevelChangeTime = time;
}

void DiscoverEndpoints::install(LocalBackend& backend, const std::string& authToken) const {
    auto signedIn = [authToken](const RecordedRequest& request) { return request.header("Auth-Token") == authToken; };
    const platform::Dictionary& data = state_->discover;
    auto serve = [&](const char* path, platform::Value body) {
        backend.setHandler("GET", discoverRoute(path), [signedIn, body = replies::onThisServer(replies::json(body), backend.baseURL())](
                                                           const RecordedRequest& request) {
            return signedIn(request) ? BackendReply::json(body) : replies::unauthorized();
        });
    };
    serve("spotlights", platform::Dictionary{{"spotlights", data["spotlights"]}});
    serve("misc/categories", data["categories"]);
    serve("misc/saved/content", platform::Dictionary{{"savedContent", data["savedContent"]}});
    serve("misc/liked/content", platform::Dictionary{{"entities", data["likedContent"]}});
    serve("misc/recent/viewed", data["recentlyViewed"]);
    serve("zovaplus", platform::Dictionary{{"assets", state_->shortVideos["assets"]}});

    backend.setHandler("GET", discoverRoute("zovaplus/ratings"), [signedIn, state = state_](const RecordedRequest& request) {
        if (!signedIn(request)) return replies::unauthorized();
        std::lock_guard lock(state->mutex);
        if (!state->ratings.dictionary()) return replies::failure("NOT_ACCEPTABLE", 406);
        return replies::object(state->ratings);
    });
    backend.setHandler("GET", discoverRoute("program/sublevel/update/time"), [signedIn, state = state_](const RecordedRequest& request) {
        if (!signedIn(request)) return replies::unauthorized();
        std::lock_guard lock(state->mutex);
        return replies::object(platform::Dictionary{{"sublevelChangeTime", state->sublevelChangeTime}});
    });
    backend.setHandler("POST", discoverRoute("misc/userEntityData"),
                       [signedIn, saved = data["savedContent"], liked = data["likedContent"]](const RecordedRequest& request) {
                           if (!signedIn(request)) return replies::unauthorized();
                           auto body = replies::objectBody(request);
                           const platform::Array* asked = body ? (*body)["entities"].array() : nullptr;
                           if (!asked) return replies::badRequest();
                           platform::Array entities;
                           for (const platform::Value& entity : *asked) {
                               auto ID = entity["entityId"].integerValue();
                               auto type = entity["entityType"].textValue();
                               if (!ID || !type) return replies::badRequest();
                               entities.push_back(platform::Dictionary{
                                   {"entityId", *ID},
                                   {"entityType", *type},
                                   {"isSaved", isListed(saved, "assetId", "sourceType", *ID, *type)},
                                   {"isLiked", isListed(liked, "entityId", "entityType", *ID, *type)},
                               });
                           }
                           return replies::object(platform::Dictionary{{"entities", std::move(entities)}});
                       });
    backend.setHandler("POST", discoverRoute("misc/tokenize/texts"), [signedIn](const RecordedRequest& request) {
        if (!signedIn(request)) return replies::unauthorized();
        auto body = replies::objectBody(request);
        const std::string* text = body ? (*body)["searchText"].text() : nullptr;
        if (!text) return replies::badRequest();
        platform::Array tokens;
        for (const std::string& word : platform::Text::words(*text)) tokens.push_back(platform::Text::lowercased(word));
        return replies::object(tokens);
    });

    const platform::Value videos = data["videos"];
    backend.setHandler("GET", std::string(VideoFolder) + "*", [videos](const RecordedRequest& request) {
        const platform::Value* video = videos.find(request.path.substr(std::string(VideoFolder).size()));
        if (!video || !video->text()) return BackendReply::text("<html><body>Not found</body></html>", "text/html", 404);
        return BackendReply::text(*video->text(), "video/mp4");
    });
}

}  // namespace zova::backend
