#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The hosted-video player in the screen catalogue, on the scripted engine and the hosted playback
// controller: "media.hostedPlayer" (a given address through the controller, its subtitle list
// open: Off, English, Deutsch) and "media.hostedPlayer.noSubtitles" (a video whose subtitle
// tracks are all outside the app's locales: the list emptied and the subtitle button hidden).
// No learning asset is set, so the screen asks for no position and looks nothing up: the page
// hands it the video itself.
void registerHostedPlayerGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
