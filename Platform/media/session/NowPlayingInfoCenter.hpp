#pragma once
// What the system's now-playing display would show: one map of facts (title, duration, elapsed
// time, rate ...), set and read whole. Nothing on Linux shows it; the player screen keeps it
// current while its controller updates it. One per installed application, process-wide while
// none is. Main thread.

#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace platform {

namespace NowPlayingInfoKey {
inline constexpr const char* Title = "title";
inline constexpr const char* Artist = "artist";
inline constexpr const char* AlbumTitle = "albumTitle";
inline constexpr const char* PlaybackDuration = "playbackDuration";        // seconds
inline constexpr const char* ElapsedPlaybackTime = "elapsedPlaybackTime";  // seconds
inline constexpr const char* PlaybackRate = "playbackRate";
inline constexpr const char* MediaType = "mediaType";  // "video", "audio"
}  // namespace NowPlayingInfoKey

class NowPlayingInfoCenter {
public:
    static NowPlayingInfoCenter& defaultCenter();
    NowPlayingInfoCenter() = default;
    std::string className() const { return "NowPlayingInfoCenter"; }

    // None: nothing is playing.
    const std::optional<Dictionary>& nowPlayingInfo() const { return info_; }
    void setNowPlayingInfo(std::optional<Dictionary> info);

private:
    std::optional<Dictionary> info_;
};

}  // namespace platform
