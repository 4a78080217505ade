#pragma once
// The web engine on WebKitGTK: one engine view per web view, in a GTK offscreen window the size
// of the view at its display scale (GDK's scale, then the engine's zoom for the rest), so its
// pictures have the view's device pixels. Install it once GTK has started (Gtk::start); until then
// (and without a display) the scripted engine serves.
//
// What it adds to the engine (the rest is WebView's):
// - Frame facts the page cannot forge: the app's channels are native only in a script world of
//   ours; a page-world script gives the page postMessage for the registered channels and hands
//   each serialised body over through the DOM, and our world adds its frame's facts (main frame,
//   origin, address) before posting natively. It also reports link clicks, form submissions and
//   Navigation API navigations before the engine asks about them, which is how a policy question
//   learns its source and target frames; an unmatched question is a subframe's. A main-frame
//   document that no main-frame answer allowed is refused at its response and asked again as the
//   main frame's, so url() is always the committed main-frame address.
// - Read access of file pages: a content rule list per folder (block file:, then let the folder
//   through), compiled once into the container's Caches and added before the load. A file loaded
//   as a request reads itself alone; HTML on a file base reads no file.
// - Requests carry their headers only: no cache policy, method or body (WebKitGTK 4.1 has none
//   per request).
// - No "zova" scheme: the engine refuses such addresses and keeps the page; the stray "finished"
//   after such a failure is the old page's and is dropped.
// - Appearance: the engine follows GTK's prefer-dark setting, which is process-wide, so the web
//   view whose look changed last decides for all (the key window's top one in practice).
// - PDFs show in the engine's own viewer. A lost web process fails the navigation in flight and
//   keeps the picture; reload recovers.

#include <memory>

#include "Platform/foundation/Error.hpp"

namespace platform {

class WebEngine;
class WebView;

class WebKitEngine {
public:
    // Installs the engine for the web views made from now on; false (with the error) when GTK
    // has not started.
    [[nodiscard]] static bool install(Error* error = nullptr);
    static std::shared_ptr<WebEngine> make();
    // Ends the web content process of a view this engine made (tests of the recovery); false for
    // any other view.
    static bool terminateContentProcess(WebView& webView);
};

}  // namespace platform
