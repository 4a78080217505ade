/*
 * Covers the viewer with a spinner, decides what it should show and starts that, or tells the user
 * that the content is unavailable. loadContent makes the choice; an asset without a known address
 * goes through requestStreamURL, which stores the address in url_ and joins the ordinary path at
 * loadRequest. Network replies move to the main queue and hold the viewer weakly, so a reply that
 * comes after it has gone does nothing. Alerts pass through presentWhenShown, which puts them off
 * to a later turn of the main queue.
 */
#include <string>
#include <vector>

#include "Platform/net/HTTPCookie.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controls/ActivityIndicatorView.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/AlertDialogAction.hpp"
#include "Platform/web/WebDataStore.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/tasks/NUVCommonAlerts.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

namespace {

// Shared by known and freshly fetched addresses, so both load with the same timeout and caching
// rules.
platform::URLRequest webViewLoadingRequest(const platform::URL& url) {
    platform::URLRequest request{url};
    request.cachePolicy = platform::URLRequestCachePolicy::UseProtocolCachePolicy;
    request.timeoutInterval = WebViewViewController::RequestTimeoutSeconds;
    return request;
}

// A page the web view can show: a file, or a web address with a host.
bool webViewLoadingIsUsable(const platform::URL& url) {
    // A file needs no host. An "https" address with an empty host is refused, and so is any other
    // scheme, such as "ftp".
    if (url.isFileURL()) return true;
    const auto& scheme = url.scheme();
    if (!scheme || (*scheme != "http" && *scheme != "https")) return false;
    auto host = url.host();
    return host && !host->empty();
}

}  // namespace

// The tests run in order of priority: missing metadata, then the content type, then a known url_,
// and last the fetch. An asset of type VIDEO therefore goes to playVideo even when url_ is set.
void WebViewViewController::loadContent() {
    startTime_ = NUVDateAdditions::currentGMTInMilliseconds();

    auto root = view();
    // A repeated load takes the old cover away first; only the newest one is held, so an older one
    // could no longer be removed.
    if (activityIndicatorView_) activityIndicatorView_->removeFromSuperview();
    activityIndicatorView_ = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorView::Style::Large);
    activityIndicatorView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth |
                                                platform::AutoresizingMask::FlexibleHeight);
    activityIndicatorView_->setFrame(root->frame());
    // Opaque, so it hides the page until loading ends.
    activityIndicatorView_->setBackgroundColor(platform::SystemColor::systemBackground());
    activityIndicatorView_->setHidesWhenStopped(true);
    activityIndicatorView_->setCenter(root->center());
    activityIndicatorView_->startAnimating();
    root->addSubview(activityIndicatorView_);

    // Comes before the first return, so the buttons are there even when the content is refused.
    setupBarButtons();

    if (asset_) {
        auto metaData = asset_->metaData();
        // Everything shown of an asset comes from its metadata: one without is refused.
        if (!metaData) return showContentUnavailable();
        const auto type = metaData->assetContentType();
        if (type && (*type == "VIDEO" || *type == "AUDIO")) return playVideo();
        if (type && *type == "TRAININGSHELL") return showContentUnavailable();
    }
    // A known address saves the fetch. As requestStreamURL fills url_, a later loadContent comes
    // straight here.
    if (url_) return loadRequest(webViewLoadingRequest(*url_));
    if (!asset_) return showContentUnavailable();
    requestStreamURL();
}

// Needs asset_ to be set, which loadContent checks just before the call.
void WebViewViewController::requestStreamURL() {
    auto assetID = asset_->assetID();
    if (!assetID) return showContentUnavailable();
    std::weak_ptr<WebViewViewController> weak = weakViewer();
    NUVLearnNetworkService::fetchStreamURLForAsset(
        *assetID,
        [weak](const platform::URL& url, const std::vector<platform::HTTPCookie>& cookies) {
            // Address and cookies are copied into the block, because the callback's references may
            // be gone by the time main runs it.
            platform::DispatchQueue::main()->async([weak, url, cookies] {
                auto viewer = weak.lock();
                if (!viewer) return;
                // A reply without a page would leave the cover turning for ever.
                if (!webViewLoadingIsUsable(url)) return viewer->showContentUnavailable();
                platform::Log::info("web", std::string(StreamURLLogPrefix) + url.absoluteString());
                // Stored only after the address passed the check, so a refused reply does not
                // become the known address of a later load.
                viewer->url_ = url;
                auto request = webViewLoadingRequest(url);
                // Issued before the load and not awaited: the store applies them in order.
                if (viewer->webView_)
                    for (const auto& cookie : cookies) viewer->webView_->configuration().websiteDataStore->cookies().set(cookie);
                viewer->loadRequest(request);
            });
        },
        [weak](const platform::Error&) {
            // The reason for the failure is not passed on: the user sees the same alert as for any
            // other unavailable content.
            platform::DispatchQueue::main()->async([weak] {
                if (auto viewer = weak.lock()) viewer->showContentUnavailable();
            });
        });
}

// Loads at once, or with kPauseBeforeLoad_ set, only after the user confirms an alert. The alert's
// action keeps its own copy of the request, as the caller's is gone by then.
void WebViewViewController::loadRequest(const platform::URLRequest& request) {
    if (!kPauseBeforeLoad_) {
        if (!webView_) return;
        if (request.url.isFileURL())
            // A package page reads what lies in its own folder.
            webView_->loadFile(request.url, request.url.deletingLastPathComponent());
        else
            webView_->load(request);
        return;
    }
    auto alert = platform::AlertDialog::make(PauseBeforeLoadTitle, PauseBeforeLoadMessage);
    std::weak_ptr<WebViewViewController> weak = weakViewer();
    alert->addAction(platform::AlertDialogAction::make(
        NUVLocalization::sharedLocalizer().localizedValueForKey(AlertOKTitleKey),
        platform::AlertDialogAction::Style::Default, [weak, request](const platform::AlertDialogAction&) {
            auto viewer = weak.lock();
            // Checked again at the tap, since the viewer or its web view may have gone while the
            // alert was open.
            if (!viewer || !viewer->webView_) return;
            if (request.url.isFileURL())
                viewer->webView_->loadFile(request.url, request.url.deletingLastPathComponent());
            else
                viewer->webView_->load(request);
        }));
    presentWhenShown([alert](const std::shared_ptr<WebViewViewController>& viewer) { viewer->present(alert, true); });
}

// Clearing the pointer makes a second call harmless, so callers need not know whether the cover is
// still up.
void WebViewViewController::removeActivityIndicator() {
    if (!activityIndicatorView_) return;
    activityIndicatorView_->stopAnimating();
    activityIndicatorView_->removeFromSuperview();
    activityIndicatorView_.reset();
}

// The cover goes first, so no spinner is left turning behind the alert.
void WebViewViewController::showContentUnavailable() {
    removeActivityIndicator();
    presentWhenShown([](const std::shared_ptr<WebViewViewController>& viewer) {
        NUVCommonAlerts::showContentUnavailableAlert(viewer);
    });
}

void WebViewViewController::presentWhenShown(std::function<void(const std::shared_ptr<WebViewViewController>&)> present) {
    // Loading starts while the view is about to appear, before it is in a window, where the
    // toolkit refuses a presentation: the alert comes on the next turn.
    std::weak_ptr<WebViewViewController> weak = weakViewer();
    // The block owns the function it will call, and the locked pointer keeps the viewer alive
    // during that call.
    platform::DispatchQueue::main()->async([weak, present = std::move(present)] {
        if (auto viewer = weak.lock()) present(viewer);
    });
}

}  // namespace zova
