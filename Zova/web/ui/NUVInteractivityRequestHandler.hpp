#pragma once
// "zova://launch/interactivity/<chapters>": a page plays an HTML interactivity, chapter files of
// its own package, in the paged player, zoomed in from the page when asked. The asset detail
// screen launches the same player directly (no web view). "/zova/closeInteractivity/": a page in
// the content viewer asks to close the viewer, optionally after a confirmation; any other
// container closes nothing. Nothing is ever answered to the page. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/ui/geometry/Rect.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class URL;
struct URLRequest;
class View;
class ViewController;
class WebView;
}  // namespace platform

namespace zova {

class NUVCommunicationAssetUserData;
class NUVHTMLInteractivityViewController;
class NUVLearnAssetUserData;

class NUVInteractivityRequestHandler : public NUVContentRequestHandler {
public:
    static constexpr std::string_view LaunchPrefix = "zova://launch/interactivity";
    static constexpr std::string_view ClosePrefix = "/zova/closeInteractivity/";
    static constexpr double ViewportScale = 1.0;
    static constexpr double ZoomDuration = 0.4;
    static constexpr double ZoomScale = 2.8;
    static constexpr double PresentationDelay = 0.3;
    // A launch naming more chapters plays nothing.
    static constexpr std::size_t MaximumChapters = 100;
    static constexpr const char* CloseMessageKey = "NUV.LEARN.ASSET.CLOSE.ACTIVITY.MESSAGE";

    static void handleInteractivityRequest(const platform::URLRequest& request, std::int64_t assetID,
                                           std::int64_t principalAssetID,
                                           const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                           const std::shared_ptr<NUVLearnAssetUserData>& learn,
                                           const std::shared_ptr<platform::WebView>& webView,
                                           const std::shared_ptr<platform::ViewController>& containingViewController,
                                           bool zoomContainer, bool launchedDirectly);
    // The link rectangle's answer (none, or "{{x,y},{w,h}}") and the script's error.
    static void presentControllerWithResponse(const std::optional<std::string>& response,
                                              const std::optional<platform::Error>& error,
                                              const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                              const std::shared_ptr<NUVLearnAssetUserData>& learn,
                                              const std::shared_ptr<NUVHTMLInteractivityViewController>& interactivityVC,
                                              const std::shared_ptr<platform::ViewController>& containingViewController,
                                              bool zoomContainer);
    static void closeInteractivityRequest(const platform::URLRequest& request,
                                          const std::shared_ptr<platform::WebView>& webView,
                                          const std::shared_ptr<platform::ViewController>& containingViewController);

    static bool shouldShowCloseButton(const std::optional<std::string>& html);
    static double viewportScale(const platform::WebView& webView);
    // Grows a snapshot of the view, added as its last subview, to ZoomScale over ZoomDuration;
    // the player's zoom-out takes it away again.
    static void zoomIn(const std::shared_ptr<platform::View>& view, const std::shared_ptr<platform::View>& presentingView,
                       std::function<void()> completion = {});
    static std::optional<std::string> getHTMLStringAtPath(const std::string& path);
    // The asset's "index.html": the metadata's package path when set, else its package folder.
    static std::optional<std::string> assetPath(const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                                const std::shared_ptr<NUVLearnAssetUserData>& learn);

    // The chapter files a launch names, in its order: each comma-separated element's last path
    // component, percent-decoded, in the package folder of the asset (a "zova:" launch: the learn
    // asset's folder when isLearnAsset, else the communication's) or the file URL's own folder.
    // None when a name is no plain file name (empty, "." or "..", a separator or a control
    // character after decoding, over 255 bytes), when there are more than MaximumChapters or when
    // there is no folder.
    static std::optional<std::vector<std::string>> chapterPaths(const platform::URL& url, std::int64_t assetID,
                                                                bool isLearnAsset);
    // The script that answers the rectangle of the page's interactivity link.
    static std::string linkRectangleScript(double viewportScale);
    // "{{x,y},{w,h}}" as a rectangle; the zero rectangle for anything else.
    static platform::Rect rectangleFromText(std::string_view text);

    // The launcher's delayed presentation: it holds the presenter and the player until it ran.
    class Presentation {
    public:
        Presentation(std::shared_ptr<platform::ViewController> presenter,
                     std::shared_ptr<NUVHTMLInteractivityViewController> player)
            : presenterController(std::move(presenter)), presentingController(std::move(player)) {}
        // Without zoom the player comes in with the platform's animation; with zoom it is there
        // at once, over the grown snapshot.
        void presentViewController(bool zoom);

        std::shared_ptr<platform::ViewController> presenterController;
        std::shared_ptr<NUVHTMLInteractivityViewController> presentingController;
    };
};

}  // namespace zova
