#pragma once
// The contract between the player layer and an engine: one MediaPlayback per player item that
// plays, reporting to its MediaPlaybackListener. Players, items, observers, media selection and
// legible outputs are written once over it (Platform/media/player).
//
// Commands may come from any thread (the player gives them on the main thread); each returns at
// once. Reports come on the engine's own thread or queue, in the order they happen, never inside
// a command's call; the listener hands them on (the player layer to the main queue). After stop()
// returns no report is made any more.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/media/engine/MediaDescription.hpp"
#include "Platform/media/text/MediaCue.hpp"
#include "Platform/media/time/MediaTime.hpp"
#include "Platform/media/time/TimeRange.hpp"

namespace platform {

struct VideoFrame;

class MediaPlaybackListener {
public:
    virtual ~MediaPlaybackListener() = default;
    // The asset's facts, once known (before ready); again when they change (a duration found later).
    virtual void playbackDescribed(const MediaDescription& description) = 0;
    // Loaded and prerolled: playing can start without waiting.
    virtual void playbackReady() = 0;
    // Loading or playing failed; nothing more is reported. `whilePlaying`: after ready.
    virtual void playbackFailed(const Error& error, bool whilePlaying) = 0;
    virtual void playbackLoadedRanges(const std::vector<TimeRange>& ranges) = 0;
    // Playing at a rate above 0 stopped for want of data (true), or goes on again (false).
    virtual void playbackStalled(bool stalled) = 0;
    // Playing moved the media time forward from `from` to `to` over at least one mark (setMarks).
    virtual void playbackCrossed(const MediaTime& from, const MediaTime& to) = 0;
    // A seek has landed at `time`; a later seek may have superseded it (the listener compares ids).
    virtual void playbackSeeked(std::uint64_t seekID, const MediaTime& time) = 0;
    // The cues of the selected legible option active at `time` (empty: none any more).
    virtual void playbackCues(const std::vector<MediaCue>& cues, const MediaTime& time) = 0;
    virtual void playbackFrame(const std::shared_ptr<const VideoFrame>& frame) = 0;
    // The end was reached; with looping on, playback went on from the start (`looped`), else it
    // stands paused at the end.
    virtual void playbackEnded(bool looped) = 0;
};

class MediaPlayback {
public:
    virtual ~MediaPlayback() = default;

    // Begins loading and prerolling.
    virtual void start() = 0;
    // 0 pauses; above 0 plays at that rate once ready.
    virtual void setRate(double rate) = 0;
    // Zero tolerances: accurate. A later seek supersedes one not yet landed.
    virtual void seek(std::uint64_t seekID, const MediaTime& time, const MediaTime& toleranceBefore,
                      const MediaTime& toleranceAfter) = 0;
    // An option's key from the description, or none (no captions).
    virtual void selectLegible(const std::optional<std::string>& optionKey) = 0;
    // Media times whose forward crossing is reported (playbackCrossed); replaces the earlier set.
    virtual void setMarks(std::vector<MediaTime> marks) = 0;
    // At the end: play on from the start (true) or stay paused there.
    virtual void setLooping(bool looping) = 0;
    virtual void setMuted(bool muted) = 0;
    virtual void setVolume(float volume) = 0;
    // The media time now, from any thread.
    virtual MediaTime currentTime() const = 0;
    // Tears down; cancels its loading requests. No report after it returns.
    virtual void stop() = 0;
};

}  // namespace platform
