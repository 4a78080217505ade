#pragma once
// What the app adds to every platform web view, as static operations taking the web view first.

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/web/WebViewConfiguration.hpp"

namespace platform {
class URL;
class View;
class WebView;
}  // namespace platform

namespace zova {

class NUVContentAPIScriptMessageHandler;
class NUVContentLogScriptMessageHandler;
class NUVContentUIScriptMessageHandler;

struct NUVAdditions {
    NUVAdditions() = delete;

    // Talking to the page.
    //
    // Fills each "%@" (and "%d") of the format with the next argument, "(null)" past the last;
    // "%%" is a percent sign.
    static std::string formatted(std::string_view format, const std::vector<std::string>& arguments);
    // Evaluates Zova.reportError with the filled message, escaped as one string.
    static void reportZovaErrorWithMessage(platform::WebView& webView, std::string_view format,
                                           std::initializer_list<std::string_view> arguments = {});
    // The same with the error's description appended after " - " when an error is given.
    static void reportZovaError(platform::WebView& webView, const std::optional<platform::Error>& error,
                                std::string_view format, std::initializer_list<std::string_view> arguments = {});
    static void reportZovaError(platform::WebView& webView, const std::optional<platform::Error>& error,
                                std::string_view format, const std::vector<std::string>& arguments);
    // Evaluates ZovaCallbacks.<name>(<compact JSON>); a value JSON cannot hold is reported and
    // the page gets null. A name that is not an identifier path is reported and not called.
    static void performZOVACallback(platform::WebView& webView, std::string_view callbackName,
                                    const platform::Value& object);

    // Configurations, channels and scripts.
    //
    // The user agent's application part; the slot takes the system version.
    static constexpr const char* UserAgentApplicationNameFormat = "Version/%@ Mobile/15E148 Savoro/604.1 ZOVANativeApp";
    static constexpr const char* EngineResourceName = "ZovaJavaScriptEngine";
    static constexpr const char* SharedFolderPlaceholder = "/$SharedFolderIdentifier$";
    static constexpr const char* DependenciesPlaceholder = "/$zova-dependencies$";
    // Information keys of the outside-link rule: the six markers in order, and the media store's
    // web host.
    static constexpr const char* ExternalLinkMarkersInfoKey = "NUVExternalLinkMarkers";
    static constexpr const char* MediaStoreHostInfoKey = "NUVMediaStoreHost";

    // Inline media, no gesture needed for any media, wireless playback, the app's user agent.
    static platform::WebViewConfiguration defaultZOVAConfiguration();
    // The same with the viewport meta script at document start, main frame only.
    static platform::WebViewConfiguration contentZOVAConfiguration();
    // Only the body-class script (the name escaped), at document end, main frame only.
    static platform::WebViewConfiguration configurationAddingClassToDocumentBody(std::string_view className);

    // Each makes a new handler, which the web view's content controller keeps (a channel already
    // there is replaced). The "asset" and "api" handlers hold the web view weakly.
    static void addZOVAScriptMessageHandlers(platform::WebView& webView);
    static std::shared_ptr<NUVContentAPIScriptMessageHandler> addContentAPIScriptMessageHandler(platform::WebView& webView);
    static std::shared_ptr<NUVContentLogScriptMessageHandler> addContentLogScriptMessageHandler(platform::WebView& webView);
    static std::shared_ptr<NUVContentUIScriptMessageHandler> addContentUIScriptMessageHandler(platform::WebView& webView);

    // The engine resource (when the bundle has it), then the common-URL script, both at document
    // start in the main frame.
    static void injectZOVAJavaScripts(platform::WebView& webView);
    // On a tablet: the page's viewport width becomes the view's width.
    static void resetViewPort(platform::WebView& webView);
    // A new ephemeral store into the view's configuration. The view keeps the store it was made
    // with (its configuration is a copy); views made from that configuration get the new one.
    static void clearCache(platform::WebView& webView);
    // Adds the view to the container, filling it across; from the top anchor (else the container's
    // top) to one point below the bottom anchor (else the container's bottom).
    static void layoutInView(platform::WebView& webView, platform::View& container,
                             const std::optional<platform::LayoutAnchor>& topAnchor,
                             const std::optional<platform::LayoutAnchor>& bottomAnchor);
    static void layoutInView(platform::WebView& webView, platform::View& container,
                             const std::optional<platform::LayoutAnchor>& topAnchor);

    // Text operations: nothing in, nothing out.
    static std::optional<std::string> addTimestampsToHTMLString(const std::optional<std::string>& html);
    static std::optional<std::string> modifiyResourceURLs(const std::optional<std::string>& text);
    static std::optional<std::string> replaceAbsoulteURLs(const std::optional<std::string>& text);

    // Plain substring tests of the information file's markers.
    static bool shouldOpenURLMovos(std::string_view url);
    // The media store's bare page: its host, no path.
    static bool shouldOpenQuillonApp(const platform::URL& url);
};

}  // namespace zova
