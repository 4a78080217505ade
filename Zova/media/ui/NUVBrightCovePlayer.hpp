#pragma once
// The player screen of hosted videos. Above the shared player screen it decides where the video
// comes from: it asks the positions service where the learner stopped, then plays a given address
// as one MP4 source through the hosted playback controller, or looks the video up in the
// catalogue. A hosted video whose https HLS master carries subtitle renditions plays on our own
// player over the "zovavideo" scheme through the caption filter (the controller is released for
// good); any other video plays through the controller with its sidecar tracks reduced to the
// app's locales. It applies the learner's stored subtitle choice on every session, hides the
// subtitle button when no track is in the app's locales, reports engagement every 5 s and tells
// its presenter of every disappearance.
//
// It needs the learning asset with its metadata, asset id and video id before its view loads;
// without them it logs one line and plays, records and sends nothing.
//
// Main thread. The positions, catalogue and playlist completions come on other queues: each holds
// the screen weakly and hops to main before it reads or writes anything of it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/media/HostedVideo.hpp"
#include "Platform/media/hosted/HostedPlaybackControllerDelegate.hpp"
#include "Zova/media/data/NUVHostedVideoLookups.hpp"
#include "Zova/media/ui/NUVAVPlayerController.hpp"

namespace platform {
class DispatchQueue;
class HostedPlaybackController;
class HostedPlaybackSession;
class PlayerItem;
class VideoCatalog;
class View;
}  // namespace platform

namespace zova {

class BrightCovePlayerPresenting;
class HLSClosedCaptionFilterer;

class NUVBrightCovePlayer : public NUVAVPlayerController,
                            public NUVHostedVideoLookups,
                            public platform::HostedPlaybackControllerDelegate {
public:
    static constexpr const char* ClassName = HostedPlayerClassName;
    static constexpr const char* LogSubsystem = "com.qum.trelby.zova";
    static constexpr const char* LogCategory = "NUVBrightCovePlayer";
    // Seeks to the start position are exact to the nanosecond.
    static constexpr std::int32_t SeekTimescale = 1'000'000'000;
    static constexpr const char* PositionErrorPrefix = "Error getting play time: ";
    static constexpr const char* PlaylistErrorText = "Error requesting HLS manifest to count subtitle tracks.";
    // The controller's option to run inside a platform player screen.
    static constexpr const char* PlayerViewControllerCompatibilityOption = "kBCOVAVPlayerViewControllerCompatibility";

    NUVBrightCovePlayer();
    ~NUVBrightCovePlayer() override;
    std::string_view className() const override { return ClassName; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // The hosted playback controller's calls (on main).
    void playbackControllerDidAdvanceToSession(platform::HostedPlaybackController& controller,
                                               const std::shared_ptr<platform::HostedPlaybackSession>& session) override;
    void playbackControllerDidReceiveLifecycleEvent(platform::HostedPlaybackController& controller,
                                                    const std::shared_ptr<platform::HostedPlaybackSession>& session,
                                                    const platform::HostedLifecycleEvent& event) override;
    void playbackControllerDidChangeExternalPlayback(platform::HostedPlaybackController& controller, bool active) override;

    // Engagement: the learner's pseudonymous id (none without a learner), and one tracker request
    // (nothing without that id or a video id).
    [[nodiscard]] static std::optional<std::string> makeAnalyticsUserID();
    void sendBrightcoveTrackerRequestWithDuration(const std::string& duration, const std::string& range) override;

    // The steps of the screen.
    // Made on first use; once it is gone (none made, or the filtered path dropped it) it stays gone.
    std::shared_ptr<platform::HostedPlaybackController> playbackController();
    // Whole seconds of the first record's "playhead_seconds"; 0 for an error (written to standard
    // output), no records, or a value that is no integer.
    static std::int64_t playheadFromReply(const std::optional<platform::Array>& reply,
                                          const std::optional<platform::Error>& error);
    void startPlayback(std::int64_t seconds);
    void playGivenURL(const platform::URL& url);
    void playHostedVideo();
    void handleFoundVideo(const Video& video);
    // The master playlist's "#EXT-X-MEDIA:" lines of TYPE SUBTITLES; the completion runs once on
    // main (0 after a failed fetch, which is recorded, or a body that is not UTF-8).
    static void countSubtitleTracks(const platform::URL& url, std::function<void(int count)> completion);
    static int countSubtitleRenditions(std::string_view playlist);
    void playFilteredStream(int count, const platform::HostedVideo& video, const platform::HostedVideo::Source& source);
    void hideSubtitleButtonIfNeeded();

    // State (read by tests and the presenters).
    const std::shared_ptr<platform::VideoCatalog>& playbackService() const { return playbackService_; }
    bool isSubtitleButtonRemoved() const { return isSubtitleButtonRemoved_; }
    bool needSubtitleButtonRemoved() const { return needSubtitleButtonRemoved_; }
    const std::shared_ptr<HLSClosedCaptionFilterer>& closedCaptionFilterer() const { return closedCaptionFilterer_; }
    const std::shared_ptr<platform::DispatchQueue>& assetResourceLoaderQueue() const { return assetResourceLoaderQueue_; }
    std::shared_ptr<BrightCovePlayerPresenting> presentingDelegate() const { return presentingDelegate_.lock(); }
    void setPresentingDelegate(const std::shared_ptr<BrightCovePlayerPresenting>& delegate) { presentingDelegate_ = delegate; }
    std::int64_t currentPlayTime() const { return currentPlayTime_; }
    const std::optional<std::string>& brightcoveUserID() const { return brightcoveUserID_; }
    // Whether the controller was made and then dropped (or never could be).
    bool isPlaybackControllerGone() const { return controllerState_ == ControllerState::Gone; }

    // The player's line, then the hosted video's id and start position.
    std::string describeLine() const override;

private:
    enum class ControllerState { NotMade, Present, Gone };
    std::weak_ptr<NUVBrightCovePlayer> weakHosted();
    // The ids the screen plays by; none without a learning asset, its metadata or its ids.
    struct HostedFacts {
        std::int64_t assetID = 0;
        std::int64_t videoID = 0;
        std::optional<std::string> partNumber;
    };
    std::optional<HostedFacts> hostedFacts() const;
    void usePlayer(std::shared_ptr<platform::Player> player);
    // The stored subtitle choice on the item's legible group; false while the group is not known
    // yet (the item still loading).
    bool applySubtitlePreference(platform::PlayerItem& item);
    void handOverToController(const platform::HostedVideo& video);

    std::shared_ptr<platform::VideoCatalog> playbackService_;
    bool isSubtitleButtonRemoved_ = false;
    bool needSubtitleButtonRemoved_ = false;
    std::shared_ptr<HLSClosedCaptionFilterer> closedCaptionFilterer_;
    std::shared_ptr<platform::DispatchQueue> assetResourceLoaderQueue_;
    std::weak_ptr<BrightCovePlayerPresenting> presentingDelegate_;
    std::int64_t currentPlayTime_ = 0;
    std::optional<std::string> brightcoveUserID_;
    ControllerState controllerState_ = ControllerState::NotMade;
    std::shared_ptr<platform::HostedPlaybackController> playbackController_;
    // Read once at view load.
    std::optional<HostedFacts> facts_;
    // The session whose item was still loading at its advance: the choice is applied at "ready".
    std::shared_ptr<platform::HostedPlaybackSession> preferenceSession_;
};

}  // namespace zova
