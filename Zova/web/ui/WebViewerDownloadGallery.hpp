#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The content viewer's download screens in the screen catalogue: the progress card part way,
// the open-in menu for a downloaded checklist, and the preview of a downloaded AR file.
void registerWebViewerDownloadGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
