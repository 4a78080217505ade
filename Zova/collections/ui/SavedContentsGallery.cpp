// The saved-content screen in the catalogue: two assets, a collection and two short videos saved
// by a fixture learner in a store of its own; the phone with the sort label (`--profile tablet`:
// the segments), the empty list, edit mode with two rows selected and a search.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/search/SearchController.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/collections/ui/SavedContentsViewController.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/discover/data/NUVUserContentState.hpp"
#include "Zova/kit/VestraNavigationController.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace zova {

namespace {

// The session's learner and the fixture records carry this same ID, so that the records belong to
// whoever the screen finds signed in. Change it here and both sides move together.
constexpr std::int64_t SavedGalleryLearner = 7071;

// Builds the store on the first call and hands out the same one afterwards, so the catalogue
// screens share its records. The static owner keeps it alive until the program ends, which matters
// because savedGalleryUseStore gives its bare address to three services.
NUVPersistentStore& savedGalleryStore() {
    static std::unique_ptr<NUVPersistentStore> store;
    if (!store) {
        // The entities go into the builder before the store is constructed from it. A record type
        // used below needs its entity registered in this block.
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerTelemetryEntities(builder);
        (void)registerLearnEntities(builder);
        (void)registerShortVideoEntities(builder);
        (void)registerDiscoverEntities(builder);
        // The builder is complete at this point; a registration added after this line would come
        // too late for the store.
        store = std::make_unique<NUVPersistentStore>(builder);
    }
    return *store;
}

// Writes the saved mark for one item, apart from the records that describe it. The item ID and the
// principal ID are separate arguments because they differ for a collection: 9101 is saved with
// principal 9100.
void savedGalleryRecord(const std::shared_ptr<platform::ManagedObjectContext>& context, std::int64_t id, std::int64_t principal,
                        const char* kind, std::int64_t timestamp) {
    auto record = context->insert<NUVSavedContent>();
    record->setAssetID(id);
    record->setPrincipalAssetID(principal);
    record->setAssetType(std::string(kind));
    record->setTimestamp(timestamp);
    record->setLearnerID(SavedGalleryLearner);
    // Only a starting value: savedGalleryUseStore sets this flag again on each call, to suit the
    // full or the empty list.
    record->setIsSaved(true);
}

// Describes an asset with two linked records: the learner's own, which carries the learner ID, and
// the metadata with title, part number and extension. An asset's principal ID equals its ID, so
// 2001 must be saved with principal 2001, and its part number comes out as "ZV-2001".
void savedGalleryAsset(const std::shared_ptr<platform::ManagedObjectContext>& context, std::int64_t id, const char* title,
                       const char* ext) {
    auto user = context->insert<NUVLearnAssetUserData>();
    user->setAssetID(id);
    user->setLearnerID(SavedGalleryLearner);
    auto meta = context->insert<NUVLearnAssetMetaData>();
    meta->setAssetID(id);
    meta->setPrincipalAssetID(id);
    meta->setTitle(std::string(title));
    meta->setPartNumber("ZV-" + std::to_string(id));
    meta->setAssetContentExt(std::string(ext));
    meta->setTimeOnTask(5);
    // Joins the two records. The title is set on the metadata alone, so it is reached from the
    // learner's record through this link.
    user->setMetaData(meta);
}

// Same pairing as for an asset, with the collection's own record types and ID fields.
void savedGalleryCollection(const std::shared_ptr<platform::ManagedObjectContext>& context, std::int64_t id, const char* title) {
    auto user = context->insert<NUVGuidedLearningUserData>();
    user->setGuidedLearningID(id);
    user->setLearnerID(SavedGalleryLearner);
    auto meta = context->insert<NUVGuidedLearningMetaData>();
    meta->setGuidedLearningID(id);
    // The principal is one below the ID, so 9101 gets 9100. The saved mark written for this
    // collection has to name the same pair.
    meta->setPrincipalID(id - 1);
    meta->setTitle(std::string(title));
    meta->setPartNumber("COL-" + std::to_string(id));
    user->setGuidedLearningMetaData(meta);
}

// A short video takes one record that holds both the descriptive fields and the learner's saved
// state. For 3101 the part number becomes "SV-3101-1".
void savedGalleryShortVideo(const std::shared_ptr<platform::ManagedObjectContext>& context, std::int64_t id, const char* title) {
    auto item = context->insert<NUVZovaPlusAsset>();
    item->setAssetID(id);
    item->setPrincipalAssetID(id);
    item->setPartNumber("SV-" + std::to_string(id) + "-1");
    item->setTitle(std::string(title));
    item->setLearnerID(SavedGalleryLearner);
    // The video has a saved flag of its own besides the one on its saved mark. The empty list
    // clears only the marks, so this one stays true there.
    item->setIsSaved(true);
}

// The fixture learner signed in over the gallery's store; the records written once.
void savedGalleryUseStore(bool empty) {
    // The session gets its learner before the services are pointed at the store and before a
    // screen is made, so nothing here runs without a signed-in learner.
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = SavedGalleryLearner;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
    auto& store = savedGalleryStore();
    // The three services share one store, so saved marks, asset and collection records and short
    // videos are looked up in the same place.
    DiscoverPersistentService::useStore(&store);
    NUVLearnPersistentService::useStore(&store);
    NUVZovaPlusPersistentService::useStore(&store);
    auto context = store.mainObjectContext();
    // The store outlives a single screen, so without this flag a second catalogue screen would
    // insert the five items and their marks again.
    static bool stored = false;
    if (!stored) {
        stored = true;
        savedGalleryAsset(context, 2001, "Opening the Store Video", "mp4");
        savedGalleryAsset(context, 2006, "Coaching Your Team Guide", "pdf");
        savedGalleryCollection(context, 9101, "Opening the Store");
        savedGalleryShortVideo(context, 3101, "Thirty-Second Greeting");
        savedGalleryShortVideo(context, 3102, "Setting Up a Table");
        // The times are out of step with the order of insertion, so a sort by date is visible.
        // Newest first they run 9101, 3101, 2006, 3102, 2001; the last has 1766996000000 and the
        // first 1767001000000.
        savedGalleryRecord(context, 2001, 2001, "ASSET", 1766996000000);
        savedGalleryRecord(context, 2006, 2006, "ASSET", 1766999000000);
        savedGalleryRecord(context, 9101, 9100, "RECOMMENDATION", 1767001000000);
        savedGalleryRecord(context, 3101, 3101, "ZOVAPLUS", 1767000000000);
        savedGalleryRecord(context, 3102, 3102, "ZOVAPLUS", 1766997000000);
    }
    // The flag is rewritten on every call because an earlier screen may have left it the other
    // way. Drawing the empty list sets all marks to false, and the next full list sets them back
    // to true.
    if (auto all = context->all<NUVSavedContent>(platform::Where<NUVSavedContent>()))
        for (const auto& record : *all) record->setIsSaved(!empty);
    (void)context->save();
}

// Pushed over a plain screen, as the tablet menu's stack holds it; the list reloaded from the
// store (the catalogue has no back end to answer the appearance's request).
std::shared_ptr<SavedContentsViewController> savedGalleryShow(platform::Window& window, bool empty) {
    // The learner and the records must be in place before the screen is created and loads its
    // view.
    savedGalleryUseStore(empty);
    // Comes before the screen is made, since its constructor takes the session's order once and
    // keeps it. A later change would not reach this screen.
    NUVAppSession::sharedSession().setSavedContentSortBy(3);
    auto home = std::make_shared<platform::ViewController>();
    home->setTitle("Profile");
    auto screen = std::make_shared<SavedContentsViewController>();
    window.setRootViewController(VestraNavigationController::withViewControllers({home, screen}));
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2);
    // refreshData returns at once while the view is not loaded, so it has to follow the window's
    // root being set and the short run of the loop.
    screen->refreshData();
    return screen;
}

}  // namespace

// Does nothing when called: the saved screen puts its views together in viewDidLoad, and its
// header registers its own layout.
void registerSavedContentsLayouts() {}

void registerSavedContentsGallery(platform::ScreenCatalogue& catalogue) {
    // The closure runs when the catalogue shows the screen, not at registration, so the store is
    // not built until then. The returned pointer can be dropped because the navigation controller
    // in the window holds the screen.
    catalogue.registerScreen("collections.saved", [](platform::Window& window) { (void)savedGalleryShow(window, false); });
    catalogue.registerScreen("collections.saved.empty", [](platform::Window& window) { (void)savedGalleryShow(window, true); });
    catalogue.registerScreen("collections.saved.editing", [](platform::Window& window) {
        auto screen = savedGalleryShow(window, false);
        // The list has just been created and is not editing, so this toggle enters edit mode. It
        // needs the rows loaded first for the selection below to land on something.
        screen->toggleEdit();
        // The toolbar slides in on the clock the picture does not run.
        if (auto navigation = screen->navigationController()) navigation->setToolbarHidden(false, false);
        auto list = screen->tableView();
        // Rows 1 and 3 of the five, counted from 0, so that selected and unselected rows
        // alternate.
        for (std::size_t row : {1u, 3u}) {
            // The list is told to mark the row, and the screen's handler is then called directly,
            // so both the list's selection and the screen's response to a tap are in the picture.
            list->selectRow(platform::IndexPath{0, row}, false, 0);
            screen->didSelectRow(*list, platform::IndexPath{0, row});
        }
    });
    catalogue.registerScreen("collections.saved.searching", [](platform::Window& window) {
        auto screen = savedGalleryShow(window, false);
        // Two fixture titles begin with this word, those of 2001 and 9101, there with a capital
        // letter.
        screen->searchController->searchBar()->setText("opening");
        // Called directly so that the filter runs before the picture is taken. It filters the rows
        // that savedGalleryShow has just loaded, so it has to come after that.
        screen->updateSearchResults(*screen->searchController);
    });
}

}  // namespace zova
