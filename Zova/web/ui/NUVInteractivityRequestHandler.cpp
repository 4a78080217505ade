/*
 * Launches the chapter player from a request. The request is first turned into chapter paths and a
 * configured player; with a web view, two scripts then run one after the other on the page, and
 * without one the flow goes straight on. Both routes meet in presentControllerWithResponse, which
 * starts the zoom and leaves the presentation to a short timer. The handler keeps no state of its
 * own: the player, and later a Presentation object, are carried along by the script and timer
 * callbacks.
 */
#include "Zova/web/ui/NUVInteractivityRequestHandler.hpp"

#include <utility>

#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/SnapshotImageView.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityViewController.hpp"

namespace zova {

namespace {

constexpr const char* NUVInteractivityOuterHTMLScript = "document.documentElement.outerHTML.toString()";

std::optional<std::string> NUVInteractivityText(const std::optional<platform::Value>& result) {
    if (!result) return std::nullopt;
    return result->textValue();
}

}  // namespace

// With a web view this returns before anything is on screen, since the rest happens in script
// callbacks. A missing host, unusable chapter names or no player end the launch with nothing
// presented, and the caller is not told.
void NUVInteractivityRequestHandler::handleInteractivityRequest(
    const platform::URLRequest& request, std::int64_t assetID, std::int64_t principalAssetID,
    const std::shared_ptr<NUVCommunicationAssetUserData>& communication, const std::shared_ptr<NUVLearnAssetUserData>& learn,
    const std::shared_ptr<platform::WebView>& webView,
    const std::shared_ptr<platform::ViewController>& containingViewController, bool zoomContainer, bool launchedDirectly) {
    if (!containingViewController) return;
    // Having a learn asset is what selects its package folder over the communication's, so a
    // launch with both reads the learn asset's chapters.
    auto paths = chapterPaths(request.url, assetID, learn != nullptr);
    if (!paths) return;
    auto player = std::dynamic_pointer_cast<NUVHTMLInteractivityViewController>(
        NUVStoryboardAdditions::instantiateContentPlayersHTMLInteractivityVC());
    if (!player) {
        platform::Log::info("web", "no interactivity player to play the chapters in");
        return;
    }
    player->setAssetID(assetID);
    player->setPrincipalAssetID(principalAssetID);
    player->setLearnAsset(learn);
    player->setCommunicationAsset(communication);
    player->setZoom(zoomContainer);
    player->setLaunchedDirectly(launchedDirectly);
    player->setChapterPaths(std::move(*paths));
    player->configureSupportedInterfaceOrientations();

    // Without a page there is no link to measure, so the empty response below becomes the zero
    // rectangle.
    if (!webView) {
        if (launchedDirectly) {
            auto index = assetPath(communication, learn);
            player->setShowCloseButton(shouldShowCloseButton(index ? getHTMLStringAtPath(*index) : std::nullopt));
        } else {
            player->setShowCloseButton(true);
        }
        presentControllerWithResponse(std::nullopt, std::nullopt, communication, learn, player, containingViewController,
                                      zoomContainer);
        return;
    }
    // The page and its host may go while the scripts run: then nothing is presented.
    std::weak_ptr<platform::WebView> weakWeb = webView;
    std::weak_ptr<platform::ViewController> weakHost = containingViewController;
    // The second script starts only from the first one's answer, so the close button is settled
    // before the player is presented. An error from this first script is not looked at; the launch
    // goes on with whatever text came back.
    webView->evaluate(NUVInteractivityOuterHTMLScript, [weakWeb, weakHost, player, communication, learn, zoomContainer](
                                                           std::optional<platform::Value> html, std::optional<platform::Error>) {
        auto web = weakWeb.lock();
        // The host is only tested here, not held, and is locked again after the second script
        // because it can go in between.
        if (!web || weakHost.expired()) return;
        player->setShowCloseButton(shouldShowCloseButton(NUVInteractivityText(html)));
        web->evaluate(linkRectangleScript(viewportScale(*web)),
                      [weakHost, player, communication, learn, zoomContainer](std::optional<platform::Value> rectangle,
                                                                              std::optional<platform::Error> error) {
                          auto host = weakHost.lock();
                          if (!host) return;
                          presentControllerWithResponse(NUVInteractivityText(rectangle), error, communication, learn,
                                                        player, host, zoomContainer);
                      });
    });
}

// Growth and presentation run on separate clocks: the zoom starts now and takes 0.4 s, while the
// timer fires after 0.3 s, so changing either constant shifts how much growth is seen before the
// player appears.
void NUVInteractivityRequestHandler::presentControllerWithResponse(
    const std::optional<std::string>& response, const std::optional<platform::Error>& error,
    const std::shared_ptr<NUVCommunicationAssetUserData>& communication, const std::shared_ptr<NUVLearnAssetUserData>& learn,
    const std::shared_ptr<NUVHTMLInteractivityViewController>& interactivityVC,
    const std::shared_ptr<platform::ViewController>& containingViewController, bool zoomContainer) {
    if (!interactivityVC || !containingViewController) return;
    // An error outweighs a response that came with it.
    interactivityVC->setTappedRect(error || !response ? platform::Rect{} : rectangleFromText(*response));
    interactivityVC->setContainingController(containingViewController);
    interactivityVC->setLearnAsset(learn);
    interactivityVC->setCommunicationAsset(communication);
    interactivityVC->setZoom(zoomContainer);

    auto navigation = containingViewController->navigationController();
    if (zoomContainer && navigation) {
        if (auto top = navigation->topViewController()) zoomIn(top->view(), nullptr);
    }
    // The player's dismissal makes the same choice.
    std::shared_ptr<platform::ViewController> presenter =
        NUVDeviceAdditions::isTavix() ? containingViewController : std::shared_ptr<platform::ViewController>(navigation);
    // Reached only without a navigation controller, in which case no zoom was started above and no
    // snapshot has to be removed.
    if (!presenter) {
        platform::Log::info("web", "no navigation controller to present the interactivity from");
        return;
    }
    auto presentation = std::make_shared<Presentation>(std::move(presenter), interactivityVC);
    (void)platform::Timer::scheduledTimerWithTimeInterval(
        PresentationDelay, false, [presentation, zoomContainer](platform::Timer&) { presentation->presentViewController(zoomContainer); });
}

void NUVInteractivityRequestHandler::Presentation::presentViewController(bool zoom) {
    if (!presenterController || !presentingController) return;
    presenterController->present(presentingController, !zoom);
}

// The text is ignored, so a failed read or script cannot hide the button.
bool NUVInteractivityRequestHandler::shouldShowCloseButton(const std::optional<std::string>&) { return true; }

double NUVInteractivityRequestHandler::viewportScale(const platform::WebView&) { return ViewportScale; }

// The completion runs on both paths: at once when there is no view or snapshot, otherwise when the
// animation ends, finished or not. The snapshot stays in the view at its final scale, where 100
// points show as 280.
void NUVInteractivityRequestHandler::zoomIn(const std::shared_ptr<platform::View>& view,
                                            const std::shared_ptr<platform::View>&, std::function<void()> completion) {
    std::shared_ptr<platform::View> snapshot = view ? platform::addSnapshotImageView(*view) : nullptr;
    if (!snapshot) {
        if (completion) completion();
        return;
    }
    platform::View::animate(
        ZoomDuration, [snapshot] { snapshot->setTransform(platform::AffineTransform::makeScale(ZoomScale, ZoomScale)); },
        [completion = std::move(completion)](bool) {
            if (completion) completion();
        });
}

}  // namespace zova
