#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The player screens in the screen catalogue, on the scripted engine: "media.player" (a video
// with its controls), "media.player.audio" (an audio asset); each presented full screen as the
// app presents it, paused at a fixed time so the picture holds still.
void registerMediaScreensGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
