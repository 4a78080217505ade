#pragma once
// Fetches a hosted video's sidecar text tracks and reads each as WebVTT, for the hosted playback
// controller.

#include <functional>
#include <memory>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/media/player/SidecarTextTrack.hpp"

namespace platform {
class URLSession;
}

namespace platform::media_detail {

struct SidecarTextFetchResult {
    // In the list's order, those that could be read.
    std::vector<SidecarTextTrack> tracks;
    // One for each track left out, in the list's order.
    std::vector<Error> errors;
};

// Each entry of `tracks` is a map with the file's URL under "src" and its language under "srclang"
// (a "label" becomes the option's name and title). At most maxTracks are fetched (the rest are
// left out with an error), each reply is limited by the session's body limit, a document with
// more than maxCues cues is refused. `done` runs once, on the session's delegate queue, when all
// have answered.
void fetchSidecarTextTracks(const std::shared_ptr<URLSession>& session, const Array& tracks, std::size_t maxTracks,
                            std::size_t maxCues, std::function<void(SidecarTextFetchResult)> done);

}  // namespace platform::media_detail
