#pragma once
// The player screen's gallery pages, on the scripted engine (its test card for the picture):
// "gallery.player.embedded" (a course page with the player and its controls, a caption showing),
// "gallery.player.fullscreen", "gallery.player.pip" (the floating view over the page, the
// player's place saying where the video went) and "gallery.player.subtitles" (the subtitle menu
// open). Each installs a scripted engine as the process's engine.

namespace platform {

class ScreenCatalogue;

void registerPlayerGallery(ScreenCatalogue& catalogue);

}  // namespace platform
