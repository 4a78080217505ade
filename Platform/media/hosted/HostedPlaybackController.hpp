#pragma once
// Plays a list of hosted videos one session at a time, with their sidecar subtitles: for each
// video the first playable source (HLS, else the MP4 of the highest bitrate) plays in a player of
// our own, and its text tracks ("src", "srclang" under HostedVideo::TextTracksKey) are fetched,
// read as WebVTT and offered on the session's item as legible options with their languages,
// before the session starts. It draws nothing itself (no view strategy): the app shows the
// session's player in its own player screen.
//
// The delegate (held weakly) hears on main: each new session, the lifecycle events "ready" (the
// item is ready), "fail" and "end", and external playback turning on or off (never on Linux; the
// test hook raises it). Auto-play plays each new session at once; auto-advance goes on to the
// next video when one ends. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/media/HostedVideo.hpp"
#include "Platform/media/hosted/HostedLifecycleEvent.hpp"
#include "Platform/media/player/SidecarTextTrack.hpp"
#include "Platform/media/time/MediaTime.hpp"
#include "Platform/net/URLSessionConfiguration.hpp"

namespace platform {

class HostedPlaybackControllerDelegate;
class HostedPlaybackSession;
class URLSession;

class HostedPlaybackController : public std::enable_shared_from_this<HostedPlaybackController> {
public:
    static constexpr const char* ErrorDomain = "platform.media.hosted";
    enum Code : std::int64_t { NoPlayableSource = 1, UnreadableTextTrack = 2 };
    // Bounds on what a video's text tracks may bring in.
    static constexpr std::size_t MaximumTextTracks = 32;
    static constexpr std::int64_t MaximumTextTrackBytes = 2 * 1024 * 1024;
    static constexpr std::size_t MaximumTextTrackCues = 20000;

    // Sidecar text tracks are fetched with a session of this configuration (its body limit
    // lowered to MaximumTextTrackBytes).
    [[nodiscard]] static std::shared_ptr<HostedPlaybackController> make(Dictionary options = {},
                                                                        URLSessionConfiguration configuration = {});
    ~HostedPlaybackController();
    std::string className() const { return "HostedPlaybackController"; }

    const Dictionary& options() const { return options_; }
    void setOptions(Dictionary options);

    std::shared_ptr<HostedPlaybackControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<HostedPlaybackControllerDelegate>& delegate);

    bool isAutoAdvance() const { return autoAdvance_; }
    void setAutoAdvance(bool autoAdvance);
    bool isAutoPlay() const { return autoPlay_; }
    void setAutoPlay(bool autoPlay);

    // Ends the current session (its player pauses and lets its item go) and starts with the
    // first video of the list; an empty list leaves none.
    void setVideos(std::vector<HostedVideo> videos);
    std::shared_ptr<HostedPlaybackSession> currentSession() const { return current_; }

    // Seeks the current session's player to the time exactly; the completion (may be none) runs once on main, with
    // false when there is no player to seek or a later seek superseded it.
    void seekCurrentSession(const MediaTime& time, std::function<void(bool finished)> completion = {});

    bool isExternalPlaybackActive() const { return externalPlayback_; }
    // Tests only: playback moves to an external screen (true) or back; the delegate hears a
    // change.
    void setExternalPlaybackActiveForTesting(bool active);

    struct Observers;

private:
    HostedPlaybackController() = default;
    void startVideo(std::size_t index);
    void beginSession(std::size_t index, std::uint64_t generation, std::vector<SidecarTextTrack> tracks,
                      std::vector<Error> errors);
    void endCurrentSession();
    void lifecycle(const std::shared_ptr<HostedPlaybackSession>& session, HostedLifecycleEvent event);
    void sessionEnded(const std::shared_ptr<HostedPlaybackSession>& session);

    Dictionary options_;
    std::weak_ptr<HostedPlaybackControllerDelegate> delegate_;
    bool autoAdvance_ = false;
    bool autoPlay_ = false;
    bool externalPlayback_ = false;
    std::vector<HostedVideo> videos_;
    std::size_t index_ = 0;
    // Each start of a video counts up: fetches of an earlier start are dropped.
    std::uint64_t generation_ = 0;
    std::shared_ptr<URLSession> textSession_;
    std::shared_ptr<HostedPlaybackSession> current_;
    std::unique_ptr<Observers> observers_;
};

}  // namespace platform
