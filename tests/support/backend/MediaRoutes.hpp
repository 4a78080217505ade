#pragma once
// The in-process back end's hosted-video routes as the demo tenant has them (the catalogue, the HLS
// set and its MP4, video 57001 with "en-US", "de-DE" and "fr-FR" subtitles, the video positions
// and the engagement tracker), the bad replies tests put in their place, and a test bundle whose
// settings point the catalogue and the tracker at a back end. For an HTTPS back end
// (LocalBackend::Mode::HTTPS) trust its authority through
// URLSessionConfiguration::CertificateAuthoritySetting before the first request.

#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/storage/FileManager.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tools/backend/MediaEndpoints.hpp"
#include "tools/backend/PlaybackEndpoints.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class MediaRoutes {
public:
    static constexpr const char* DemoVideo = "57001";
    static constexpr std::int64_t DemoAsset = 2001;
    static constexpr const char* PlaybackPath = zova::backend::PlaybackEndpoints::PlaybackPath;
    static constexpr const char* TrackerPath = zova::backend::PlaybackEndpoints::TrackerPath;
    static constexpr const char* Account = "6415601001";
    static constexpr const char* PolicyKey = "ZTSTkey";
    static constexpr const char* WebPlayerHost = "players.test.invalid";
    static constexpr const char* PlayerID = "test-player";

    // `playback`: {"<asset>": {"<video>": seconds}}.
    explicit MediaRoutes(zova::backend::LocalBackend& backend, platform::Dictionary playback = {})
        : backend_(backend), media_(std::make_shared<zova::backend::MediaEndpoints>()) {
        media_->addCatalogVideo(DemoVideo, "Welcome to Zova", {"en-US", "de-DE", "fr-FR"});
        media_->install(backend_);
        zova::backend::PlaybackEndpoints(std::move(playback)).install(backend_);
    }

    // Another catalogue video (its subtitles English and German); before the first lookup.
    void addVideo(const std::string& identifier) {
        media_->addCatalogVideo(identifier, "Video " + identifier);
    }

    // Every position request gets this reply (500, an object, a record without or with a text
    // "playhead_seconds").
    void positionsReply(zova::backend::BackendReply reply) {
        backend_.setReply("GET", std::string(PlaybackPath) + "*", std::move(reply));
    }
    // The position route's bad replies: the server failing, and an object where the list belongs.
    static zova::backend::BackendReply positionsServerError() {
        return zova::backend::BackendReply::json(R"({"errorCode":"INTERNAL_SERVER_ERROR"})", 500);
    }
    static zova::backend::BackendReply positionsObject() {
        return zova::backend::BackendReply::json(R"({"video_id":"a","playhead_seconds":3})");
    }
    // The stored positions, each request held until the test releases it.
    void holdPositions(const HoldGate& gate, platform::Dictionary playback = {}) {
        backend_.setHandler("GET", std::string(PlaybackPath) + "*",
                            gate.holding([playback = std::move(playback)](const zova::backend::RecordedRequest& request) {
                                return zova::backend::PlaybackEndpoints::answer(playback, request);
                            }));
    }
    // A video's master playlist answered otherwise (404, HTML, bytes that are not UTF-8).
    void masterReply(const std::string& videoID, zova::backend::BackendReply reply) {
        backend_.setReply("GET", std::string(zova::backend::MediaEndpoints::StreamPath) + videoID + ".m3u8",
                          std::move(reply));
    }
    static zova::backend::BackendReply html() {
        return zova::backend::BackendReply::text("<html><body>Service unavailable</body></html>", "text/html");
    }
    static zova::backend::BackendReply notUTF8() {
        return zova::backend::BackendReply::text("#EXTM3U\n#EXT-X-MEDIA:TYPE=SUBTITLES,NAME=\"\xff\xfe\"\n",
                                                 "application/vnd.apple.mpegurl");
    }

    std::vector<zova::backend::RecordedRequest> playbackRequests() const { return startingWith(PlaybackPath); }
    // The tracker's queries in the order they came.
    std::vector<std::string> trackerQueries() const {
        std::vector<std::string> queries;
        for (const auto& request : backend_.requests())
            if (request.path == TrackerPath) queries.push_back(request.query);
        return queries;
    }

    // A bundle in `folder` (made) whose settings name this back end's catalogue and tracker, and
    // whose environment is `environment` with the API host on `api`.
    static void writeBundle(const std::string& folder, const zova::backend::LocalBackend& media,
                            const zova::backend::LocalBackend& api, const std::string& environment = "LOCAL") {
        (void)platform::FileManager::defaultManager().createDirectory(folder, true);
        (void)platform::PropertyList::writeFile(
            folder + "/Info.plist",
            platform::Value(platform::Dictionary{{"NUVMetricsEventSalt", "9c0ffee00d15ea5e9c0ffee00d15ea5e9c0ffee0"},
                                                 {"NUVHostedVideoCatalogHost", media.baseURL()},
                                                 {"NUVHostedVideoTrackerHost", media.baseURL()},
                                                 {"NUVHostedVideoWebPlayerHost", WebPlayerHost},
                                                 {"NUVHostedVideoPlayerID", PlayerID},
                                                 {"NUVHostedVideoAccountID", Account},
                                                 {"NUVHostedVideoPolicyKey", PolicyKey}}),
            platform::PropertyList::Format::XML);
        const std::string host = "127.0.0.1:" + std::to_string(api.port());
        platform::Value details(platform::Dictionary{{"host", host},
                                                     {"hostIsSecure", false},
                                                     {"hostStaging", host},
                                                     {"hostIsSecureStaging", false},
                                                     {"contentHost", api.baseURL()},
                                                     {"contentHostSecure", api.baseURL()}});
        (void)platform::PropertyList::writeFile(
            folder + "/NUV-Environments.plist",
            platform::Value(platform::Dictionary{{"Environment", environment},
                                                 {"Environments", platform::Dictionary{{environment, details}}}}),
            platform::PropertyList::Format::XML);
    }

private:
    std::vector<zova::backend::RecordedRequest> startingWith(const std::string& prefix) const {
        std::vector<zova::backend::RecordedRequest> found;
        for (const auto& request : backend_.requests())
            if (request.path.starts_with(prefix)) found.push_back(request);
        return found;
    }

    zova::backend::LocalBackend& backend_;
    std::shared_ptr<zova::backend::MediaEndpoints> media_;
};

}  // namespace zovatest
