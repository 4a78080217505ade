#pragma once
// The web view that shows bridged learning content. It tells its page when connectivity changes
// (a "connectivityDidChange" DOM event on every reachability broadcast and on
// updateReachabilityStatus, none at creation) and keeps a process-wide registry of live views.
//
// The registry holds weak references keyed by the view's identity (WebView::identity, never an
// address): a lookup by a number the page chose answers only a live registered view, and no
// number ever becomes a pointer. Made with a frame alone or from a layout, a view registers
// itself; made bare or with a configuration, only after registerWebView. It leaves the registry
// when it goes. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/web/WebView.hpp"

namespace platform {
class LayoutBuilder;
class URL;
struct URLRequest;
}  // namespace platform

namespace zova {

class NUVBridgedWebView : public platform::WebView {
public:
    static constexpr const char* ClassName = "NUVBridgedWebView";
    static constexpr const char* ConnectivityEventName = "connectivityDidChange";

    // Not registered.
    static std::shared_ptr<NUVBridgedWebView> init();
    static std::shared_ptr<NUVBridgedWebView> initWithFrame(platform::Rect frame,
                                                            const platform::WebViewConfiguration& configuration);
    // Registered.
    static std::shared_ptr<NUVBridgedWebView> initWithFrame(platform::Rect frame);
    // A layout's view: kept among the load's objects and registered.
    static std::shared_ptr<NUVBridgedWebView> initWithCoder(platform::LayoutBuilder& builder, platform::Rect frame = {});

    // Through WebView::make<NUVBridgedWebView> only (the initialisers above).
    NUVBridgedWebView(Key key, platform::Rect frame, const platform::WebViewConfiguration& configuration);
    ~NUVBridgedWebView() override;
    std::string_view className() const override { return ClassName; }

    // Set by the host; this class never reads it.
    std::int64_t assetID() const { return assetID_; }
    void setAssetID(std::int64_t assetID) { assetID_ = assetID; }

    // Sends the connectivity event with the reachability controller's current answer.
    void updateReachabilityStatus();

    // Listing the same view twice keeps one entry; unregistering an unlisted view does nothing.
    static void registerWebView(const std::shared_ptr<NUVBridgedWebView>& webView);
    static void unregisterWebView(const std::shared_ptr<NUVBridgedWebView>& webView);
    // The live registered view with that identity, else none.
    static std::shared_ptr<NUVBridgedWebView> bridgedWebViewFromAddress(std::int64_t identity);
    // The view whose identity is the path's fourth component ("/", "zova", a route word, the
    // number), read as a decimal integer; none for a shorter path or a component without digits.
    static std::shared_ptr<NUVBridgedWebView> bridgedWebViewFromURL(const platform::URL& url);
    static std::shared_ptr<NUVBridgedWebView> bridgedWebViewFromURLRequest(const platform::URLRequest& request);

protected:
    // Starts the connectivity events (a subclass's initialiser calls it once).
    void subscribe();

private:
    static std::shared_ptr<NUVBridgedWebView> makeSubscribed(platform::Rect frame, const platform::WebViewConfiguration& configuration);

    std::int64_t assetID_ = 0;
    platform::NotificationCenter::Observation reachabilityObservation_;
};

}  // namespace zova
