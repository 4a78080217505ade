/*
 * Opens the downloaded PDF of one fixed asset in the player and closes it again, as one step of
 * the demo. The step downloads the asset, finds the document in its package folder, fetches the
 * learner's stored record and hands both to the PDF request handler. It then polls the presented
 * screen until the page has loaded and the record is completed. Each stage needs the one before
 * it, and a failure ends the step with false.
 */
#include "Zova/demo/DemoDriver.hpp"

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "Platform/storage/FileManager.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/demo/DemoSteps.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/NUVPDFPlayerViewController.hpp"
#include "Zova/web/ui/NUVPDFRequestHandler.hpp"

namespace zova {

namespace {

// The downloaded document in the asset's package folder.
std::optional<std::string> demoPDFDocument(std::int64_t assetID) {
    // A missing folder path and a folder that can't be listed both end as nullopt, the same answer
    // as a folder without a PDF.
    auto folder = NUVPersistentService::learnAssetPackageFolderPath(assetID);
    auto entries = folder ? platform::FileManager::defaultManager().contentsOfDirectory(*folder) : std::nullopt;
    if (!entries) return std::nullopt;
    // The first match in listing order wins, and the comparison is case-sensitive, so a name
    // ending in .PDF is passed over.
    for (const auto& name : *entries)
        if (name.ends_with(".pdf")) return *folder + "/" + name;
    return std::nullopt;
}

}  // namespace

// The demo's own until the asset detail screen opens documents: the downloaded PDF through the
// bridge's PDF hand-off, over the screen on show; then closed with Done.
bool DemoDriver::openPDFPlayer() {
    const char* step = "PDF player";
    const std::int64_t assetID = PDFAssetID;
    if (DemoStepError download = DemoSteps::downloadAsset(out_, timeout_, assetID)) return failed(step, *download);
    auto tabs = root();
    auto navigation = tabs ? std::dynamic_pointer_cast<platform::NavigationController>(tabs->selectedViewController()) : nullptr;
    auto host = navigation ? navigation->topViewController() : nullptr;
    if (!host) return failed(step, "no screen on show to open it over");
    auto document = demoPDFDocument(assetID);
    if (!document) return failed(step, "the package folder holds no PDF");
    const auto& context = NUVLearnPersistentService::store().mainObjectContext();
    auto learnerID = NUVAppSession::sharedSession().learnerID().value_or(0);
    auto record = context->first(NUVLearnAssetUserData::assetIDKey == assetID && NUVLearnAssetUserData::learnerIDKey == learnerID);
    // The query result wraps a pointer, so both the wrapper and the pointer in it are tested
    // before *record is used.
    if (!record || !*record) return failed(step, "the learner has no record of asset " + std::to_string(assetID));

    NUVPDFRequestHandler::handlePDFRequest(platform::URLRequest(platform::URL::fileURL(*document)), nullptr, *record, host);
    driver_.advance(platform::ViewController::PresentDuration);
    // Declared outside the lambda so that the player found by the last poll is still at hand once
    // the wait is over.
    std::shared_ptr<NUVPDFPlayerViewController> player;
    // Shown, its document's load ended and, for a PDF asset, the learner's record completed.
    auto loaded = [&] {
        auto stack = std::dynamic_pointer_cast<platform::NavigationController>(host->presentedViewController());
        player = stack ? std::dynamic_pointer_cast<NUVPDFPlayerViewController>(stack->topViewController()) : nullptr;
        auto web = player ? player->webView() : nullptr;
        // A web view that has not begun to load is not loading either, so a URL is required as
        // well.
        return web && web->url() && !web->isLoading() && (*record)->isCompleted().value_or(false);
    };
    if (!waitFor(step, loaded)) return false;
    // The local variable record hides the method of that name, hence the this->.
    this->record("NUVPDFPlayerViewController");
    auto metaData = (*record)->metaData();
    out_ << step << ": asset " << assetID << " (" << (metaData ? metaData->title().value_or("") : std::string()) << ") "
         << platform::URL::fileURL(*document).lastPathComponent() << " shown, completed\n";

    auto done = player->doneButton();
    if (!done) return failed(step, "it has no Done");
    if (!tapBarItemWhenReachable(step, done->title())) return false;
    // Holding the player strongly here would keep it alive after the close. If it is gone, lock()
    // gives null and a non-null top controller ends the wait.
    std::weak_ptr<NUVPDFPlayerViewController> open = player;
    player.reset();
    driver_.advance(platform::ViewController::DismissDuration);
    if (!waitFor(step, [&open] { return ViewControllerHelpers::topViewController() != open.lock(); })) return false;
    out_ << step << ": closed with Done\n";
    return true;
}

}  // namespace zova
