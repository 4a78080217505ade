// The pager's actions in the catalogue: a download under way (Cancel download, the bar at 40 %)
// and the Stream or Download sheet of a video, over a few assets in a throwaway store of their own.
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnGalleryStore.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/LearnAssetDetailRegistration.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailToolbarManager.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// This ID goes into each user record and into the session's learner details, so the fixtures
// belong to the learner who is signed in; change both through this one constant.
constexpr std::int64_t ActionsGalleryLearner = 1001;
constexpr std::int64_t ActionsGalleryHTML = 3101;
constexpr std::int64_t ActionsGalleryVideo = 3102;

// The type text is stored unchanged as the metadata's content type, so it has to be spelled as the
// learn code spells its types.
struct ActionsGalleryAsset {
    std::int64_t id;
    const char* type;
    const char* title;
};
// The order here is the pager's order, because the IDs are handed over in a loop over this table.
// With the HTML asset current there are two pages after it; with the video there is one on either
// side.
const ActionsGalleryAsset ActionsGalleryAssets[] = {
    {ActionsGalleryHTML, "HTML", "Opening the store"},
    {ActionsGalleryVideo, "VIDEO", "Greeting guests at the door"},
    {3103, "HTML", "Closing the tills"},
};

// The records are inserted on the first call only, and the static keeps the store alive between
// screens. The service and the session are pointed at it on every call, so a screen shown in
// between may have set others.
void actionsGalleryUseStore() {
    static std::unique_ptr<NUVPersistentStore> store;
    if (!store) {
        // Both sets of entities go into the builder before the store is made from it, since the
        // store takes its model from there.
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerLearnEntities(builder);
        store = std::make_unique<NUVPersistentStore>(builder);
        store->setMainObjectContext(learnGalleryContext("AssetDetailActionsGallery"));
        const auto& context = store->mainObjectContext();
        std::int64_t published = 1780000000000;
        for (const auto& fixture : ActionsGalleryAssets) {
            auto meta = context->insert<NUVLearnAssetMetaData>();
            meta->setAssetID(fixture.id);
            meta->setPrincipalAssetID(fixture.id);
            meta->setTitle(std::string(fixture.title));
            meta->setDesc(std::string("Ten minutes with the shift lead: ") + fixture.title + ", step by step.");
            meta->setAssetContentType(std::string(fixture.type));
            // The stamp is lowered before it is used, by 86400000, one day in milliseconds: the
            // first asset gets 1779913600000, the second 1779827200000, the third 1779740800000.
            // No two are equal, and the table's order is newest first.
            meta->setPublishedTimestamp(published -= 86400000);
            meta->setAverageRating(4.5);
            meta->setTotalRating(8);
            meta->setAssetSize(18 * 1024);
            auto user = context->insert<NUVLearnAssetUserData>();
            user->setAssetID(fixture.id);
            user->setLearnerID(ActionsGalleryLearner);
            // The pages read title, description and type through this link; without it their texts
            // would be empty.
            user->setMetaData(meta);
        }
        (void)context->save();
    }
    // The service is given a plain pointer, which stays good because the static above owns the
    // store.
    NUVLearnPersistentService::useStore(store.get());
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = ActionsGalleryLearner;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
}

// The pager pushed on the asset, at rest (its appearance ended).
std::shared_ptr<NUVLearnAssetDetailViewController> actionsGalleryPager(platform::Window& window, std::int64_t current) {
    // The store and the session come first, so that the pager finds the fixtures from its first
    // look-up on.
    actionsGalleryUseStore();
    auto pager = NUVLearnAssetDetailViewController::instantiate();
    if (!pager) return nullptr;
    std::vector<std::int64_t> ids;
    for (const auto& fixture : ActionsGalleryAssets) ids.push_back(fixture.id);
    pager->setAssetIDs(ids);
    pager->setUseDisplayOrder(true);
    pager->setCurrentAssetID(static_cast<std::uint64_t>(current));
    pager->setShouldAnimatePaginationHint(false);
    // An empty root lies below the pager, which is therefore pushed as in the app's navigation
    // rather than being the root itself.
    auto stack = platform::NavigationController::withRoot(std::make_shared<platform::ViewController>());
    window.setRootViewController(stack);
    window.layoutIfNeeded();
    stack->pushViewController(pager, false);
    window.layoutIfNeeded();
    // Work that runs may queue more work, so the loop goes on until a pass finds nothing left to
    // run.
    while (platform::RunLoop::main().drainOnce() > 0) {
    }
    return pager;
}

}  // namespace

void registerAssetDetailActionsGallery(platform::ScreenCatalogue& catalogue) {
    // What the toolbar shows while the current asset downloads: Cancel download over a bar at 40 %.
    catalogue.registerScreen("learn.pager.downloading", [](platform::Window& window) {
        // A pager that could not be made gives a null manager, and the screen is then left as it
        // is.
        auto pager = actionsGalleryPager(window, ActionsGalleryHTML);
        auto manager = pager ? pager->toolbarManager() : nullptr;
        if (!manager) return;
        // The bar is created only where the manager has none yet, so an existing one is reused.
        if (!manager->downloadProgressBar()) manager->createProgressView();
        manager->setDownloadButtonTitleType(NUVDownloadButtonTitleType::CancelDownload);
        // The state is set by hand on the controls; no download is started by this screen, so the
        // bar stays at 0.4.
        if (auto bar = manager->downloadProgressBar()) {
            bar->setHidden(false);
            bar->setProgress(0.4f);
        }
        window.layoutIfNeeded();
    });
    // The main button on a video not on the device: the Stream or Download sheet.
    catalogue.registerScreen("learn.pager.sheet", [](platform::Window& window) {
        auto pager = actionsGalleryPager(window, ActionsGalleryVideo);
        if (!pager || !pager->currentAsset()) return;
        pager->downloadVideoAsset(pager->downloadButton(), pager->currentAsset());
        // The catalogue's clock is manual: the sheet's slide ends when it is moved on.
        platform::Clock::shared().advance(1);
        // The callbacks that became due when the clock moved run here, before the last layout.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        window.layoutIfNeeded();
    });
}

}  // namespace zova
