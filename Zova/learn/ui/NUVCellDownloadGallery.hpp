#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// "learn.indicators": the radial progress indicator spinning and at 0.4 with its stop square, the
// completion indicator at 0, 0.5 and 1, at the standard and an accessibility text size.
void registerIndicatorsGallery(platform::ScreenCatalogue& catalogue);
// "learn.downloadControl": four fixture cells with their download control (not downloaded,
// downloading, downloaded, a training shell).
void registerDownloadControlGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
