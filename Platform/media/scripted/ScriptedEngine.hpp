#pragma once
// The engine of unit tests: assets scripted by URL play on platform::Clock, so everything happens
// exactly on the clock and nothing sleeps. Media time is rate x clock time since the last change
// (play, pause, seek, a stall's end); marks, cue edges, stalls, failures and the end are clock
// entries at the exact time they fall due, each reported at that media time.
//
// A scripted asset gives the duration, video or audio only, legible tracks (language, extended
// tag, name, forced and default flags, cues), the clock seconds to ready, stalls (at a media time,
// for clock seconds), a failure at load or at a media time, and the growth of the loaded range.
// An HLS URL (its path ends in ".m3u8", or its scheme is one the engines do not load) is read
// with our HLS reader over what its resource loader (or URL loading) answers: the master, then
// the media playlists of the first variant and of its subtitle renditions, several at once; the
// options come from the master and the duration from the variant's playlist. A script for that
// URL adds the time to ready and the rest; with loadsSubtitleSegments the WebVTT segments of a
// selected rendition are loaded too and give its cues. Unscripted local files are probed with
// libavformat (duration, tracks, timed-text cues). The setup's sidecar cues play like a track's.
// A video asset's frames are the test card (ScriptedTestCard) at the media time: when it becomes
// ready, after each seek and rate change, at each clock entry and at least every media second
// while it plays. Reports are handed on as they happen, on the thread that made them (the
// clock's firing, or the loader's queue).

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/text/MediaCue.hpp"

namespace platform {

class ScriptedEngine : public MediaEngine {
public:
    struct Track {
        std::string name;
        std::optional<std::string> language;
        std::optional<std::string> extendedLanguageTag;
        bool forced = false;
        bool isDefault = false;
        bool transcribesSpokenDialog = false;
        bool describesMusicAndSound = false;
        std::vector<MediaCue> cues;
    };
    struct Stall {
        double at = 0;       // media seconds
        double seconds = 0;  // clock seconds it lasts
    };
    struct Failure {
        double at = 0;  // media seconds
        Error error;
    };
    struct Asset {
        double duration = 10;
        bool hasVideo = true;
        bool hasAudio = true;
        std::vector<Track> legibleTracks;
        double secondsToReady = 0;
        std::vector<Stall> stalls;
        std::optional<Error> loadFailure;
        std::optional<Failure> playFailure;
        // Every interval of clock seconds the loaded range grows by step media seconds, from
        // the start of loading until it covers the duration; 0: all of it at ready.
        double loadedRangeInterval = 0;
        double loadedRangeStep = 0;
        bool loadsSubtitleSegments = false;
        Dictionary commonMetadata;
    };

    [[nodiscard]] static std::shared_ptr<ScriptedEngine> make();
    std::string name() const override { return "scripted"; }

    // By the URL's absolute text.
    void script(const std::string& url, Asset asset);
    std::optional<Asset> scriptFor(const std::string& url) const;

    [[nodiscard]] std::shared_ptr<MediaPlayback> makePlayback(MediaPlaybackSetup setup) override;

private:
    ScriptedEngine() = default;
    mutable std::mutex mutex_;
    std::map<std::string, Asset> scripts_;
};

}  // namespace platform
