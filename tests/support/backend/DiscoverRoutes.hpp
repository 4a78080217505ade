#pragma once
// The in-process back end's Discover routes: spotlights, categories, saved, liked and recently
// viewed content, entity data, favourites, the sublevel time, search tokens and a video file.

#include <string>
#include <string_view>

#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class DiscoverRoutes {
public:
    static constexpr const char* Spotlights = "spotlights";
    static constexpr const char* Categories = "misc/categories";
    static constexpr const char* SavedContent = "misc/saved/content";
    static constexpr const char* LikedContent = "misc/liked/content";
    static constexpr const char* RecentlyViewed = "misc/recent/viewed";
    static constexpr const char* UserEntityData = "misc/userEntityData";
    static constexpr const char* Favorite = "assets/favorite";
    static constexpr const char* SublevelTime = "program/sublevel/update/time";
    static constexpr const char* Tokenize = "misc/tokenize/texts";
    // Outside the API: where the videos are served from.
    static constexpr const char* VideoFolder = "/videos/";

    static std::string path(std::string_view endpoint) { return "/NUVService/" + std::string(endpoint); }

    explicit DiscoverRoutes(zova::backend::LocalBackend& backend) : backend_(backend) {}

    void reply(const std::string& method, std::string_view endpoint, zova::backend::BackendReply reply) {
        backend_.setReply(method, path(endpoint), std::move(reply));
    }
    void get(std::string_view endpoint, const std::string& json) { reply("GET", endpoint, zova::backend::BackendReply::json(json)); }
    void video(const std::string& name, zova::backend::BackendReply reply) {
        backend_.setReply("GET", std::string(VideoFolder) + name, std::move(reply));
    }

private:
    zova::backend::LocalBackend& backend_;
};

}  // namespace zovatest
