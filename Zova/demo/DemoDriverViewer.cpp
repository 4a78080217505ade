#include "Zova/demo/DemoDriver.hpp"

#include <memory>
#include <ostream>
#include <string>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

// The demo's own until the learn screens open assets: the viewer on the stored asset, over the
// screen on show, until its page's load ended; then closed.
bool DemoDriver::openViewer() {
    const char* step = "Viewer";
    const std::int64_t assetID = ViewerAssetID;
    auto tabs = root();
    auto navigation = tabs ? std::dynamic_pointer_cast<platform::NavigationController>(tabs->selectedViewController()) : nullptr;
    auto host = navigation ? navigation->topViewController() : nullptr;
    if (!host) return failed(step, "no screen on show to open it over");
    const auto& context = NUVLearnPersistentService::store().mainObjectContext();
    auto learnerID = NUVAppSession::sharedSession().learnerID().value_or(0);
    auto record = context->first(NUVLearnAssetUserData::assetIDKey == assetID && NUVLearnAssetUserData::learnerIDKey == learnerID);
    if (!record || !*record) return failed(step, "the learner has no record of asset " + std::to_string(assetID));

    auto viewer = WebViewViewController::makeForAsset(*record);
    auto shown = platform::NavigationController::withRoot(viewer);
    host->present(shown, true);
    driver_.advance(platform::ViewController::PresentDuration);
    // The stream address comes from the back end, then the page loads: its load ends in a finish
    // (or, without a web engine, a failure before commit); either way the cover goes.
    auto ended = [&viewer] {
        auto web = viewer->webView();
        return viewer->viewHasAppeared() && web && viewer->url() && !web->isLoading() && !viewer->activityIndicatorView();
    };
    if (!waitFor(step, ended)) return false;
    this->record("WebViewViewController");
    auto metaData = (*record)->metaData();
    auto page = viewer->webView()->url();
    out_ << step << ": asset " << assetID << " (" << (metaData ? metaData->title().value_or("") : std::string()) << ") at "
         << viewer->url()->path() << ", " << (page ? "page shown" : "no page (no web engine here)") << "\n";

    std::weak_ptr<WebViewViewController> open = viewer;
    viewer.reset();
    shown.reset();
    host->dismiss(true);
    driver_.advance(platform::ViewController::DismissDuration);
    if (!waitFor(step, [&open] { return ViewControllerHelpers::topViewController() != open.lock(); })) return false;
    out_ << step << ": closed\n";
    return true;
}

}  // namespace zova
