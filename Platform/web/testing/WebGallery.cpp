/*
 * Fills a window with web content for four named screens, using HTML text held in this file. Two
 * builders put a web view straight into the window, one over the system background and one inside
 * a coloured card. The other two show the in-app browser, once in a navigation stack and once
 * presented over a host controller. registerWebGallery hands the builders to the catalogue by
 * name; each takes the window it is to fill, so they share little beyond the constant pages and
 * loadedBrowser.
 */
#include "Platform/web/testing/WebGallery.hpp"

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/browser/InAppBrowserController.hpp"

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

// The same kind of page for the dark style, drawing no background of its own.
constexpr const char* darkPage = R"(<!DOCTYPE html><html><head><title>Quiz results</title>
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="color-scheme" content="light dark">
<style>
html, body { background: transparent; }
body { margin: 0; padding: 20px; font-family: sans-serif; color: #1d2a36; }
h1 { margin: 0 0 12px; font-size: 26px; }
.score { display: inline-block; padding: 10px 16px; border-radius: 12px; font-size: 40px; font-weight: bold;
         background: rgba(0,0,0,0.06); }
li { padding: 6px 0; }
@media (prefers-color-scheme: dark) { body { color: #e8eef4; } .score { background: rgba(255,255,255,0.12); } }
</style></head><body>
<h1>Quiz results</h1>
<div class="score">8 / 10</div>
<p>The card behind this page shows through: the web view is not opaque and the page draws no
background of its own.</p>
<ul><li>Greeting customers: passed</li><li>The product: passed</li><li>Closing a sale: try again</li></ul>
</body></html>)";

// What the browser's page shows, as loaded from its address.
constexpr const char* helpPage = R"(<!DOCTYPE html><html><head><title>Getting started</title>
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>
body { margin: 0; font-family: sans-serif; color: #222; }
header { padding: 20px 16px; background: #f3f5f8; border-bottom: 1px solid #dde2e8; }
h1 { margin: 0; font-size: 24px; }
.crumbs { color: #6a737d; font-size: 14px; margin-bottom: 6px; }
p { padding: 0 16px; line-height: 1.5; }
ol { padding: 0 16px 0 40px; line-height: 1.5; }
a { color: #0969da; }
</style></head><body>
<header><div class="crumbs">Help centre &rsaquo; Basics</div><h1>Getting started</h1></header>
<p>Welcome! These steps take you from your first sign-in to your first finished lesson.</p>
<ol><li>Sign in with the account your store gave you.</li><li>Pick a learning path on the home screen.</li>
<li>Finish a lesson to unlock the next one.</li></ol>
<p>Still stuck? <a href="https://example.com/help/contact">Contact support</a>.</p>
</body></html>)";

// Serves both as the browser's starting URL and as the base of the page text, so the two agree.
// loadedBrowser dereferences the parsed value, so a replacement must be an address that URL::parse
// accepts.
const char* const helpAddress = "https://example.com/help/getting-started";

std::shared_ptr<InAppBrowserController> loadedBrowser() {
    auto browser = InAppBrowserController::make(*URL::parse(helpAddress));
    // The page as if it came from the open web (the gallery has no network).
    browser->webView()->loadHTML(helpPage, URL::parse(helpAddress));
    return browser;
}

void webScreen(Window& window) {
    window.setBackgroundColor(SystemColor::systemBackground());
    auto insets = window.safeAreaInsets();
    auto bounds = window.bounds();
    // The web view gets what the safe area leaves. In a window 844 high with insets of 47 at the
    // top and 34 at the bottom, it starts at y = 47 and is 844 - 47 - 34 = 763 high. Side insets
    // are not taken off.
    auto web = WebView::make({{0, insets.top}, {bounds.size.width, bounds.size.height - insets.top - insets.bottom}});
    web->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    window.addSubview(web);
    web->loadHTML(galleryPage);
}

}  // namespace

void darkScreen(Window& window) {
    window.setBackgroundColor(SystemColor::systemBackground());
    auto insets = window.safeAreaInsets();
    auto bounds = window.bounds();
    // The card stands 16 points inside the safe area on each side. A window of 390 by 844 with
    // insets 47 and 34 gives a card at (16, 63), 390 - 32 = 358 wide and 763 - 32 = 731 high.
    auto card = std::make_shared<View>(
        Rect{{16, insets.top + 16}, {bounds.size.width - 32, bounds.size.height - insets.top - insets.bottom - 32}});
    card->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    card->setBackgroundColor(Color{0.09, 0.20, 0.31, 1});
    card->layer()->setCornerRadius(16);
    // The frame is in the card's own coordinates, hence the zero origin. The flexible mask then
    // keeps the web view as large as the card when the window changes size.
    auto web = WebView::make({{0, 0}, card->bounds().size});
    web->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    // The card shows through only with both halves in place: the view is not opaque, and darkPage
    // declares a transparent background for html and body.
    web->setOpaque(false);
    // The dark style selects the page's prefers-color-scheme rule with its light text. The page's
    // default text colour is nearly as dark as the card.
    web->setOverrideUserInterfaceStyle(UserInterfaceStyle::Dark);
    card->addSubview(web);
    window.addSubview(card);
    web->loadHTML(darkPage);
}

void browserScreen(Window& window) {
    window.setRootViewController(NavigationController::withRoot(loadedBrowser()));
}

// Presented bare over a screen of the app: Done and the title in the browser's own top bar.
void presentedBrowserScreen(Window& window) {
    auto host = std::make_shared<ViewController>();
    host->view()->setBackgroundColor(SystemColor::systemGroupedBackground());
    window.setRootViewController(host);
    // The host is laid out as the window's root before it presents, so the browser is presented
    // from a controller already in place. The second layout settles the presented view before the
    // builder returns.
    window.layoutIfNeeded();
    host->present(loadedBrowser(), false);
    window.layoutIfNeeded();
}

void registerWebGallery(ScreenCatalogue& catalogue) {
    catalogue.registerScreen("gallery.web", webScreen);
    catalogue.registerScreen("gallery.web.dark", darkScreen);
    catalogue.registerScreen("gallery.browser", browserScreen);
    catalogue.registerScreen("gallery.browser.presented", presentedBrowserScreen);
}

}  // namespace platform
