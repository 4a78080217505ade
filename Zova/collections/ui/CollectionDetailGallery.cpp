// The collection screen in the catalogue: a sectioned collection, one with sections off, a program
// task (due soon and new), a sublevel and a collection without sections, each pushed on a stack
// over a store filled once per process by the real saves of assets and collections.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/kit/VestraNavigationController.hpp"
#include "Zova/kit/gallery/GalleryWaits.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace zova {

namespace {

// The learner the session holds before any store work starts: detailGalleryUseStore sets it ahead
// of the saves and fetches.
constexpr std::int64_t DetailGalleryLearner = 7041;
// This id and the two below repeat a recommendationID from the collections JSON. The screens fetch
// by them and the covers are written under them, so an id changed in one place has to change in
// the other.
constexpr std::int64_t DetailGallerySectioned = 9101;
constexpr std::int64_t DetailGalleryFlat = 9102;
constexpr std::int64_t DetailGalleryEmpty = 9105;
// The sectionId of the first section of 9101 in the JSON. The task and sublevel screens borrow
// that section, and a mismatch would leave them with a null one.
constexpr std::int64_t DetailGalleryFirstSection = 91011;

// The learn assets the collections list, as the assets reply sends them.
const char* const DetailGalleryAssetsJSON = R"([
 {"assetID":2001,"principalAssetID":2001,"title":"Opening the Store Video","description":"A short video for the store team.",
  "partNumber":"ZV-2001","localeCode":"en_US","assetContentExt":"mp4","assetSize":250000,"expirationTimestamp":0,
  "publishedTimestamp":1766913600000,"modifiedTimestamp":1767000000000,"visibleInTrainingMode":true,"visibleInCategory":true,
  "resourceAssetType":"RESOURCE","timeOnTask":5,"principalCategoryIDs":[],"badgeIDs":[8],"isCompleted":true,"favorite":true},
 {"assetID":2011,"principalAssetID":2011,"title":"Setting Up Displays Video","description":"A short video for the store team.",
  "partNumber":"ZV-2011","localeCode":"en_US","assetContentExt":"m4v","assetSize":260000,"expirationTimestamp":0,
  "publishedTimestamp":1766049600000,"modifiedTimestamp":1766964000000,"visibleInTrainingMode":true,"visibleInCategory":true,
  "resourceAssetType":"RESOURCE","timeOnTask":4,"principalCategoryIDs":[],"isCompleted":false,"favorite":false},
 {"assetID":2015,"principalAssetID":2015,"title":"Pricing Labels Course","description":"A short course for the store team.",
  "partNumber":"ZV-2015","localeCode":"en_US","assetContentExt":"zip","assetSize":264000,"expirationTimestamp":0,
  "publishedTimestamp":1765704000000,"modifiedTimestamp":1766949600000,"visibleInTrainingMode":true,"visibleInCategory":true,
  "resourceAssetType":"COURSE","courseDeliveryTypes":"Classroom","timeOnTask":30,"principalCategoryIDs":[],"isCompleted":false},
 {"assetID":2003,"principalAssetID":2003,"title":"Handling Returns Video","description":"A short video for the store team.",
  "partNumber":"ZV-2003","localeCode":"en_US","assetContentExt":"m4v","assetSize":252000,"expirationTimestamp":0,
  "publishedTimestamp":1766740800000,"modifiedTimestamp":1766992800000,"visibleInTrainingMode":true,"visibleInCategory":true,
  "resourceAssetType":"RESOURCE","timeOnTask":6,"principalCategoryIDs":[],"isCompleted":true},
 {"assetID":2009,"principalAssetID":2009,"title":"Service Recovery Video","description":"A short video for the store team.",
  "partNumber":"ZV-2009","localeCode":"en_US","assetContentExt":"mp4","assetSize":258000,"expirationTimestamp":0,
  "publishedTimestamp":1766222400000,"modifiedTimestamp":1766971200000,"visibleInTrainingMode":true,"visibleInCategory":true,
  "resourceAssetType":"RESOURCE","timeOnTask":7,"principalCategoryIDs":[],"isCompleted":false}
])";

// The collections as the recommendation list sends them: 9101 sectioned (2 of 3, then optional
// collections), 9102 with sections off, 9105 without sections.
const char* const DetailGalleryCollectionsJSON = R"([
 {"recommendationID":9101,"principalID":9100,"title":"Opening the Store",
  "desc":"Everything before the doors open: the floor, the displays and the tills ready, and what to do when a morning does not go to plan. Work through the required pieces first; the optional collections go deeper.",
  "partNumber":"COL-9101","modifiedDate":1767600000000,"publishDate":1767500000000,"completed":false,"sectionEnabled":true,
  "showProgress":true,"badgeIDs":[7],
  "sections":[
   {"sectionId":91011,"title":"Before opening","displayPosition":1,"requiredForCompletion":2,
    "entities":[{"entityType":"ASSET","entityId":2001,"entityPrincipalId":2001,"isMandatory":0},
                {"entityType":"ASSET","entityId":2011,"entityPrincipalId":2011,"isMandatory":0},
                {"entityType":"COURSE","entityId":2015,"entityPrincipalId":2015,"isMandatory":0}]},
   {"sectionId":91012,"title":"When things go wrong","displayPosition":2,"requiredForCompletion":0,
    "entities":[{"entityType":"RECOMMENDATION","entityId":9102,"entityPrincipalId":9102,"isMandatory":0}]}]},
 {"recommendationID":9102,"principalID":9102,"title":"Service Recovery",
  "desc":"Turning a bad moment into a good one: returns, repairs and the words that help.",
  "partNumber":"COL-9102","modifiedDate":1767600000000,"publishDate":1767500000000,"completed":false,"sectionEnabled":false,
  "primaryCollectionPrincipalId":9100,
  "sections":[{"sectionId":91021,"title":"Returns and repairs","displayPosition":1,"requiredForCompletion":2,
    "entities":[{"entityType":"ASSET","entityId":2003,"entityPrincipalId":2003,"isMandatory":0},
                {"entityType":"ASSET","entityId":2009,"entityPrincipalId":2009,"isMandatory":0}]}]},
 {"recommendationID":9105,"principalID":9105,"title":"Coming Soon","desc":"Content for this collection is on its way.",
  "partNumber":"COL-9105","modifiedDate":1767600000000,"publishDate":1767500000000,"completed":false,"sectionEnabled":true}
])";

// Runs each time a screen opens, not just on the first fill, so details left in the shared session
// by another catalogue screen are replaced.
void detailGalleryUseLearner() {
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = DetailGalleryLearner;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
}

// Built on the first call and kept in a static until the process ends. The services are handed its
// address, so it must not be destroyed or replaced while they may still use it.
NUVPersistentStore& detailGalleryStore() {
    static std::unique_ptr<NUVPersistentStore> store;
    if (!store) {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerTelemetryEntities(builder);
        (void)registerLearnEntities(builder);
        (void)registerEventEntities(builder);
        (void)registerProgramEntities(builder);
        (void)registerShortVideoEntities(builder);
        (void)registerDiscoverEntities(builder);
        (void)registerAchievementEntities(builder);
        // Made after the registrations above because the store takes its model from the builder. A
        // new entity type used by these screens needs its registration before this line.
        store = std::make_unique<NUVPersistentStore>(builder);
    }
    return *store;
}

// Text that does not parse, or whose top level is not an array, gives an empty array, so the saves
// receive no rows instead of a null being dereferenced. The array is returned by value because the
// parsed document ends with this call.
platform::Array detailGalleryArray(const char* json) {
    auto parsed = platform::JSON::parse(json);
    return parsed && parsed->array() ? *parsed->array() : platform::Array{};
}

// A cover of two colours in diagonal bands.
void detailGalleryCover(std::int64_t kind, std::int64_t id, std::uint32_t first, std::uint32_t second) {
    // The header asks the fetcher for the same path by kind and id and reads that file before it
    // tries the network, so a cover written here is shown without a download. With no path there
    // is nowhere to write and the cover is skipped.
    auto path = NUVNetworkImageFetcher::sharedInstance().imagePathForType(kind, id);
    if (!path) return;
    constexpr std::uint32_t width = 240, height = 300;
    // Four bytes a pixel, rows one after another: 240 x 300 x 4 makes 288000 bytes.
    platform::Data pixels(width * height * 4, 0);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            // Pixels with the same x + y share a band 60 wide. At x 50, y 5 the sum 55 falls in
            // band 0 and takes the first colour; at x 50, y 20 the sum 70 falls in band 1 and
            // takes the second.
            const std::uint32_t colour = ((x + y) / 60) % 2 ? second : first;
            auto* pixel = &pixels[(y * width + x) * 4];
            // Takes the channels from the high byte down with shifts of 16, 8 and 0: 0x1F6FD1 is
            // stored as 0x1F, 0x6F, 0xD1. The fourth byte is set to 255 below, since the buffer
            // starts as zeros.
            for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>((colour >> (16 - 8 * c)) & 0xFF);
            pixel[3] = 255;
        }
    // Failure to encode or to write is ignored: the cover is decoration and the screen still opens
    // without it.
    if (auto png = platform::Image::withPixels(width, height, std::move(pixels))->pngData())
        (void)platform::writeFileAtomically(*path, *png, 0600);
}

// Readies everything a detail screen reads and returns the store. The services are pointed at it
// on every call, because the header gallery points the discover service at a store of its own in
// the same process; the data is saved on the first call alone.
NUVPersistentStore& detailGalleryUseStore() {
    static bool stored = false;
    detailGalleryUseLearner();
    auto& store = detailGalleryStore();
    DiscoverPersistentService::useStore(&store);
    NUVLearnPersistentService::useStore(&store);
    NUVProgramPersistenceService::useStore(&store);
    NUVAchievementPersistentService::setStore(&store);
    NUVTrainingEventsPersistentService::useStore(&store);
    // Later calls stop here, after the learner and the services are set again but before anything
    // is saved twice.
    if (stored) return store;
    // Set before the saves and not after them, so a call arriving while they are awaited returns
    // the store instead of starting a second fill.
    stored = true;
    // The assets go in first, then the collections whose entities name them by entityId. The
    // completion hands its result to nobody and just calls done, so a save that fails is not
    // reported here.
    awaitGalleryWork([](auto done) {
        NUVLearnPersistentService::saveAssetData(platform::Dictionary{}, detailGalleryArray(DetailGalleryAssetsJSON), std::nullopt,
                                                 std::nullopt, [done](const auto&) { done(); });
    });
    // Same pattern as above: done is copied into the completion, which may run after the outer
    // lambda has returned.
    awaitGalleryWork([](auto done) {
        NUVLearnPersistentService::saveRecommendationsData(detailGalleryArray(DetailGalleryCollectionsJSON),
                                                           [done](const auto&) { done(); });
    });
    // The saves reach the main context through the main queue.
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    // Covers are written once, together with the saves, and before a caller builds its screen. The
    // first two collections get a light and a dark picture, the one without sections a light one.
    detailGalleryCover(NUVImageTypeCollection, DetailGallerySectioned, 0x1F6FD1, 0x5FA8F5);
    detailGalleryCover(NUVImageTypeCollectionDark, DetailGallerySectioned, 0x16407A, 0x2A6FB8);
    detailGalleryCover(NUVImageTypeCollection, DetailGalleryFlat, 0xC2571A, 0xF29A4A);
    detailGalleryCover(NUVImageTypeCollectionDark, DetailGalleryFlat, 0x6E3110, 0xA55A26);
    detailGalleryCover(NUVImageTypeCollection, DetailGalleryEmpty, 0x3B7D3A, 0x77B776);
    return store;
}

// Fetches all sections and compares ids in memory, returning the first match. A failed fetch
// counts as an empty list, so both failure and an unknown id end in null.
std::shared_ptr<NUVGuidedLearningSection> detailGallerySection(NUVPersistentStore& store, std::int64_t sectionID) {
    auto all = store.mainObjectContext()->all<NUVGuidedLearningSection>(platform::Where<NUVGuidedLearningSection>());
    // The list from value_or is a temporary, but the loop binds it to its range and keeps it alive
    // until the loop ends.
    for (const auto& section : all.value_or(std::vector<std::shared_ptr<NUVGuidedLearningSection>>{}))
        if (section->sectionID() == sectionID) return section;
    return nullptr;
}

// Pushed over a plain screen, as the router shows it.
void detailGalleryPush(platform::Window& window, const std::shared_ptr<CollectionDetailViewController>& screen) {
    auto home = std::make_shared<platform::ViewController>();
    home->setTitle("Discover");
    // Listed from the bottom of the stack up: the plain \"Discover\" screen lies under the
    // collection screen, which is the one on show.
    auto navigation = VestraNavigationController::withViewControllers({home, screen});
    window.setRootViewController(navigation);
}

void detailGalleryCollection(platform::Window& window, std::int64_t id) {
    // Has to come before the fetch below, which reads through the learn service and needs it
    // pointed at the filled store.
    detailGalleryUseStore();
    auto screen = std::make_shared<CollectionDetailViewController>();
    // The collection is assigned before configureForCollection, which works from it, and the
    // screen is configured before it enters a window.
    screen->collection = NUVLearnPersistentService::fetchRecommendationForID(id);
    screen->configureForCollection();
    detailGalleryPush(window, screen);
}

// Builds the program and its task directly in the main context instead of through a save. They are
// made afresh at each opening, so the due time counts from that moment and not from the first
// fill.
void detailGalleryTask(platform::Window& window) {
    auto& store = detailGalleryUseStore();
    auto context = store.mainObjectContext();
    auto program = context->insert<NUVProgram>();
    program->setRecommendationID(5100);
    program->setTitle(std::string("Store Launch Program"));
    auto task = context->insert<NUVProgramTask>();
    task->setRecommendationID(5101);
    task->setPrincipalID(5101);
    task->setTitle(std::string("Open the store"));
    task->setTitleDesc(std::string("Everything to do before the doors open on launch day."));
    // Ties the task to its program; both live in the same context, as linked objects must.
    task->setProgram(program);
    task->setIsViewed(false);
    // Due within the hour: due soon, and new as it was never viewed.
    const auto now = platform::Clock::shared().now().millisecondsSince1970();
    // 60 x 60 x 1000 is 3600000 milliseconds, one hour, added to a time that is also in
    // milliseconds.
    task->setEndDate(now + 60 * 60 * 1000);
    // Reuses the first section of 9101, so the task shows content the store already has: three
    // entities of which two are required. detailGalleryUseStore must have filled the store by now.
    task->setSection(detailGallerySection(store, DetailGalleryFirstSection));
    auto screen = std::make_shared<CollectionDetailViewController>();
    // The task goes in before loadTaskSections, which is the task's counterpart of
    // configureForCollection.
    screen->task = task;
    screen->loadTaskSections();
    detailGalleryPush(window, screen);
}

// Like the task screen, but one step deeper: the program owns a level, and the sublevel hangs from
// that level and not from the program itself. The objects are again inserted at each opening.
void detailGallerySublevel(platform::Window& window) {
    auto& store = detailGalleryUseStore();
    auto context = store.mainObjectContext();
    auto program = context->insert<NUVProgram>();
    program->setRecommendationID(5200);
    program->setTitle(std::string("Leadership Path"));
    auto level = context->insert<NUVProgramLevel>();
    level->setLevelID(5201);
    level->setTitle(std::string("Level one"));
    level->setProgram(program);
    auto sublevel = context->insert<NUVProgramSublevel>();
    sublevel->setRecommendationID(5202);
    sublevel->setPrincipalID(5202);
    sublevel->setTitle(std::string("First steps"));
    sublevel->setTitleDesc(std::string("Where every leader starts: the store before the doors open."));
    // Completes the chain from sublevel to level to program, through which the program can be
    // reached from the sublevel.
    sublevel->setLevel(level);
    // The same borrowed section as the task's, so both screens list the same three entities under
    // their own titles.
    sublevel->setSection(detailGallerySection(store, DetailGalleryFirstSection));
    auto screen = std::make_shared<CollectionDetailViewController>();
    // Set before loadSublevelSections. The screen has a separate slot for a collection, a task and
    // a sublevel, and each helper here fills one of them.
    screen->sublevel = sublevel;
    screen->loadSublevelSections();
    detailGalleryPush(window, screen);
}

}  // namespace

// Registering only stores names and callbacks. The learner, the store and the covers are set up
// inside the callbacks, through detailGalleryUseStore, so their cost falls on the first screen
// opened.
void registerCollectionDetailGallery(platform::ScreenCatalogue& catalogue) {
    // Collection 9101: its first section asks for two of three entities, its second has nothing
    // required and leads to collection 9102.
    catalogue.registerScreen("collections.detail",
                             [](platform::Window& window) { detailGalleryCollection(window, DetailGallerySectioned); });
    // Collection 9102 has sectionEnabled false in the JSON while still carrying one section with
    // two entities.
    catalogue.registerScreen("collections.detail.flat",
                             [](platform::Window& window) { detailGalleryCollection(window, DetailGalleryFlat); });
    catalogue.registerScreen("collections.detail.task", [](platform::Window& window) { detailGalleryTask(window); });
    catalogue.registerScreen("collections.detail.sublevel", [](platform::Window& window) { detailGallerySublevel(window); });
    // Collection 9105 has no sections key at all, which shows the screen with a header and no
    // content to list.
    catalogue.registerScreen("collections.detail.empty",
                             [](platform::Window& window) { detailGalleryCollection(window, DetailGalleryEmpty); });
}

}  // namespace zova
