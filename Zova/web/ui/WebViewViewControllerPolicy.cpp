// The viewer's navigation policy and page events: what the page may load in place, what goes to
// the in-app browser, the system or the app's own handlers, and what a finished page reports.

#include <string>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/web/Navigation.hpp"
#include "Platform/web/NavigationAction.hpp"
#include "Zova/achievements/data/NUVAchievementController.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/kit/DeepLinkRouting.hpp"
#include "Zova/kit/MarketingAnalyticsHelper.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/web/ui/NUVBridgeTrust.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/NUVBrowserRequestHandler.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"
#include "Zova/web/ui/NUVFetchAssetRequestHandler.hpp"
#include "Zova/web/ui/NUVNavigationRequestHandler.hpp"
#include "Zova/web/ui/NUVVideoRequestHandler.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

namespace {

using platform::NavigationPolicy;

// The name is lowercased before the test, so "Chair.USDZ" counts as well as "chair.usdz".
// webViewPolicyWebRequest previews such a file and cancels the load.
bool webViewPolicyIsARFile(const platform::URL& url) {
    // The last path component alone: a query behind the file name does not hide it.
    std::string name = platform::Text::lowercased(url.lastPathComponent());
    return name.ends_with(".usdz") || name.ends_with(".reality");
}

// "guide.html#part2" becomes "guide.html", which lets a jump within the page compare equal to the
// viewer's own url. If the components cannot be put together again, the url comes back unchanged,
// fragment included.
platform::URL webViewPolicyWithoutFragment(const platform::URL& url) {
    platform::URLComponents components(url);
    components.setFragment(std::nullopt);
    return components.url().value_or(url);
}

bool webViewPolicyHasURL(const platform::URLRequest& request) { return !request.url.absoluteString().empty(); }

// Parts "12" and "15" with "," give "12,15". The separator depends on the text so far being
// non-empty, so empty parts at the front leave no leading separator.
std::string webViewPolicyJoined(const std::vector<std::string>& parts, const char* separator) {
    std::string joined;
    for (const auto& part : parts) {
        if (!joined.empty()) joined += separator;
        joined += part;
    }
    return joined;
}

constexpr const char* WebViewPolicyLaunchPrefix = "zova://launch/interactivity";
constexpr const char* WebViewPolicyInteractivityMarker = "&isInteractivity=true";
// Fills the place of a missing page query, because the marker above begins with "&" and needs a
// parameter before it.
constexpr const char* WebViewPolicyNoQuery = "1=1";
constexpr const char* WebViewPolicyLinkedAssetsRoute = "zova://resource/";
constexpr const char* WebViewPolicyLinkClicked = "Link Clicked";

// shared_from_this needs the viewer to be owned by a shared_ptr already, so this must not run
// while the viewer is still in its constructor.
std::shared_ptr<platform::ViewController> webViewPolicyHost(WebViewViewController& viewer) {
    return std::static_pointer_cast<platform::ViewController>(viewer.shared_from_this());
}

std::shared_ptr<platform::WebView> webViewPolicyView(const WebViewViewController& viewer) { return viewer.webView(); }

// A launch from the page: the named chapter from the page's folder with the page's query, in
// the same web view.
NavigationPolicy webViewPolicyLaunchInPlace(WebViewViewController& viewer, const platform::URLRequest& request,
                                            platform::WebView& webView) {
    if (!webViewPolicyHasURL(request)) return NavigationPolicy::Allow;
    std::string component = request.url.lastPathComponent();
    auto page = webView.url();
    if (component.empty() || component == "/" || !page) return NavigationPolicy::Allow;
    // With the page at "index.html?lang=en" and a launch ending in "/chapter2.html", the relative
    // address is "./chapter2.html?lang=en&isInteractivity=true"; a page without a query gives
    // "./chapter2.html?1=1&isInteractivity=true".
    std::string query = page->query().value_or("");
    if (query.empty()) query = WebViewPolicyNoQuery;
    // Encoding keeps a "?" or "#" in the chapter's name from ending the path early, and the
    // leading "./" keeps a colon in it from reading as a scheme. The marker must stay last:
    // webViewPolicyWebRequest tests the end of the query to keep this load in the viewer.
    std::string relative = "./" + platform::percentEncode(component, platform::URLCharacterSet::PathSegment) + "?" +
                           query + WebViewPolicyInteractivityMarker;
    auto resolved = platform::URL::parse(relative, *page);
    if (!resolved) return NavigationPolicy::Allow;
    // Set after the last early return, so a launch that cannot be resolved leaves the flag as it
    // was.
    viewer.setIsInteractivityLaunched(true);
    if (auto view = viewer.webView()) {
        platform::URLRequest load(*resolved);
        load.cachePolicy = platform::URLRequestCachePolicy::UseProtocolCachePolicy;
        load.timeoutInterval = WebViewViewController::RequestTimeoutSeconds;
        view->load(load);
    }
    return NavigationPolicy::Allow;
}

// The order of the tests matters: video, AR file, own page, launched chapter, and then whatever
// would replace the page or was tapped. The browser branch would swallow the earlier cases if it
// came first, since a main-frame load of them matches it too.
NavigationPolicy webViewPolicyWebRequest(WebViewViewController& viewer, const platform::NavigationAction& action) {
    const platform::URLRequest& request = action.request;
    if (NUVContentRequestHandler::isVideoRequest(request)) {
        NUVVideoRequestHandler::handleVideoRequest(request, nullptr, viewer.asset(), webViewPolicyView(viewer),
                                                   webViewPolicyHost(viewer));
        return NavigationPolicy::Allow;
    }
    // Until the viewer has a url there is nothing to compare a request with, so whatever is not a
    // video loads in place.
    const auto& own = viewer.url();
    if (!webViewPolicyHasURL(request) || !own) return NavigationPolicy::Allow;
    // Tested before the comparison with the viewer's url, so a viewer opened on an AR file itself
    // also gets the preview instead of a page load.
    if (webViewPolicyIsARFile(request.url)) {
        viewer.previewARFileWithUrl(request.url);
        return NavigationPolicy::Cancel;
    }
    // The viewer's own page, also on reload or with a fragment added; its url keeps its own
    // fragment, so a url with one still loads itself.
    if (request.url == *own || webViewPolicyWithoutFragment(request.url) == *own) return NavigationPolicy::Allow;
    // This lets through the chapter loaded by webViewPolicyLaunchInPlace; as a main-frame load
    // with another address it would otherwise go to the in-app browser. The marker counts at the
    // end of the query, so "isInteractivity=true&page=2" does not match.
    if (request.url.query().value_or("").ends_with("isInteractivity=true")) return NavigationPolicy::Allow;
    // A tapped link leaves the viewer even when it sits in a frame, and a main-frame load leaves
    // it even without a tap, for example when a script sends the page elsewhere.
    if (action.target == platform::NavigationTarget::MainFrame || action.kind == platform::NavigationType::Link) {
        NUVBrowserRequestHandler::handleBrowserRequest(request, nullptr, viewer.asset(), webViewPolicyView(viewer),
                                                       webViewPolicyHost(viewer));
        viewer.captureSpentTimeOnContentEvent();
        return NavigationPolicy::Cancel;
    }
    // A frame of the page loading without a tap stays inside the page.
    return NavigationPolicy::Allow;
}

// Takes what is not HTTP, trusted bridge addresses other than a launch included. The app's own
// handlers are asked before the system, so an address they know is not passed to openURL.
NavigationPolicy webViewPolicyAppRequest(WebViewViewController& viewer, const platform::URLRequest& request) {
    if (NUVContentRequestHandler::isLinkedAssetsRequest(request)) {
        auto ids = NUVCommonContent::linkedAssetsFromRequest(request.url.absoluteString());
        if (!ids.empty()) {
            // Ids 12 and 15 make the route end in "resource/12,15", one link for the whole set
            // rather than one per asset.
            std::string link = std::string(WebViewPolicyLinkedAssetsRoute) + webViewPolicyJoined(ids, ",");
            if (DeepLinkRouting::routeLinkHook().isInstalled())
                DeepLinkRouting::routeLinkHook()(link, std::nullopt, false);
            else
                platform::Log::info("web", "no deep-link router for the viewer's linked assets");
        }
        return NavigationPolicy::Allow;
    }
    if (NUVContentRequestHandler::isFetchAssetRequest(request)) {
        NUVFetchAssetRequestHandler::handleFetchAssetRequest(request, webViewPolicyView(viewer),
                                                             viewer.navigationController());
        return NavigationPolicy::Allow;
    }
    if (NUVContentRequestHandler::isNavigationRequest(request)) {
        NUVNavigationRequestHandler::handleNavigationRequest(request, webViewPolicyView(viewer),
                                                             viewer.navigationController());
        return NavigationPolicy::Allow;
    }
    if (!webViewPolicyHasURL(request)) return NavigationPolicy::Allow;
    auto application = platform::Application::shared();
    std::string address = request.url.absoluteString();
    // A scheme nothing here opens stays with the page.
    if (!application || !application->canOpenURL(address)) return NavigationPolicy::Allow;
    if (auto context = MarketingAnalyticsHelper::baseContextData()) {
        context->set("clicked_link", address);
        MarketingAnalyticsHelper::trackAction(WebViewPolicyLinkClicked, std::move(context));
    }
    // The system takes the address over, so the page's own load is cancelled. canOpenURL was asked
    // first because a cancelled load that nothing opens would leave a tap without effect.
    application->openURL(address);
    return NavigationPolicy::Cancel;
}

}  // namespace

void WebViewViewController::decidePolicyForNavigationAction(
    platform::WebView& webView, const platform::NavigationAction& action,
    const std::function<void(platform::NavigationPolicy)>& decisionHandler) {
    const platform::URLRequest& request = action.request;
    // One answer, given once, whatever road the request takes.
    auto decide = [&]() -> NavigationPolicy {
        // The trust test stands before the launch test, so an untrusted page cannot change the
        // viewer through a launch. A trusted bridge request that is no launch falls through to the
        // tests below.
        if (NUVContentRequestHandler::isJavaScriptEngineRequest(request)) {
            // An outside page's bridge address launches nothing and reaches no handler.
            if (!NUVBridgeTrust::isTrustedCall(webView, action)) return NavigationPolicy::Cancel;
            if (NUVContentRequestHandler::isRequest(request, WebViewPolicyLaunchPrefix))
                return webViewPolicyLaunchInPlace(*this, request, webView);
        }
        if (NUVContentRequestHandler::isHTTPRequest(request)) return webViewPolicyWebRequest(*this, action);
        return webViewPolicyAppRequest(*this, request);
    };
    // decide captures by reference and runs to its end here, before the handler is called, so
    // nothing it refers to has to outlive this method.
    decisionHandler(decide());
}

// One load can pass through redirect, commit and finish, so removeActivityIndicator can be called
// repeatedly and must cope with an indicator that is already gone.
void WebViewViewController::navigationDidRedirect(platform::WebView&, const std::shared_ptr<platform::Navigation>&) {
    removeActivityIndicator();
}

void WebViewViewController::navigationDidCommit(platform::WebView&, const std::shared_ptr<platform::Navigation>&) {
    removeActivityIndicator();
}

// A load that fails this early does not reach commit or finish, so this call is what takes its
// indicator away if no redirect did.
void WebViewViewController::navigationDidFailBeforeCommit(platform::WebView&, const std::shared_ptr<platform::Navigation>&,
                                                          const platform::Error&) {
    removeActivityIndicator();
}

void WebViewViewController::didFailNavigation(platform::WebView&, const std::shared_ptr<platform::Navigation>&,
                                              const platform::Error&) {
    removeActivityIndicator();
}

void WebViewViewController::didFinishNavigation(platform::WebView&, const std::shared_ptr<platform::Navigation>&) {
    removeActivityIndicator();
    trackPageFinished();
}

void WebViewViewController::trackPageFinished() {
    if (!asset_) return;
    auto metaData = asset_->metaData();
    // An asset or principal asset without an id is reported as 0 rather than left out.
    std::int64_t assetID = asset_->assetID().value_or(0);
    std::int64_t principalAssetID = metaData ? metaData->principalAssetID().value_or(0) : 0;
    // Without the context data the page view is not reported; the completion below still counts.
    if (auto context = MarketingAnalyticsHelper::baseContextData()) {
        context->set("principal_asset_id", std::to_string(principalAssetID));
        context->set("assetid", std::to_string(assetID));
        if (metaData && metaData->title()) context->set("page_title", std::string(*metaData->title()));
        // The module-qualified name of the actual class, so a subclass reports its own.
        std::string state(className());
        // "WebViewViewController" becomes "Zova.WebViewViewController"; a name that already has
        // the prefix is kept.
        if (!state.starts_with("Zova.")) state = "Zova." + state;
        MarketingAnalyticsHelper::trackState(state, std::move(context));
    }
    // The match is exact, and a missing content type becomes an empty string, which ends the
    // method just as missing metadata does.
    if (!metaData || metaData->assetContentType().value_or(std::string()) != "PDF") return;
    // A PDF counts as completed on every finish, reloads included.
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentCompletedEvent,
                                  platform::Dictionary{{"assetID", assetID}, {"principalAssetID", principalAssetID}});
    NUVLearnPersistentService::markAssetCompleted(assetID);
    NUVAchievementController::sharedController().awardLocalExperiencePointsForAsset(
        assetID, principalAssetID, metaData->experiencePoints().value_or(0));
}

}  // namespace zova
