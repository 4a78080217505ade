/*
 * Opens a link from content either outside the app or in an in-app browser presented over the
 * containing controller's navigation controller. The outside test comes first and ends the call
 * when it matches; otherwise the target is worked out, checked, given a browser and presented.
 * Each later step needs the one before it, and a failure there is logged and ends the call with
 * nothing shown.
 */
#include "Zova/web/ui/NUVBrowserRequestHandler.hpp"

#include <string_view>

#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"
#include "Zova/web/ui/NUVSavoroBrowserViewController.hpp"

namespace zova {

namespace {

// The page the call names: the request's own address unless a payload after the prefix holds a
// "url" text; none when that text is no address.
std::optional<platform::URL> NUVBrowserRequestHandlerTarget(const platform::URLRequest& request) {
    const std::string path = request.url.path();
    if (!std::string_view(path).starts_with(NUVBrowserRequestHandler::ExternalLinkPrefix)) return request.url;
    auto reading = NUVContentRequestHandler::readPayload(request.url, NUVBrowserRequestHandler::ExternalLinkPrefix);
    // No readable payload, or one without a "url" text, falls back to the request's own address. A
    // "url" text that fails to parse does not fall back: it gives none, and the caller refuses it.
    if (!reading.payload) return request.url;
    auto text = NUVContentRequestHandler::text(*reading.payload, "url");
    if (!text) return request.url;
    return platform::URL::parse(*text);
}

}  // namespace

void NUVBrowserRequestHandler::handleBrowserRequest(const platform::URLRequest& request,
                                                    const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                                    const std::shared_ptr<NUVLearnAssetUserData>& learnAsset,
                                                    const std::shared_ptr<platform::WebView>&,
                                                    const std::shared_ptr<platform::ViewController>& containingViewController) {
    const std::string address = request.url.absoluteString();
    // The test sees the whole request address, not the "url" inside a payload. A match never goes
    // on to the in-app browser, even when there is no shared application to open it.
    if (NUVAdditions::shouldOpenURLMovos(address)) {
        if (auto application = platform::Application::shared()) application->openURL(address);
        return;
    }
    auto target = NUVBrowserRequestHandlerTarget(request);
    // The null test must stay first, as accepts reads the target.
    if (!target || !NUVSavoroBrowserViewController::accepts(*target)) {
        platform::Log::info("web", "the in-app browser shows web pages only; a link of " +
                                       request.url.scheme().value_or("no scheme") + " is not shown");
        return;
    }
    auto browser = NUVSavoroBrowserViewController::make(*target, learnAsset, communication);
    if (!browser) {
        platform::Log::info("web", "no in-app browser to show " + target->host().value_or("a page"));
        return;
    }
    // A containing controller outside a navigation stack counts as none here, and the browser just
    // made is dropped.
    auto navigation = containingViewController ? containingViewController->navigationController() : nullptr;
    if (!navigation) {
        platform::Log::info("web", "no navigation controller to present the in-app browser from");
        return;
    }
    browser->setControlTint(platform::Color::named("GlobalTint"));
    navigation->present(browser, true);
}

}  // namespace zova
