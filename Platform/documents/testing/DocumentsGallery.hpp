#pragma once
// The gallery screens of the document preview: its card ("gallery.preview": a 3-D model file
// nothing here can show) and the card's open-in menu ("gallery.preview.openIn", with applications
// of its own), and the document picker over a files folder of its own ("gallery.documentPicker": the
// kinds an upload link accepts, a subfolder, other files left out). The in-app browser's are the web
// gallery's.

namespace platform {

class ScreenCatalogue;

void registerDocumentsGallery(ScreenCatalogue& catalogue);

}  // namespace platform
