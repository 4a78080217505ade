#include "Zova/demo/DemoDriver.hpp"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Zova/demo/DemoReport.hpp"
#include "Zova/demo/DemoSteps.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/learn/data/NUVLearnAssetDownloadAsset.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailToolbarManager.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityViewController.hpp"

namespace zova {

// The learner's road to a package: the asset detail pager pushed on the selected tab on the
// asset, its main button tapped, and the asset opening in the interactivity player once its
// download ended; then the player closed and the pager popped.
bool DemoDriver::downloadThroughPager() {
    const char* step = "Download";
    const std::int64_t assetID = DemoSteps::DownloadedAssetID;
    auto tabs = root();
    auto navigation = tabs ? std::dynamic_pointer_cast<platform::NavigationController>(tabs->selectedViewController()) : nullptr;
    if (!navigation) return failed(step, "no navigation stack on show to open the pager on");
    const auto& context = NUVLearnPersistentService::store().mainObjectContext();
    auto learnerID = NUVAppSession::sharedSession().learnerID().value_or(0);
    auto learnRecord = context->first(NUVLearnAssetUserData::assetIDKey == assetID && NUVLearnAssetUserData::learnerIDKey == learnerID);
    if (!learnRecord || !*learnRecord) return failed(step, "asset " + std::to_string(assetID) + " is not stored");
    const auto contentType = learnAssetDownloadAsset(**learnRecord).assetContentType;

    auto pager = NUVLearnAssetDetailViewController::instantiate();
    if (!pager) return failed(step, "the learn scene gives no asset detail pager");
    pager->setAssetIDs(std::vector<std::int64_t>{assetID});
    pager->setCurrentAssetID(static_cast<std::uint64_t>(assetID));
    navigation->pushViewController(pager, true);
    driver_.advance(platform::ViewController::PresentDuration);
    if (!waitFor(step, [&pager] { return pager->appearance() == platform::ViewController::Appearance::Appeared && pager->toolbarManager(); })) return false;
    record("NUVLearnAssetDetailViewController");

    // Download on the first road, View once the learner holds the package.
    const std::string title = pager->toolbarManager()->titleForDownloadButton();
    if (!driver_.tapBarItem(title)) return failed(step, driver_.lastFailure());
    record("AssetDetailPagerAfterTheTap");

    std::shared_ptr<NUVHTMLInteractivityViewController> player;
    auto opened = [&] {
        player = std::dynamic_pointer_cast<NUVHTMLInteractivityViewController>(ViewControllerHelpers::topViewController());
        if (player && player->viewHasAppeared()) return true;
        // The player comes after its delay and its own transition.
        driver_.advance(0.1);
        return false;
    };
    if (!waitFor(step, opened)) return false;
    record("InteractivityOpenedFromThePager");
    auto folder = NUVPersistentService::learnAssetPackageFolderPath(assetID);
    auto entries = folder ? platform::FileManager::defaultManager().contentsOfDirectory(*folder) : std::nullopt;
    if (!entries) return failed(step, "the package folder cannot be read");
    out_ << "Download: asset " << assetID << " (" << DemoReport::shown(contentType) << ") unpacked in " << *folder << " ("
         << entries->size() << " entries)\n";

    // Closed with its close button; a page that keeps it open past a few turns of the clock is
    // closed from the screen that presented it.
    if (!player->closeButton() || !driver_.tap(player->closeButton())) return failed(step, "the player's close button cannot be tapped");
    std::weak_ptr<NUVHTMLInteractivityViewController> playing = player;
    player.reset();
    int turns = 0;
    if (!waitFor(step, [this, &playing, &turns] {
            auto open = playing.lock();
            if (!open || ViewControllerHelpers::topViewController() != open) return true;
            if (++turns == 20 && !open->isBeingDismissed()) {
                if (auto host = open->presentingViewController()) host->dismiss(true);
            }
            driver_.advance(platform::ViewController::DismissDuration);
            return false;
        }))
        return false;
    return true;
}

}  // namespace zova
