#pragma once
// The gallery screens of the in-app browser ("gallery.browser": a page of the open web inside its
// navigation bar, drawn by the installed engine) and of the document preview's card
// ("gallery.preview": a 3-D model file nothing here can show).

namespace platform {

class ScreenCatalogue;

void registerDocumentsGallery(ScreenCatalogue& catalogue);

}  // namespace platform
