#pragma once
// The engine that really plays: one playbin3 per playing item. Video goes through videoconvert
// into an app sink (BGRx frames for the player layer), timed text into an app sink (WebVTT, tx3g
// and subparse's text/x-raw: UTF-8 or pango markup), audio to autoaudiosink (a synced fakesink and
// one log line when no device answers). No GLib main loop: a bus sync handler hands each message
// to the playback's serial queue; reports go from there (and from the sinks' pad probes, which
// take the media time from buffer timestamps) to the listener, which posts them to main. Ready is
// the end of preroll (a seek asked before it is where the time stands from the ready report on,
// its landing reported after; a local file's pipeline that prerolled without one of its inputs is
// built again, as no seek would land on it); buffering below 100 % while playing is a stall (the
// pipeline pauses until it is full again). Errors get MediaError codes.
//
// HLS plays through our loopback bridge (GStreamer's HLS reader fetches only http(s)): URLs of a
// scheme of the app's own go through the asset's resource loader, local .m3u8 files are served
// from their folder. The options come from our master reader over the bytes the bridge served,
// matched to GStreamer's text streams by language, then order; local files are described by
// libavformat. The legible selection is sent (select-streams) after ready and again after each new
// stream collection; a new choice made while paused is applied at once by a flush to the position
// (a paused demuxer applies it only once data flows). Frames and cues come from the sinks' preroll
// too, so a paused seek shows its frame. A stop sets the pipeline to NULL on its queue.

#include <atomic>
#include <memory>
#include <string>

#include "Platform/media/engine/MediaEngine.hpp"

namespace platform {

class GStreamerEngine : public MediaEngine {
public:
    // The process's one GStreamer engine (GStreamer is initialised on first use).
    static std::shared_ptr<GStreamerEngine> shared();
    std::string name() const override { return "gstreamer"; }
    [[nodiscard]] std::shared_ptr<MediaPlayback> makePlayback(MediaPlaybackSetup setup) override;

    // Tests: sinks that do not wait for the clock (fakesink and app sinks with sync=false), so a
    // clip plays as fast as it decodes. Applies to playbacks made afterwards.
    void setRealTimeSinks(bool realTime) { realTime_ = realTime; }
    bool realTimeSinks() const { return realTime_; }
    // Whether GStreamer could be initialised and has playbin3.
    bool isAvailable() const;
    // The loopback bridge's port (started when asked), for tests that talk to it directly.
    static int bridgePortForTests();
    // Playbacks whose pipelines are not yet gone (they stop on their own queues): a test waits
    // for none before its process ends.
    static int livePlaybacks();

private:
    GStreamerEngine() = default;
    std::atomic<bool> realTime_{true};
};

}  // namespace platform
