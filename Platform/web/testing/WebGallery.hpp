#pragma once
// The web view's gallery screens, drawn by the installed engine (the live page on WebKitGTK, the
// page's background and title on the scripted one):
// - "gallery.web": a page of text, colour blocks and a list;
// - "gallery.web.dark": a page in the dark style in a view that is not opaque, over a card;
// - "gallery.browser": the in-app browser in a navigation controller with a page loaded;
// - "gallery.browser.presented": the same browser presented bare, with its own top bar.

namespace platform {

class ScreenCatalogue;

void registerWebGallery(ScreenCatalogue& catalogue);

}  // namespace platform
