/*
 * Serves the signed-in learner's discovery routes from two JSON documents read once at
 * construction. Install registers handlers of two kinds: fixed replies turned into text at that
 * moment, and live ones that read or change the shared state under its mutex for each request. The
 * favourites call rewrites the saved list, which the saved-content and entity-data routes then
 * report, while the setters change what the ratings and sublevel-time routes answer next. Handlers
 * hold the state through a shared pointer, so it lives as long as any of them does. The video
 * route alone asks for no token.
 */
#include "tools/backend/DiscoverEndpoints.hpp"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "Platform/foundation/Text.hpp"
#include "tools/backend/EndpointReplies.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zova::backend {
namespace {

std::string discoverRoute(const char* path) { return std::string("/NUVService/") + path; }

// Whether the list holds an entry of that ID and type, under the list's own key names.
bool isListed(const platform::Value& list, const char* IDKey, const char* typeKey, std::int64_t ID, const std::string& type) {
    // A value that is not an array counts as an empty list. An entry without the ID never matches,
    // since an absent number differs from every ID. Types compare without case, so "Asset" finds
    // "ASSET".
    if (const platform::Array* entries = list.array())
        for (const platform::Value& entry : *entries)
            if (entry[IDKey].integerValue() == ID && platform::Text::lowercased(entry[typeKey].textValue().value_or("")) ==
                                                         platform::Text::lowercased(type))
                return true;
    return false;
}

// A saved item's key: its IDs and kind (the kind's case aside).
bool isSameItem(const platform::Value& a, const platform::Value& b) {
    // Two absent numbers also compare equal, so callers pass a pair through savedItem first to
    // have its defaults filled in before it is held against the list.
    return a["assetId"].integerValue() == b["assetId"].integerValue() &&
           a["principalAssetId"].integerValue() == b["principalAssetId"].integerValue() &&
           platform::Text::lowercased(a["sourceType"].textValue().value_or("")) ==
               platform::Text::lowercased(b["sourceType"].textValue().value_or(""));
}

// What an unfavourite names: every item of that asset ID and kind, whatever principal ID it holds.
bool isSameAssetAndKind(const platform::Value& a, const platform::Value& b) {
    // With (7, 7, ASSET) and (7, 3, asset) saved, an unfavourite of asset 7 matches both, whereas
    // isSameItem would match only the one with the same principal ID.
    return a["assetId"].integerValue() == b["assetId"].integerValue() &&
           platform::Text::lowercased(a["sourceType"].textValue().value_or("")) ==
               platform::Text::lowercased(b["sourceType"].textValue().value_or(""));
}

// The app's detail toolbar and offline flush send only the IDs, Discover's actions the kind and
// time too: an asset ID is all a pair needs.
bool isFavoritePair(const platform::Value& pair) { return pair.dictionary() && pair["assetId"].integerValue(); }

// A pair as the saved list holds it: the principal ID defaults to the asset's, the kind to an
// asset, the time to now.
platform::Value savedItem(const platform::Value& pair) {
    // The ID is dereferenced unchecked, so the pair must have passed isFavoritePair before it gets
    // here.
    const std::int64_t assetID = *pair["assetId"].integerValue();
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    // A bare {"assetId": 42} becomes asset 42, principal 42, kind "ASSET" and the current time in
    // milliseconds since the epoch. A field of the wrong type takes its default just as a missing
    // one does.
    return platform::Dictionary{{"assetId", assetID},
                                {"principalAssetId", pair["principalAssetId"].integerValue().value_or(assetID)},
                                {"sourceType", pair["sourceType"].textValue().value_or("ASSET")},
                                {"timestamp", pair["timestamp"].integerValue().value_or(now.count())}};
}

// More saved items than this are refused: the list lives in memory for the run.
constexpr std::size_t MaximumSavedItems = 10000;

}  // namespace

// The mutex guards the saved items, the ratings and the sublevel time, which change while requests
// are served. The two documents are written only by the constructor, so they are read without the
// lock.
struct DiscoverEndpoints::State {
    mutable std::mutex mutex;
    platform::Dictionary discover;
    // The learner's saved items: the data's, then as the favourites calls change them.
    platform::Array saved;
    platform::Dictionary shortVideos;
    // Starts as the ratings of the short-video document. Any value that is not a dictionary makes
    // the ratings route answer 406.
    platform::Value ratings;
    std::int64_t sublevelChangeTime = 0;
};

DiscoverEndpoints::DiscoverEndpoints(const std::string& dataDirectory) : state_(std::make_shared<State>()) {
    state_->discover = replies::readDataObject(dataDirectory, "discover.json");
    state_->shortVideos = replies::readDataObject(dataDirectory, "shortvideos.json");
    // Ratings and the change time are copied out of the documents here and not in install, so
    // values given to the setters survive a later install, unlike the saved items.
    state_->ratings = state_->shortVideos["ratings"];
    if (const platform::Array* saved = state_->discover["savedContent"].array()) state_->saved = *saved;
    state_->sublevelChangeTime = state_->discover["sublevelChangeTime"].integerValue().value_or(0);
}

// Const because only the pointed-to state changes, not the pointer. Handlers already installed
// share that state and answer with the new ratings from the next request on.
void DiscoverEndpoints::setShortVideoRatings(platform::Value ratings) const {
    std::lock_guard lock(state_->mutex);
    state_->ratings = std::move(ratings);
}

void DiscoverEndpoints::setSublevelChangeTime(std::int64_t time) const {
    std::lock_guard lock(state_->mutex);
    state_->sublevelChangeTime = time;
}

void DiscoverEndpoints::install(LocalBackend& backend, const std::string& authToken) const {
    // Installed afresh, the learner's saved items are the data's again: a run that saved one
    // leaves the next run nothing of it.
    {
        std::lock_guard lock(state_->mutex);
        const platform::Array* saved = state_->discover["savedContent"].array();
        state_->saved = saved ? *saved : platform::Array{};
    }
    // The token is captured by value because the handlers outlive the argument of install.
    auto signedIn = [authToken](const RecordedRequest& request) { return request.header("Auth-Token") == authToken; };
    const platform::Dictionary& data = state_->discover;
    auto serve = [&](const char* path, platform::Value body) {
        // The body is built once with the base URL the back end has now, so that URL has to be
        // settled before install runs. Each request then gets the same text without taking the
        // lock.
        backend.setHandler("GET", discoverRoute(path), [signedIn, body = replies::onThisServer(replies::json(body), backend.baseURL())](
                                                           const RecordedRequest& request) {
            return signedIn(request) ? BackendReply::json(body) : replies::unauthorized();
        });
    };
    serve("spotlights", platform::Dictionary{{"spotlights", data["spotlights"]}});
    serve("misc/categories", data["categories"]);
    backend.setHandler("GET", discoverRoute("misc/saved/content"), [signedIn, state = state_](const RecordedRequest& request) {
        if (!signedIn(request)) return replies::unauthorized();
        std::lock_guard lock(state->mutex);
        return replies::object(platform::Dictionary{{"savedContent", state->saved}});
    });
    // Each favourite adds its item (or replaces the one of the same IDs and kind), each unfavourite
    // removes the items of its asset ID and kind; a pair of the wrong shape refuses the whole call
    // and changes nothing.
    backend.setHandler("PUT", discoverRoute("assets/favorite"), [signedIn, state = state_](const RecordedRequest& request) {
        if (!signedIn(request)) return replies::unauthorized();
        auto body = replies::objectBody(request);
        if (!body) return replies::badRequest();
        // Static so that the references below can bind to an empty list without copying either
        // array.
        static const platform::Array none;
        const platform::Value& favorites = (*body)["favoritePairs"];
        const platform::Value& unfavorites = (*body)["unfavoritePairs"];
        // A missing or null list means no changes of that sort, so a body with neither list is
        // accepted and leaves everything as it was. Any other value that is not an array is
        // refused.
        if ((!favorites.isNull() && !favorites.array()) || (!unfavorites.isNull() && !unfavorites.array()))
            return replies::badRequest();
        const platform::Array& added = favorites.array() ? *favorites.array() : none;
        const platform::Array& removed = unfavorites.array() ? *unfavorites.array() : none;
        // Both lists are checked in full before anything is altered, which also makes the
        // dereference in savedItem valid for every pair.
        for (const platform::Value& pair : added)
            if (!isFavoritePair(pair)) return replies::badRequest();
        for (const platform::Value& pair : removed)
            if (!isFavoritePair(pair)) return replies::badRequest();
        std::lock_guard lock(state->mutex);
        // The changes are made on a copy, so the refusal for size further down can return with the
        // stored list untouched. The lock is held from this copy to the final move, or a
        // concurrent call's changes could be lost.
        platform::Array saved = state->saved;
        auto drop = [&saved](const platform::Value& pair) {
            saved.erase(std::remove_if(saved.begin(), saved.end(), [&](const platform::Value& item) { return isSameItem(item, pair); }),
                        saved.end());
        };
        // Dropping before appending keeps one item per key and moves a repeated favourite to the
        // end with its new time. Of duplicates within one call, the last stays.
        for (const platform::Value& pair : added) {
            platform::Value item = savedItem(pair);
            drop(item);
            saved.push_back(std::move(item));
        }
        // Removals run after additions, so a pair named in both lists ends up not saved. A pair
        // without a kind is taken as "ASSET" and leaves items of other kinds with the same asset
        // ID in place.
        for (const platform::Value& pair : removed) {
            const platform::Value item = savedItem(pair);
            saved.erase(std::remove_if(saved.begin(), saved.end(),
                                       [&](const platform::Value& kept) { return isSameAssetAndKind(kept, item); }),
                        saved.end());
        }
        // Only the final size counts: with 10000 items saved, adding a new one and removing one in
        // the same call still passes.
        if (saved.size() > MaximumSavedItems) return replies::failure("TOO_MANY_SAVED_ITEMS", 413);
        state->saved = std::move(saved);
        return replies::object(platform::Dictionary{});
    });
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
                       [signedIn, state = state_, liked = data["likedContent"]](const RecordedRequest& request) {
                           if (!signedIn(request)) return replies::unauthorized();
                           // The list is copied under the lock so that the matching below runs
                           // without holding up other requests. The liked list needs no such copy,
                           // since it was captured at install and does not change.
                           platform::Value saved;
                           {
                               std::lock_guard lock(state->mutex);
                               saved = state->saved;
                           }
                           auto body = replies::objectBody(request);
                           const platform::Array* asked = body ? (*body)["entities"].array() : nullptr;
                           if (!asked) return replies::badRequest();
                           platform::Array entities;
                           for (const platform::Value& entity : *asked) {
                               auto ID = entity["entityId"].integerValue();
                               auto type = entity["entityType"].textValue();
                               // One entity without an ID or a type refuses the whole call, and no
                               // partial answer is sent.
                               if (!ID || !type) return replies::badRequest();
                               // The reply keeps the order of the request and repeats the type in
                               // the caller's own spelling, although the lookups ignore case.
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
        // What follows the folder in the path is the key into the "videos" object, and the text
        // stored there is sent as the body. An unknown name, or an entry that is not text, gets
        // the 404 page.
        const platform::Value* video = videos.find(request.path.substr(std::string(VideoFolder).size()));
        if (!video || !video->text()) return BackendReply::text("<html><body>Not found</body></html>", "text/html", 404);
        return BackendReply::text(*video->text(), "video/mp4");
    });
}

}  // namespace zova::backend
