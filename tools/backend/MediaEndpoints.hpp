#pragma once
// The demo tenant's media routes: the HLS set (tools/mediafixtures) under "/media/stream/": any
// "<id>.m3u8" is its master (the asset routes name stream URLs there), the rest its variant and
// rendition playlists, segments and captions by path. Without a folder the set is written once,
// on the first request, into a temporary folder of its own (removed when the endpoints go).

#include <memory>
#include <string>

namespace zova::backend {

class LocalBackend;

class MediaEndpoints {
public:
    static constexpr const char* StreamPath = "/media/stream/";

    // `folder`: an HLS set already written (its master.m3u8 and the files beside it).
    explicit MediaEndpoints(std::string folder = {});
    ~MediaEndpoints();
    MediaEndpoints(const MediaEndpoints&) = delete;
    MediaEndpoints& operator=(const MediaEndpoints&) = delete;

    void install(LocalBackend& backend) const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace zova::backend
