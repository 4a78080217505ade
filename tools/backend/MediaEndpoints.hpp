#pragma once
// The demo tenant's media routes:
// - the HLS set (tools/mediafixtures) under "/media/stream/": any "<id>.m3u8" is its master (the
//   asset routes name stream URLs there), the rest its variant and rendition playlists, segments
//   and captions by path;
// - the hosted-video catalogue, "/catalog/<account>/videos/<id>" (any account, asked with a
//   "Catalog-Key"): a document for each video added, with an HLS source (the set) and an MP4 source
//   (the fixture clip with its index first, as hosted MP4s are, under "/media/video/<id>.mp4",
//   byte ranges answered) on this server, and two
//   sidecar WebVTT tracks, English and German, under "/media/text/<language>.vtt" (the HLS set's
//   cues at its times). A video added with its own subtitle languages (three tags for the set's
//   English, German and French, such as "en-US", "de-DE", "fr-FR") gets them in its master's
//   renditions and as three sidecar tracks instead; one with a single tag ("en-US") has only the
//   English rendition, so named, and one sidecar track. The sources name this server's own scheme: on an HTTPS server they are
//   https, which the app wants of a video it downloads.
// Without a folder the HLS set is written once, on the first request that needs it, into a
// temporary folder of the endpoints' own (removed when they go); the clip always is.

#include <memory>
#include <string>
#include <vector>

namespace zova::backend {

class LocalBackend;

class MediaEndpoints {
public:
    static constexpr const char* StreamPath = "/media/stream/";
    static constexpr const char* CatalogPath = "/catalog/";
    static constexpr const char* VideoPath = "/media/video/";
    static constexpr const char* TextPath = "/media/text/";

    // `folder`: an HLS set already written (its master.m3u8 and the files beside it).
    explicit MediaEndpoints(std::string folder = {});
    ~MediaEndpoints();
    MediaEndpoints(const MediaEndpoints&) = delete;
    MediaEndpoints& operator=(const MediaEndpoints&) = delete;

    // A catalogue video, before install(): its identifier and name, and none, one or three language tags.
    void addCatalogVideo(std::string identifier, std::string name, std::vector<std::string> subtitleLanguages = {});
    void install(LocalBackend& backend) const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace zova::backend
