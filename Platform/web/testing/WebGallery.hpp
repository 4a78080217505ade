#pragma once
// The web view's gallery screen ("gallery.web"): a page of text, colour blocks and a list. Drawn
// by the installed engine: the live page on WebKitGTK, the page's background and title on the
// scripted one.

namespace platform {

class ScreenCatalogue;

void registerWebGallery(ScreenCatalogue& catalogue);

}  // namespace platform
