#pragma once
// The gallery screens of the document preview: its card ("gallery.preview": a 3-D model file
// nothing here can show) and the card's open-in menu ("gallery.preview.openIn", with applications
// of its own). The in-app browser's are the web gallery's.

namespace platform {

class ScreenCatalogue;

void registerDocumentsGallery(ScreenCatalogue& catalogue);

}  // namespace platform
