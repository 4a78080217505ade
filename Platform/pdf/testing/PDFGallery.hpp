#pragma once
// The gallery screen of the PDF view ("gallery.pdf"): the two-page sample document inside a
// navigation bar, scrolled to the top.

namespace platform {

class ScreenCatalogue;

void registerPDFGallery(ScreenCatalogue& catalogue);

}  // namespace platform
