// The wrapper screens: their layouts, the detail screen in the scene "Discover", the router's two
// hooks, and both screens in the catalogue over a store filled once per process by the real
// imports of fixture collections and wrappers, their pictures written where the fetcher keeps them.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/kit/gallery/GalleryPictures.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/collections/ui/CollectionWrapperListViewController.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/collections/ui/WrapperCollectionDetailViewCell.hpp"
#include "Zova/collections/ui/WrapperCollectionDetailViewController.hpp"
#include "Zova/collections/ui/WrapperCollectionListCell.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/SectionHeaderView.hpp"
#include "Zova/kit/VestraNavigationController.hpp"
#include "Zova/kit/gallery/GalleryWaits.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVCategory.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace zova {

namespace {

// The learner put into the session before any gallery screen is built.
constexpr std::int64_t WrapperGalleryLearner = 7071;
// The wrapper opened by the detail screens. Its three children are listed as 9101 with position 2,
// 9102 with none and 9104 with position 1. With an absent position counted as 0, the rows read
// 9102, 9104, 9101, so the sort can be seen to differ from the listed order.
constexpr std::int64_t WrapperGalleryShown = 9201;

// The one asset that the sections of all three child collections point to by its ID, 2001. An ID
// changed here has to be changed in those sections too.
const char* const WrapperGalleryAssetsJSON = R"([
 {"assetID":2001,"principalAssetID":2001,"title":"Opening the Store Video","description":"A short video for the store team.",
  "partNumber":"ZV-2001","localeCode":"en_US","assetContentExt":"mp4","assetSize":250000,"expirationTimestamp":0,
  "publishedTimestamp":1766913600000,"modifiedTimestamp":1767000000000,"visibleInTrainingMode":true,"visibleInCategory":true,
  "resourceAssetType":"RESOURCE","timeOnTask":5,"principalCategoryIDs":[],"isCompleted":false}
])";

// Three collections, each one section of the asset, and four wrappers of them: two of category
// 51, one of 52 and one of 53, which no wrapper category names.
const char* const WrapperGalleryCollectionsJSON = R"([
 {"recommendationID":9101,"principalID":9100,"title":"Opening the Store","partNumber":"COL-9101",
  "desc":"Everything before the doors open: the floor, the displays and the tills ready.",
  "modifiedDate":1767600000000,"publishDate":1767500000000,"completed":false,"sectionEnabled":true,
  "sections":[{"sectionId":91011,"title":"Before opening","displayPosition":1,"requiredForCompletion":1,
   "entities":[{"entityType":"ASSET","entityId":2001,"entityPrincipalId":2001,"isMandatory":0}]}]},
 {"recommendationID":9102,"principalID":9102,"title":"Service Recovery","partNumber":"COL-9102",
  "desc":"Turning a bad moment into a good one: returns, repairs and the words that help.",
  "modifiedDate":1767600000000,"publishDate":1767500000000,"completed":true,"sectionEnabled":true,
  "sections":[{"sectionId":91021,"title":"Returns","displayPosition":1,"requiredForCompletion":1,
   "entities":[{"entityType":"ASSET","entityId":2001,"entityPrincipalId":2001,"isMandatory":0}]}]},
 {"recommendationID":9104,"principalID":9104,"title":"Service Basics","partNumber":"COL-9104",
  "desc":"The first words, the first minute and the first sale.",
  "modifiedDate":1767600000000,"publishDate":1767500000000,"completed":false,"sectionEnabled":true,
  "sections":[{"sectionId":91041,"title":"Basics","displayPosition":1,"requiredForCompletion":1,
   "entities":[{"entityType":"ASSET","entityId":2001,"entityPrincipalId":2001,"isMandatory":0}]}]},
 {"recommendationID":9201,"principalID":9201,"title":"Floor Basics","desc":"Everything you need on the floor.","partNumber":"WRP-9201",
  "recommendationType":"WRAPPER","wrapperCategoryId":51,"wrapperOrder":2,"modifiedDate":1767600000000,"publishDate":1767500000000,
  "completed":false,"sections":[{"sectionId":92011,"title":"Floor Basics","displayPosition":1,"requiredForCompletion":0,
   "entities":[{"entityType":"RECOMMENDATION","entityId":9101,"entityPrincipalId":9100,"isMandatory":0,"entityDisplayPosition":2},
               {"entityType":"RECOMMENDATION","entityId":9102,"entityPrincipalId":9102,"isMandatory":0},
               {"entityType":"RECOMMENDATION","entityId":9104,"entityPrincipalId":9104,"isMandatory":0,"entityDisplayPosition":1}]}]},
 {"recommendationID":9202,"principalID":9202,"title":"Displays and Stock","desc":"Keep the shelves ready.","partNumber":"WRP-9202",
  "recommendationType":"WRAPPER","wrapperCategoryId":52,"wrapperOrder":1,"modifiedDate":1767600000000,"publishDate":1767500000000,
  "completed":false,"sections":[{"sectionId":92021,"title":"Displays","displayPosition":1,"requiredForCompletion":0,
   "entities":[{"entityType":"RECOMMENDATION","entityId":9101,"entityPrincipalId":9100,"isMandatory":0}]}]},
 {"recommendationID":9203,"principalID":9203,"title":"Welcoming Every Visitor","desc":"Greetings that make a visit.","partNumber":"WRP-9203",
  "recommendationType":"WRAPPER","wrapperCategoryId":53,"wrapperOrder":1,"modifiedDate":1767600000000,"publishDate":1767500000000,
  "completed":false,"sections":[{"sectionId":92031,"title":"Welcome","displayPosition":1,"requiredForCompletion":0,
   "entities":[{"entityType":"RECOMMENDATION","entityId":9104,"entityPrincipalId":9104,"isMandatory":0}]}]},
 {"recommendationID":9204,"principalID":9204,"title":"After the Sale","desc":"Returns, repairs and care plans.","partNumber":"WRP-9204",
  "recommendationType":"WRAPPER","wrapperCategoryId":51,"wrapperOrder":1,"modifiedDate":1767600000000,"publishDate":1767500000000,
  "completed":false,"sections":[{"sectionId":92041,"title":"After","displayPosition":1,"requiredForCompletion":0,
   "entities":[{"entityType":"RECOMMENDATION","entityId":9102,"entityPrincipalId":9102,"isMandatory":0}]}]}
])";

// Gives the session a learner whose categories match the category IDs of the fixture wrappers. It
// replaces the session's learner details whole, on each call.
void wrapperGalleryUseLearner() {
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = WrapperGalleryLearner;
    details->preferredLocaleCode = "en_US";
    auto category = [](std::int64_t code, const char* title, std::int64_t order, const char* type) {
        auto made = std::make_shared<NUVCategory>();
        made->categoryCode = code;
        made->categoryTitle = std::string(title);
        made->categoryOrder = order;
        made->categoryType = std::string(type);
        // Returned as a pointer to const so the calls below have the element type that the
        // category list takes.
        return std::shared_ptr<const NUVCategory>(made);
    };
    // The orders run against the codes: 52 has order 1 and 51 has order 2, so sorting by order
    // gives a different result from sorting by code. Category 53 has another type, which leaves
    // wrapper 9203 without a wrapper category of its own.
    details->categories = {category(51, "Store Life", 2, "WrapperCategory"), category(52, "Customer Care", 1, "WrapperCategory"),
                           category(53, "Store Tours", 4, "SpotlightEyebrow")};
    NUVAppSession::sharedSession().setLearnerDetails(details);
}

// Text that does not parse, or whose top level is not an array, gives an empty array, so the
// import then has nothing to save. The array is copied out because the parsed value ends with this
// function.
platform::Array wrapperGalleryArray(const char* json) {
    auto parsed = platform::JSON::parse(json);
    return parsed && parsed->array() ? *parsed->array() : platform::Array{};
}

// Prepares the data behind every wrapper screen. The first call builds the store, imports the
// fixtures and writes the pictures; later calls only set the learner and point the services at the
// same store again. The store is static because the services are handed a plain pointer to it and
// go on using it after this function returns.
void wrapperGalleryUseStore() {
    static std::unique_ptr<NUVPersistentStore> store;
    wrapperGalleryUseLearner();
    // Read before the store is made: afterwards the pointer is set in either case, and the first
    // call could no longer be told from the rest.
    const bool fresh = !store;
    if (fresh) {
        // The entities are all registered on the builder before the store is constructed from it,
        // since the store takes its model from there.
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerTelemetryEntities(builder);
        (void)registerLearnEntities(builder);
        (void)registerEventEntities(builder);
        (void)registerProgramEntities(builder);
        (void)registerShortVideoEntities(builder);
        (void)registerDiscoverEntities(builder);
        (void)registerAchievementEntities(builder);
        store = std::make_unique<NUVPersistentStore>(builder);
    }
    // Done on every call, not just the first, in case other code has pointed the services at a
    // different store in between.
    DiscoverPersistentService::useStore(store.get());
    NUVLearnPersistentService::useStore(store.get());
    NUVAchievementPersistentService::setStore(store.get());
    // The fixtures are already in the store on a later call, so importing them again would be
    // wasted work.
    if (!fresh) return;
    // Assets go in first and are waited for, because the collections imported next refer to asset
    // 2001. The completion ignores its result and only reports that the save has ended.
    awaitGalleryWork([](auto done) {
        NUVLearnPersistentService::saveAssetData(platform::Dictionary{}, wrapperGalleryArray(WrapperGalleryAssetsJSON), std::nullopt,
                                                 std::nullopt, [done](const auto&) { done(); });
    });
    // Child collections and wrappers go through the same import in one array, the children listed
    // ahead of the wrappers that name them.
    awaitGalleryWork([](auto done) {
        NUVLearnPersistentService::saveRecommendationsData(wrapperGalleryArray(WrapperGalleryCollectionsJSON),
                                                           [done](const auto&) { done(); });
    });
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    // Gives the three children different states: 9104 is partly done at 0.4, 9102 was imported as
    // completed and 9101 as not completed. The change is made on the fetched object and then saved
    // through the main context, so it has to follow the import that creates 9104.
    if (auto started = NUVLearnPersistentService::fetchRecommendationForID(9104)) {
        started->setProgress(0.4);
        (void)store->mainObjectContext()->save();
    }
    // Stored under the image type and wrapper ID that WrapperCollectionListCell::configure looks
    // up, so the cards find a picture on disk and need no network. The type and IDs have to stay
    // in step with that lookup and with the fixtures.
    writeGalleryPicture(NUVImageTypeCollectionCategory, 9201, 0x12355C, 0x1F5C99);
    writeGalleryPicture(NUVImageTypeCollectionCategory, 9202, 0xF2E6C9, 0xE8D3A2);
    writeGalleryPicture(NUVImageTypeCollectionCategory, 9203, 0x2F6B3A, 0x4D9A5B);
    writeGalleryPicture(NUVImageTypeCollectionCategory, 9204, 0x7A2E18, 0xB0512C);
    // Each child collection gets two pictures, one per image type, with the flag choosing the
    // colours. For 9101 the ordinary picture starts at 0x1F6FD1 and the dark one at the deeper
    // 0x16407A, so it is visible which of the two a screen has picked.
    for (auto [kind, light] : {std::pair{NUVImageTypeCollection, true}, std::pair{NUVImageTypeCollectionDark, false}}) {
        writeGalleryPicture(kind, 9101, light ? 0x1F6FD1 : 0x16407A, light ? 0x5FA8F5 : 0x2A6FB8);
        writeGalleryPicture(kind, 9102, light ? 0xC2571A : 0x6E3110, light ? 0xF29A4A : 0xA55A26);
        writeGalleryPicture(kind, 9104, light ? 0x3B7D3A : 0x1E4A1D, light ? 0x77B776 : 0x3E7A3D);
    }
}

// Puts a plain titled screen beneath the one shown, so that the latter is not the root of the
// stack and has somewhere to go back to.
void wrapperGalleryPush(platform::Window& window, const std::shared_ptr<platform::ViewController>& screen) {
    auto home = std::make_shared<platform::ViewController>();
    home->setTitle("Discover");
    window.setRootViewController(VestraNavigationController::withViewControllers({home, screen}));
}

// Builds the detail screen either at rest or scrolled by the height of its header, which are the
// two states of its navigation bar. The store has to be in place first, because setting the
// collection loads the sections from it.
void wrapperGalleryDetail(platform::Window& window, bool scrolled) {
    wrapperGalleryUseStore();
    // Made as the installed hook makes it: the catalogue installs no hooks.
    auto screen = std::dynamic_pointer_cast<WrapperCollectionDetailViewController>(
        NUVStoryboardAdditions::instantiateWrapperCollectionDetailVC());
    // Nothing is shown when the scene gives no screen or one of another class; the window is left
    // as it was.
    if (!screen) return;
    // Set before the push, so the wrapper is already known when the view loads.
    screen->setCollection(NUVLearnPersistentService::fetchRecommendationForID(WrapperGalleryShown));
    wrapperGalleryPush(window, screen);
    if (!scrolled) return;
    // The header has its final height only after a layout pass; read earlier, the offset could
    // come out as zero or stale.
    window.layoutIfNeeded();
    auto list = screen->listView();
    // Scrolling by the full header height goes beyond the point where the bar turns opaque, which
    // lies higher by the top safe area. With a header of 438 and a safe area of 47 that point is
    // 391, and the offset is 438.
    if (auto header = list->tableHeaderView()) list->setContentOffset({0, header->frame().height()});
    // Lays out again so the window shows the rows and the bar at the new offset.
    window.layoutIfNeeded();
}

// Builds the list of wrappers from the store, which therefore has to be filled first.
void wrapperGalleryList(platform::Window& window) {
    wrapperGalleryUseStore();
    // A fetch that gives no list is treated as an empty one, so the screen is still made, without
    // cards.
    auto wrappers = NUVLearnPersistentService::fetchWrapperCollections().value_or(std::vector<std::shared_ptr<NUVGuidedLearningUserData>>{});
    auto list = std::make_shared<CollectionWrapperListViewController>(std::make_shared<platform::GridLayout>());
    // The same order of "Miscellaneous" each time the picture is made.
    list->seedMiscellaneousOrder(1);
    // The wrappers are handed over first and the reload follows, so the list is built from the new
    // ones.
    list->setWrapperCollections(std::move(wrappers));
    list->reloadWrappers();
    wrapperGalleryPush(window, list);
}

}  // namespace

// Can be called repeatedly. Each layout is registered only if its name is still free, which also
// covers the section header and the title view when another screen has registered them already.
void registerWrapperLayouts() {
    if (!platform::LayoutResource::exists(WrapperCollectionDetailViewCell::ReuseIdentifier))
        WrapperCollectionDetailViewCell::registerLayout();
    if (!platform::LayoutResource::exists(WrapperCollectionListCell::LayoutName)) WrapperCollectionListCell::registerLayout();
    if (!platform::LayoutResource::exists(SectionHeaderView::LayoutName)) SectionHeaderView::registerLayout();
    if (!platform::LayoutResource::exists(TitleSupplementaryView::LayoutName)) TitleSupplementaryView::registerLayout();
    // Once per scene: a second contribution of the same screen would only be refused.
    static bool added = false;
    // The flag takes the result of the registration, so a refused attempt leaves it false and the
    // next call tries again, while a successful one is not repeated.
    if (!added) added = WrapperCollectionDetailViewController::registerScreen();
}

// Only the builders are registered here. The store and the fixtures are made when one of them
// first runs, and the three share that store from then on.
void registerWrapperGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("collections.wrapper", [](platform::Window& window) { wrapperGalleryDetail(window, false); });
    catalogue.registerScreen("collections.wrapper.scrolled", [](platform::Window& window) { wrapperGalleryDetail(window, true); });
    catalogue.registerScreen("collections.wrappers", [](platform::Window& window) { wrapperGalleryList(window); });
}

// Gives the router a way to make the wrapper screens without depending on their classes. Both
// hooks return a screen that already has its content, and leave presenting it to the caller.
void installWrapperScreenHooks() {
    ContentScreenHooks::wrapperDetailHook().install([](const ContentScreenHooks::Collection& wrapper) -> ContentScreenHooks::Screen {
        // The detail screen comes from the scene, so registerScreen has to have added it there
        // before this hook is called.
        auto screen = std::dynamic_pointer_cast<WrapperCollectionDetailViewController>(
            NUVStoryboardAdditions::instantiateWrapperCollectionDetailVC());
        // A null result tells the caller that no screen could be made.
        if (!screen) return nullptr;
        screen->setCollection(wrapper);
        return screen;
    });
    ContentScreenHooks::wrapperListHook().install(
        [](const std::vector<ContentScreenHooks::Collection>& wrappers) -> ContentScreenHooks::Screen {
            // Unlike the detail screen, the list is constructed directly with its own grid layout
            // and does not go through the scene. The order of "Miscellaneous" is not seeded here;
            // only the gallery fixes it.
            auto list = std::make_shared<CollectionWrapperListViewController>(std::make_shared<platform::GridLayout>());
            list->setWrapperCollections(wrappers);
            list->reloadWrappers();
            return list;
        });
}

}  // namespace zova
