#pragma once
// The GStreamer engine's playback (GStreamerPlayback.cpp), made by the engine once GStreamer is
// initialised.

#include <memory>

#include "Platform/media/engine/MediaEngine.hpp"

namespace platform::media_detail {

[[nodiscard]] std::shared_ptr<MediaPlayback> makeGStreamerPlayback(MediaPlaybackSetup setup, bool realTimeSinks);
// Playbacks made and not yet destroyed.
int liveGStreamerPlaybacks();
// Tests: the next local file's pipeline holds every buffer at its sinks from that time on, as a
// stalled decodebin3 does; what the playback then does is what a test checks.
void stallNextLocalPipelineForTesting(double seconds);

}  // namespace platform::media_detail
