#pragma once
// The GStreamer engine's playback (GStreamerPlayback.cpp), made by the engine once GStreamer is
// initialised.

#include <memory>

#include "Platform/media/engine/MediaEngine.hpp"

namespace platform::media_detail {

[[nodiscard]] std::shared_ptr<MediaPlayback> makeGStreamerPlayback(MediaPlaybackSetup setup, bool realTimeSinks);
// Playbacks made and not yet destroyed.
int liveGStreamerPlaybacks();

}  // namespace platform::media_detail
