#pragma once
// The cues of one HLS subtitle rendition, read by us: its media playlist, then its WebVTT
// segments, a few at a time, the way the engines fetch (the asset's resource loader for a scheme
// of the app's own). A segment that is not WebVTT adds no cue; a fetch that fails ends the load
// with its error. Bounded: so many segments, so many cues.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/media/internal/ResourceFetch.hpp"
#include "Platform/media/text/MediaCue.hpp"
#include "Platform/media/text/WebVTTDocument.hpp"

namespace platform::media_detail {

class HLSRenditionCueLoad : public std::enable_shared_from_this<HLSRenditionCueLoad> {
public:
    static constexpr std::size_t MaxSegments = 20000;
    static constexpr std::size_t MaxCues = 50000;
    static constexpr std::size_t FetchesAtOnce = 4;

    using Completion = std::function<void(std::vector<MediaCue> cues, std::optional<Error> error)>;

    // `done` runs once, on the thread of the last answer (perhaps before this returns), never
    // after cancel().
    static std::shared_ptr<HLSRenditionCueLoad> start(const URL& playlist, std::shared_ptr<AssetResourceLoader> loader,
                                                      Completion done);
    void cancel();

    HLSRenditionCueLoad(const URL& playlist, std::shared_ptr<AssetResourceLoader> loader, Completion done);

private:
    void playlistArrived(const Data& body, std::optional<Error> error);
    void segmentArrived(std::size_t index, const Data& body, std::optional<Error> error);
    void pump();
    // Ends the load and cancels the fetches still running; the completion when it had not ended.
    Completion end();
    void finish(std::vector<MediaCue> cues, std::optional<Error> error);

    std::mutex mutex_;
    URL playlistURL_;
    std::shared_ptr<AssetResourceLoader> loader_;
    Completion done_;
    bool ended_ = false;
    std::vector<URL> segmentURLs_;
    std::vector<WebVTTDocument> documents_;
    std::size_t next_ = 0, arrived_ = 0;
    bool pumping_ = false, pumpAgain_ = false;
    std::map<std::size_t, std::shared_ptr<ResourceFetch>> running_;  // by segment; the playlist's at its end
};

}  // namespace platform::media_detail
