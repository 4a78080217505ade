#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The web content viewer in the screen catalogue: a learning asset's page with its options and
// Done buttons, the loading cover, the content-unavailable alert, a page that hid the bar, Done on
// the right, and the options sheet (half-height on a phone, a popover on a tablet).
void registerWebViewerGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
