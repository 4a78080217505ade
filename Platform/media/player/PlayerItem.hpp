#pragma once
// A player item: one asset as a player plays it. Status, duration, current time, the loaded time
// ranges (observable, set on main), the current media selection and selecting in it, legible
// outputs, the cues active now and the latest video frame. Notifications with the item as object,
// posted on main: played to end, failed to play to end (userInfo "error"), media selection
// changed. Main thread. It loads only while a player holds it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/media/player/MediaSelection.hpp"
#include "Platform/media/text/MediaCue.hpp"
#include "Platform/media/time/MediaTime.hpp"
#include "Platform/media/time/TimeRange.hpp"
#include "Platform/runtime/ObservableValue.hpp"

namespace platform {

class MediaAsset;
class MediaEngine;
class MediaPlayback;
class Player;
class PlayerItemLegibleOutput;
struct MediaDescription;
struct VideoFrame;

class PlayerItem : public std::enable_shared_from_this<PlayerItem> {
public:
    enum class Status { Unknown, ReadyToPlay, Failed };

    static constexpr const char* DidPlayToEndTimeNotification = "platform.media.playerItem.didPlayToEndTime";
    static constexpr const char* FailedToPlayToEndTimeNotification = "platform.media.playerItem.failedToPlayToEndTime";
    static constexpr const char* MediaSelectionDidChangeNotification =
        "platform.media.playerItem.mediaSelectionDidChange";
    // userInfo key of the failure: {"domain", "code", "description"}.
    static constexpr const char* ErrorKey = "error";

    [[nodiscard]] static std::shared_ptr<PlayerItem> make(std::shared_ptr<MediaAsset> asset);
    [[nodiscard]] static std::shared_ptr<PlayerItem> make(URL url);
    virtual ~PlayerItem();
    std::string className() const { return "PlayerItem"; }

    const std::shared_ptr<MediaAsset>& asset() const { return asset_; }
    Status status() const { return status_.value(); }
    ObservableValue<Status>& statusObservable() { return status_; }
    const std::optional<Error>& error() const { return error_; }
    // Indefinite (seconds not a number) until known.
    MediaTime duration() const;
    MediaTime currentTime() const;
    ObservableValue<std::vector<TimeRange>>& loadedTimeRanges() { return loadedTimeRanges_; }

    const MediaSelection& currentMediaSelection() const { return selection_; }
    // None turns the group's options off (when it allows an empty selection). An option of
    // another group, or the option already selected, changes nothing. A change posts "media
    // selection changed" once, on main.
    void selectMediaOption(const std::shared_ptr<const MediaSelectionOption>& option, const MediaSelectionGroup& group);

    void addOutput(const std::shared_ptr<PlayerItemLegibleOutput>& output);
    void removeOutput(const std::shared_ptr<PlayerItemLegibleOutput>& output);
    const std::vector<std::shared_ptr<PlayerItemLegibleOutput>>& outputs() const { return outputs_; }
    // Whether an output suppresses the player layer's own cue drawing.
    bool suppressesPlayerRendering() const;
    // The cues of the selected legible option active now (for the player layer).
    const std::vector<MediaCue>& activeCues() const { return activeCues_; }
    // The latest video frame (none before the first, and for the scripted engine).
    ObservableValue<std::shared_ptr<const VideoFrame>>& videoFrame() { return videoFrame_; }

    // The player's side.
    std::shared_ptr<Player> player() const { return player_.lock(); }
    void attach(const std::shared_ptr<Player>& player);
    void detach();
    MediaPlayback* playback() const { return playback_.get(); }
    void setLooping(bool looping);
    // A seek the app asked for: the cues it lands among may be shown again.
    void willSeek() { shownCues_.clear(); }

    struct Bridge;

private:
    explicit PlayerItem(std::shared_ptr<MediaAsset> asset);
    friend struct Bridge;
    void handleDescribed(const MediaDescription& description);
    void handleReady();
    void handleFailed(const Error& error, bool whilePlaying);
    void handleCues(std::vector<MediaCue> cues, const MediaTime& time);
    void handleEnded(bool looped);

    std::shared_ptr<MediaAsset> asset_;
    std::weak_ptr<Player> player_;
    std::shared_ptr<MediaPlayback> playback_;
    std::shared_ptr<Bridge> bridge_;
    std::uint64_t generation_ = 0;
    ObservableValue<Status> status_{Status::Unknown};
    std::optional<Error> error_;
    ObservableValue<std::vector<TimeRange>> loadedTimeRanges_;
    MediaSelection selection_;
    std::vector<std::shared_ptr<PlayerItemLegibleOutput>> outputs_;
    std::vector<MediaCue> activeCues_;
    // Each cue reaches the outputs once between seeks, ends and selections, whatever the engine
    // reads again (a re-read of a text stream after a selection repeats cues).
    std::vector<MediaCue> shownCues_;
    ObservableValue<std::shared_ptr<const VideoFrame>> videoFrame_;
    bool looping_ = false;
};

}  // namespace platform
