#include "Platform/web/testing/WebGallery.hpp"

#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/web/WebView.hpp"

namespace platform {

namespace {

// A page with what web content shows: a title, text, coloured blocks at known places, a list.
constexpr const char* galleryPage = R"(<!DOCTYPE html><html><head><title>Web view gallery</title>
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>
body { margin: 0; font-family: sans-serif; color: #222; }
h1 { margin: 0; padding: 16px; font-size: 24px; background: #1f6feb; color: white; }
p { padding: 0 16px; line-height: 1.4; }
.blocks { display: flex; gap: 12px; padding: 0 16px; }
.blocks div { width: 80px; height: 60px; border-radius: 8px; }
li { padding: 4px 0; }
</style></head><body>
<h1>Web view gallery</h1>
<p>Learning content runs in web views that call back into the app. This page is drawn by the
engine; the toolkit draws the engine's picture into the screen.</p>
<div class="blocks"><div style="background:#d73a49"></div><div style="background:#28a745"></div>
<div style="background:#f9c513"></div></div>
<ul><li>Chapter 1: Welcome</li><li>Chapter 2: The product</li><li>Chapter 3: Quiz</li></ul>
</body></html>)";

void webScreen(Window& window) {
    window.setBackgroundColor(SystemColor::systemBackground());
    auto insets = window.safeAreaInsets();
    auto bounds = window.bounds();
    auto web = WebView::make({{0, insets.top}, {bounds.size.width, bounds.size.height - insets.top - insets.bottom}});
    web->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    window.addSubview(web);
    web->loadHTML(galleryPage);
}

}  // namespace

void registerWebGallery(ScreenCatalogue& catalogue) {
    catalogue.registerScreen("gallery.web", webScreen);
}

}  // namespace platform
