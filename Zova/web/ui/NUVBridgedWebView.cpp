/*
 * Builds web views that forward reachability changes to their page, and finds live views again by
 * a number taken from a URL. Every initialiser goes through makeSubscribed, which creates the view
 * and then starts the observation. The registry is one process-wide map of weak entries under a
 * lock: registering adds, unregistering or the destructor removes, and lookup turns an entry back
 * into a shared pointer. URL lookups parse the number first and then use that same path.
 */
#include "Zova/web/ui/NUVBridgedWebView.hpp"

#include <cctype>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Platform/net/URLRequest.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Zova/api/NUVReachabilityController.hpp"

namespace zova {

namespace {

// Weak entries by identity; the lock may be taken again by the thread holding it.
struct NUVBridgedWebViewRegistry {
    std::recursive_mutex lock;
    // Weak, so that being listed does not keep a view alive.
    std::unordered_map<std::int64_t, std::weak_ptr<NUVBridgedWebView>> views;

    NUVBridgedWebViewRegistry() { views.reserve(8); }
};

// Made on the first registration only: unregistering or looking up before it finds nothing.
NUVBridgedWebViewRegistry*& bridgedWebViewRegistry() {
    // The registry is never deleted, so a view destroyed late in the process can still reach it
    // from its destructor.
    static NUVBridgedWebViewRegistry* registry = nullptr;
    return registry;
}

// Leading blanks, a sign, digits up to the first other character; none without digits, and the
// 64-bit bounds for a value out of range.
std::optional<std::int64_t> bridgedWebViewIdentityFrom(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    std::uint64_t magnitude = 0;
    // The negative range reaches one further: 9223372036854775808 is allowed after a minus sign,
    // 9223372036854775807 otherwise.
    const std::uint64_t limit = negative ? std::uint64_t(max) + 1 : std::uint64_t(max);
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        auto digit = std::uint64_t(text[i] - '0');
        // Tested before multiplying, so the sum cannot pass the limit. With a positive limit and
        // magnitude 922337203685477580, digit 7 gives (limit - 7) / 10 = 922337203685477580 and is
        // accepted; digit 8 gives 922337203685477579, which is smaller than the magnitude, so the
        // maximum is returned.
        if (magnitude > (limit - digit) / 10) return negative ? min : max;
        magnitude = magnitude * 10 + digit;
    }
    // The lowest value is returned by name because its magnitude does not fit a positive 64-bit
    // integer that could then be negated.
    if (negative) return magnitude == std::uint64_t(max) + 1 ? min : -std::int64_t(magnitude);
    return std::int64_t(magnitude);
}

}  // namespace

NUVBridgedWebView::NUVBridgedWebView(Key key, platform::Rect frame, const platform::WebViewConfiguration& configuration)
    : WebView(key, frame, configuration) {}

NUVBridgedWebView::~NUVBridgedWebView() {
    // The registry is absent when no view was ever registered. Erasing an identity that is not
    // listed does nothing, so unregistered views need no separate case.
    if (auto* registry = bridgedWebViewRegistry()) {
        std::lock_guard guard(registry->lock);
        registry->views.erase(identity());
    }
}

std::shared_ptr<NUVBridgedWebView> NUVBridgedWebView::makeSubscribed(platform::Rect frame,
                                                                     const platform::WebViewConfiguration& configuration) {
    auto& classes = platform::ClassRegistry::shared();
    if (!classes.contains(ClassName)) {
        registerClassName();
        classes.registerClass(ClassName, "WebView");
    }
    auto view = WebView::make<NUVBridgedWebView>(frame, configuration);
    // Subscribing is a second step because shared_from_this works only once a shared pointer owns
    // the view, which is not yet so in the constructor.
    view->subscribe();
    return view;
}

void NUVBridgedWebView::subscribe() {
    // The callback holds the view weakly: a strong capture would let the view's own observation
    // keep it alive. A broadcast after the view is gone does nothing.
    std::weak_ptr<NUVBridgedWebView> weak = std::static_pointer_cast<NUVBridgedWebView>(shared_from_this());
    reachabilityObservation_ = platform::NotificationCenter::defaultCenter().observe(
        NUVReachabilityController::NetworkReachabilityChangedNotification, nullptr, nullptr,
        [weak](const platform::Notification&) {
            if (auto view = weak.lock()) view->updateReachabilityStatus();
        });
}

std::shared_ptr<NUVBridgedWebView> NUVBridgedWebView::init() { return makeSubscribed({}, {}); }

std::shared_ptr<NUVBridgedWebView> NUVBridgedWebView::initWithFrame(platform::Rect frame,
                                                                    const platform::WebViewConfiguration& configuration) {
    return makeSubscribed(frame, configuration);
}

std::shared_ptr<NUVBridgedWebView> NUVBridgedWebView::initWithFrame(platform::Rect frame) {
    auto view = makeSubscribed(frame, {});
    registerWebView(view);
    return view;
}

std::shared_ptr<NUVBridgedWebView> NUVBridgedWebView::initWithCoder(platform::LayoutBuilder& builder, platform::Rect frame) {
    // What adopt returns is the view that gets registered and handed back.
    auto view = builder.adopt(makeSubscribed(frame, {}));
    registerWebView(view);
    return view;
}

void NUVBridgedWebView::updateReachabilityStatus() {
    bool available = NUVReachabilityController::sharedController()->isNetworkAvailable();
    // The script is joined from a constant name and the words true or false, so nothing in it
    // needs escaping. The empty completion ignores the result, including an error from a page that
    // cannot run it.
    evaluate(std::string("document.dispatchEvent(new CustomEvent('") + ConnectivityEventName +
                 "', {detail: {internetIsAvailable:" + (available ? "true" : "false") + "}}))",
             [](std::optional<platform::Value>, std::optional<platform::Error>) {});
}

void NUVBridgedWebView::registerWebView(const std::shared_ptr<NUVBridgedWebView>& webView) {
    if (!webView) return;
    auto*& registry = bridgedWebViewRegistry();
    if (!registry) registry = new NUVBridgedWebViewRegistry();
    std::lock_guard guard(registry->lock);
    // Assignment replaces an entry under the same identity, which is why repeated registration
    // leaves one.
    registry->views[webView->identity()] = webView;
}

void NUVBridgedWebView::unregisterWebView(const std::shared_ptr<NUVBridgedWebView>& webView) {
    auto* registry = bridgedWebViewRegistry();
    if (!registry || !webView) return;
    std::lock_guard guard(registry->lock);
    registry->views.erase(webView->identity());
}

std::shared_ptr<NUVBridgedWebView> NUVBridgedWebView::bridgedWebViewFromAddress(std::int64_t identity) {
    auto* registry = bridgedWebViewRegistry();
    if (!registry) return nullptr;
    std::weak_ptr<NUVBridgedWebView> found;
    {
        std::lock_guard guard(registry->lock);
        auto entry = registry->views.find(identity);
        if (entry == registry->views.end()) return nullptr;
        // Only the weak entry is copied under the lock; it is promoted after release, and gives
        // null if the view has gone meanwhile.
        found = entry->second;
    }
    return found.lock();
}

std::shared_ptr<NUVBridgedWebView> NUVBridgedWebView::bridgedWebViewFromURL(const platform::URL& url) {
    auto components = url.pathComponents();
    if (components.size() < 4) return nullptr;
    // Only the leading number counts, so "42abc" looks up 42. A number out of range becomes a
    // 64-bit bound and is then looked up like any other.
    auto identity = bridgedWebViewIdentityFrom(components[3]);
    if (!identity) return nullptr;
    return bridgedWebViewFromAddress(*identity);
}

std::shared_ptr<NUVBridgedWebView> NUVBridgedWebView::bridgedWebViewFromURLRequest(const platform::URLRequest& request) {
    return bridgedWebViewFromURL(request.url);
}

}  // namespace zova
