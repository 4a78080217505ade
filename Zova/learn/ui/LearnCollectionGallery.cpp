// The collection screen's catalogue entries: a dozen assets in a throwaway store of their own, a
// learner signed in, and the screen pushed on a navigation stack as its presenters show it.
#include "Zova/learn/ui/LearnCollectionGallery.hpp"

#include <memory>
#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnGalleryStore.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewCellLayouts.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewControllerTavix.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetSearchBarResuableView.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetSearchableCollectionControllerTavix.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// Written to each user record and also signed in by collectionGalleryUseStore; the two must agree
// for the records to belong to the signed-in learner.
constexpr std::int64_t CollectionGalleryLearner = 1001;
// Asset IDs count up from here in table order, so the eight fixtures get 3301 to 3308. The store
// filling and collectionGalleryIDs each work them out this way and must stay in step.
constexpr std::int64_t CollectionGalleryFirstID = 3301;

struct CollectionGalleryAsset {
    const char* title;
    const char* tags;
    bool downloaded;
};

// The position of a row decides its ID, content type and timestamp, so reordering changes all
// three. The word "sales" is in the tags of the second and fifth rows only, which the search entry
// depends on for its two results.
const CollectionGalleryAsset collectionGalleryAssets[] = {
    {"Greeting guests at the door", "service welcome", false},
    {"Sales conversations that help", "sales training", true},
    {"Opening the store", "routine morning", false},
    {"Handling a return", "service returns", false},
    {"Upselling without pressure", "sales", false},
    {"Closing the tills", "routine evening", true},
    {"Visual merchandising", "display", false},
    {"Safety on the shop floor", "safety training", false},
};

// The store is built and filled on the first call and then reused. Selecting it and signing the
// learner in happen on each call, because the guided gallery points the same service and session
// at its own store and learner.
void collectionGalleryUseStore() {
    static std::unique_ptr<NUVPersistentStore> store;
    if (!store) {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerLearnEntities(builder);
        // The entities have to be in the builder before the store is made from it, and the context
        // has to be set before the records below are inserted.
        store = std::make_unique<NUVPersistentStore>(builder);
        store->setMainObjectContext(learnGalleryContext("CollectionScreenGallery"));
        const auto& context = store->mainObjectContext();
        std::int64_t index = 0;
        for (const auto& fixture : collectionGalleryAssets) {
            const std::int64_t id = CollectionGalleryFirstID + index;
            auto meta = context->insert<NUVLearnAssetMetaData>();
            meta->setAssetID(id);
            meta->setPrincipalAssetID(id);
            meta->setTitle(std::string(fixture.title));
            meta->setSearchTags(std::string(fixture.tags));
            // Indexes 0, 3 and 6 become HTML, the other five VIDEO.
            meta->setAssetContentType(std::string(index % 3 == 0 ? "HTML" : "VIDEO"));
            // Each asset is stamped 86400000 lower than the one before, so newest first is the
            // same as table order; the third gets 1779827200000.
            meta->setPublishedTimestamp(1780000000000 - index * 86400000);
            meta->setVisibleInTrainingMode(true);
            auto user = context->insert<NUVLearnAssetUserData>();
            user->setAssetID(id);
            user->setLearnerID(CollectionGalleryLearner);
            user->setIsDownloaded(fixture.downloaded);
            // The user record is tied to its asset twice, by the shared asset ID and by this
            // relationship.
            user->setMetaData(meta);
            ++index;
        }
        (void)context->save();
    }
    // The service gets a plain pointer; the static owner above keeps the store alive for later
    // calls.
    NUVLearnPersistentService::useStore(store.get());
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = CollectionGalleryLearner;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
}

std::vector<std::int64_t> collectionGalleryIDs() {
    std::vector<std::int64_t> ids;
    for (std::size_t i = 0; i < std::size(collectionGalleryAssets); ++i)
        ids.push_back(CollectionGalleryFirstID + static_cast<std::int64_t>(i));
    return ids;
}

// Layouts, store and learner are set up before the window gets the screen, so they are in place
// when it is laid out. The screen is returned so that the search entry can go on working with it.
std::shared_ptr<NUVLearnMultipleAssetCollectionViewControllerTavix> collectionGalleryShow(
    platform::Window& window, std::shared_ptr<NUVLearnMultipleAssetCollectionViewControllerTavix> screen) {
    registerLearnCollectionLayouts();
    registerLearnCardLayouts();
    collectionGalleryUseStore();
    screen->setTitle("Store essentials");
    window.setRootViewController(platform::NavigationController::withRoot(screen));
    window.layoutIfNeeded();
    return screen;
}

}  // namespace

void registerLearnCollectionLayouts() { NUVLearnMultipleAssetCollectionViewControllerTavix::registerLayout(); }

void registerLearnCollectionGallery(platform::ScreenCatalogue& catalogue) {
    // The header with its description and "2 of 5", the cards (tablet) or rows (phone) under it.
    catalogue.registerScreen("learn.collection", [](platform::Window& window) {
        auto screen = std::make_shared<NUVLearnMultipleAssetCollectionViewControllerTavix>();
        // Set before the screen is shown, so the first layout already has its content; the search
        // entry does it the other way round and has to reload.
        screen->setAssetIDs(collectionGalleryIDs());
        screen->setUseDisplayOrder(true);
        screen->setHeaderDescription("Everything a new colleague needs in the first week: welcoming guests, "
                                     "the tills, returns and staying safe on the floor.");
        screen->setShowProgress(true);
        // The progress figures are given by hand and are not derived from the eight assets or
        // their records.
        screen->setTotalEntityCount(5);
        screen->setCompletedEntityCount(2);
        (void)collectionGalleryShow(window, screen);
    });
    catalogue.registerScreen("learn.collection.empty", [](platform::Window& window) {
        auto screen = std::make_shared<NUVLearnMultipleAssetCollectionViewControllerTavix>();
        screen->setAssetIDs(std::vector<std::int64_t>{});
        (void)collectionGalleryShow(window, screen);
    });
    // Search on, "sales" typed: two of the eight left, the search row scrolled into sight.
    catalogue.registerScreen("learn.collection.search", [](platform::Window& window) {
        auto screen = collectionGalleryShow(window, NUVLearnMultipleAssetCollectionViewControllerTavix::instantiateFromScene());
        // performSearch belongs to the searchable data controller. With another kind the entry
        // stops here and stays as shown, before the gallery's IDs are set.
        auto searchable =
            std::dynamic_pointer_cast<NUVLearnMultipleAssetSearchableCollectionControllerTavix>(screen->collectionDataController());
        if (!searchable) return;
        screen->setAssetIDs(collectionGalleryIDs());
        screen->setUseDisplayOrder(true);
        // Loads the eight assets first, so that the search below has a list to narrow.
        screen->reloadData();
        // The picture shows the narrowed list at rest, not the data section's reload fading.
        platform::View::performWithoutAnimation([&] { searchable->performSearch("sales"); });
        if (auto grid = screen->collectionView()) {
            // Brings the grid up to date with the narrowed list before its offset is set.
            grid->reloadData();
            grid->layoutIfNeeded();
            // The search row in sight under the bar (the screen itself tucks it away).
            auto stack = screen->navigationController();
            auto bar = stack ? stack->navigationBar() : nullptr;
            // The offset is the negative of the bar's bottom edge in window coordinates: a bar
            // ending at 64 gives -64, which puts the top of the content just below it. Without a
            // bar the offset is 0.
            grid->setContentOffset({0, bar ? -bar->convertRect(bar->bounds(), nullptr).maxY() : 0});
        }
        // performSearch got its text directly, so the field is filled separately to show the same
        // word. It comes after the grid's layout and is skipped when there is no search row.
        if (auto row = searchable->searchView())
            if (auto bar = row->searchBar()) bar->setText("sales");
        window.layoutIfNeeded();
    });
}

}  // namespace zova
