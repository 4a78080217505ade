#pragma once
// The demo tenant's video positions and the hosted-video engagement tracker:
// - GET "/NUVService/assets/playback/<asset>/<viewer>/<id>,<id>..." answers, for each id asked, the
//   second data/media.json's "playback" keeps for the asset and video ({"video_id", "playhead_seconds"},
//   0 when it keeps none); a viewer that is not 64 lowercase hex digits gets 400, as the service
//   takes only pseudonymous viewers;
// - GET "/v2/tracker" answers 200 with an empty body; the back end's request log keeps each query.

#include <string>

#include "Platform/foundation/Value.hpp"

namespace zova::backend {

class LocalBackend;
struct BackendReply;
struct RecordedRequest;

class PlaybackEndpoints {
public:
    static constexpr const char* PlaybackPath = "/NUVService/assets/playback/";
    static constexpr const char* TrackerPath = "/v2/tracker";

    // `playback`: {"<asset>": {"<video id>": seconds}}.
    explicit PlaybackEndpoints(platform::Dictionary playback = {}) : playback_(std::move(playback)) {}

    void install(LocalBackend& backend) const;

    // The position route's answer to a request.
    static BackendReply answer(const platform::Dictionary& playback, const RecordedRequest& request);
    // The viewer ids the position route takes.
    static bool isViewerID(const std::string& text);

private:
    platform::Dictionary playback_;
};

}  // namespace zova::backend
