// The learning path screen in the catalogue: the path as it first shows (completed entries
// hidden), with them shown, and a path the learner has completed (the congratulation footer).

#include "Zova/programs/ui/journeys/LearningPathScreenGallery.hpp"

#include <memory>
#include <string>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "Zova/kit/VestraNavigationController.hpp"
#include "Zova/kit/gallery/GalleryPictures.hpp"
#include "Zova/kit/gallery/GalleryWaits.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/LearningPathViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"

namespace zova {

namespace {

// The learner id that useLearningPathGalleryStore puts into the session before it saves or reads
// anything.
constexpr std::int64_t pathGalleryLearner = 7041;

// One learn asset as the assets reply sends it.
std::string pathGalleryAsset(int id, const char* title, const char* kind, bool completed) {
    // The text is joined without escaping, so title and kind must not contain quotes or
    // backslashes. One id serves as asset id, principal id and part number: 2002 gives "ZV-2002".
    return std::string(R"({"assetID":)") + std::to_string(id) + R"(,"principalAssetID":)" + std::to_string(id) +
           R"(,"title":")" + title + R"(","partNumber":"ZV-)" + std::to_string(id) +
           R"(","localeCode":"en_US","assetContentExt":"mp4","assetSize":250000,"expirationTimestamp":0,)"
           R"("publishedTimestamp":1766913600000,"modifiedTimestamp":1767000000000,"visibleInTrainingMode":true,)"
           R"("visibleInCategory":true,"resourceAssetType":")" +
           kind + R"(","timeOnTask":5,"principalCategoryIDs":[],"isCompleted":)" + (completed ? "true" : "false") + "}";
}

// The first four are completed and the other five are not, in step with the completed flags of the
// sections that hold them. An asset added here also needs its id in the picture loop of
// useLearningPathGalleryStore, or it gets no picture.
std::string pathGalleryAssets() {
    return "[" + pathGalleryAsset(2002, "Greeting Visitors Video", "RESOURCE", true) + "," +
           pathGalleryAsset(2014, "Holiday Readiness Guide", "RESOURCE", true) + "," +
           pathGalleryAsset(2020, "Shift Handover Podcast", "RESOURCE", true) + "," +
           pathGalleryAsset(2008, "Inventory Counts Simulation", "RESOURCE", true) + "," +
           pathGalleryAsset(2001, "Opening the Store Video", "RESOURCE", false) + "," +
           pathGalleryAsset(2003, "Handling Returns Video", "RESOURCE", false) + "," +
           pathGalleryAsset(2009, "Service Recovery Video", "RESOURCE", false) + "," +
           pathGalleryAsset(2007, "Closing the Store Course", "COURSE", false) + "," +
           pathGalleryAsset(2011, "Setting Up Displays Video", "RESOURCE", false) + "]";
}

}  // namespace

// The path: Getting Started (1-2, with its module's 3), Your First Week (the current section:
// 4 done, 5 the gate, 6-8 behind it), Going Further (9, and the collection 10 half done); a path
// completed in full and one with nothing completed; the collection 9102.
const char* const LearningPathGalleryCollectionsJSON = R"([
 {"recommendationID":9301,"principalID":9300,"title":"New Hire Path","partNumber":"LP-9301","recommendationType":"LEARNING",
  "learningPathOrder":1,"modifiedDate":1767600000000,"publishDate":1767500000000,"completed":false,"sectionEnabled":true,
  "sections":[
   {"sectionId":93011,"title":"Getting Started","displayPosition":1,"sectionType":"DEFAULT","completed":true,
    "entities":[{"entityType":"ASSET","entityId":2002,"entityPrincipalId":2002,"isMandatory":true},
                {"entityType":"ASSET","entityId":2014,"entityPrincipalId":2014,"isMandatory":false}]},
   {"sectionId":93012,"title":"Store Tour","displayPosition":2,"sectionType":"MODULE","completed":true,
    "entities":[{"entityType":"ASSET","entityId":2020,"entityPrincipalId":2020,"isMandatory":false}]},
   {"sectionId":93013,"title":"Your First Week","displayPosition":3,"sectionType":"DEFAULT","completed":false,
    "entities":[{"entityType":"ASSET","entityId":2008,"entityPrincipalId":2008,"isMandatory":true},
                {"entityType":"ASSET","entityId":2001,"entityPrincipalId":2001,"isMandatory":true},
                {"entityType":"ASSET","entityId":2003,"entityPrincipalId":2003,"isMandatory":false},
                {"entityType":"ASSET","entityId":2009,"entityPrincipalId":2009,"isMandatory":true},
                {"entityType":"COURSE","entityId":2007,"entityPrincipalId":2007,"isMandatory":false}]},
   {"sectionId":93014,"title":"Going Further","displayPosition":4,"sectionType":"DEFAULT","completed":false,
    "entities":[{"entityType":"ASSET","entityId":2011,"entityPrincipalId":2011},
                {"entityType":"RECOMMENDATION","entityId":9102,"entityPrincipalId":9102,"isMandatory":false}]}]},
 {"recommendationID":9302,"principalID":9302,"title":"Store Basics Path","partNumber":"LP-9302","recommendationType":"LEARNING",
  "learningPathOrder":2,"modifiedDate":1767600000000,"publishDate":1767500000000,"completed":true,"sectionEnabled":true,
  "sections":[
   {"sectionId":93021,"title":"Store Basics","displayPosition":1,"sectionType":"DEFAULT","completed":true,
    "entities":[{"entityType":"ASSET","entityId":2002,"entityPrincipalId":2002,"isMandatory":true},
                {"entityType":"ASSET","entityId":2014,"entityPrincipalId":2014,"isMandatory":false}]}]},
 {"recommendationID":9303,"principalID":9303,"title":"Fresh Path","partNumber":"LP-9303","recommendationType":"LEARNING",
  "learningPathOrder":3,"modifiedDate":1767600000000,"completed":false,"sectionEnabled":true,
  "sections":[{"sectionId":93031,"title":"First Steps","displayPosition":1,"sectionType":"DEFAULT","completed":false,
    "entities":[{"entityType":"ASSET","entityId":2001,"entityPrincipalId":2001},
                {"entityType":"ASSET","entityId":2003,"entityPrincipalId":2003}]}]},
 {"recommendationID":9102,"principalID":9102,"title":"Service Recovery","partNumber":"COL-9102","modifiedDate":1767600000000,
  "publishDate":1767500000000,"completed":false,"progress":0.5,"sectionEnabled":false,
  "sections":[{"sectionId":91021,"title":"Returns and repairs","displayPosition":1,"requiredForCompletion":2,
    "entities":[{"entityType":"ASSET","entityId":2003,"entityPrincipalId":2003,"isMandatory":0},
                {"entityType":"ASSET","entityId":2009,"entityPrincipalId":2009,"isMandatory":0}]}]}
])";

namespace {

// Text that doesn't parse, or isn't an array at the top, becomes an empty array. A slip in the
// JSON therefore shows up as missing entries, not as an error.
platform::Array pathGalleryArray(const std::string& json) {
    auto parsed = platform::JSON::parse(json);
    return parsed && parsed->array() ? *parsed->array() : platform::Array{};
}

// Built on first use and kept for the rest of the process, because the services are handed its
// address and go on using it.
NUVPersistentStore& pathGalleryStore() {
    static std::unique_ptr<NUVPersistentStore> store = [] {
        // Each module adds its entities to the one builder, since all the services share this
        // store. An entity type needed by a new service has to be registered here too.
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerTelemetryEntities(builder);
        (void)registerLearnEntities(builder);
        (void)registerEventEntities(builder);
        (void)registerProgramEntities(builder);
        (void)registerStreakEntities(builder);
        (void)registerDiscoverEntities(builder);
        (void)registerAchievementEntities(builder);
        // The store is made from the builder last, once all the entities are in.
        return std::make_unique<NUVPersistentStore>(builder);
    }();
    return *store;
}

// A plain controller titled "For You" lies beneath the path, so the path screen is shown as one
// that was pushed and has something to go back to.
void pathGalleryPush(platform::Window& window, const std::shared_ptr<LearningPathViewController>& screen) {
    auto home = std::make_shared<platform::ViewController>();
    home->setTitle("For You");
    window.setRootViewController(VestraNavigationController::withViewControllers({home, screen}));
}

// The order matters: the store must be in place before the collection is looked up, and the screen
// has its sections before it enters the window. The screen is returned so that a caller can go on
// to change its state.
std::shared_ptr<LearningPathViewController> pathGalleryScreen(platform::Window& window, std::int64_t id) {
    useLearningPathGalleryStore();
    auto screen = std::make_shared<LearningPathViewController>();
    screen->fetchSections(learningPathGalleryCollection(id));
    pathGalleryPush(window, screen);
    return screen;
}

}  // namespace

// The session and the services are set on every call, so they point back at the gallery's learner
// and store even if something else changed them in between. The data and pictures are written only
// on the first call.
void useLearningPathGalleryStore() {
    static bool stored = false;
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = pathGalleryLearner;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
    auto& store = pathGalleryStore();
    DiscoverPersistentService::useStore(&store);
    NUVLearnPersistentService::useStore(&store);
    NUVProgramPersistenceService::useStore(&store);
    NUVAchievementPersistentService::setStore(&store);
    NUVStreaksPersistentService::useStore(&store);
    NUVTrainingEventsPersistentService::useStore(&store);
    if (stored) return;
    // Set before the saves, not after: the run loop turns further down, and a call made from it
    // would otherwise save everything a second time. That turn lasts the full 0.3 seconds, because
    // its condition is never true.
    stored = true;
    // The completion calls done whatever the result, so a failed save doesn't hold up the gallery;
    // it just leaves entries missing.
    awaitGalleryWork([](auto done) {
        NUVLearnPersistentService::saveAssetData(platform::Dictionary{}, pathGalleryArray(pathGalleryAssets()), std::nullopt, std::nullopt,
                                                 [done](const auto&) { done(); });
    });
    // Saved after the assets, which the sections refer to by entityId.
    awaitGalleryWork([](auto done) {
        NUVLearnPersistentService::saveRecommendationsData(pathGalleryArray(LearningPathGalleryCollectionsJSON), [done](const auto&) { done(); });
    });
    // The saves reach the main context through the main queue.
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    // The learner stands in the first week: its section is the true position.
    if (auto path = learningPathGalleryCollection(LearningPathGalleryPath)) {
        platform::Dictionary position;
        // This is the path's principalID, 9300, not its recommendationID, 9301. The other paths
        // use one number for both, so the two are easily mixed up here.
        position.set("principalID", platform::Value(std::int64_t{9300}));
        position.set("sectionId", platform::Value(std::int64_t{93013}));
        // The section's own id again, not that of an entity in it; 93013 is "Your First Week".
        position.set("entityId", platform::Value(std::int64_t{93013}));
        // Written to the stored object and saved, so the screen's own lookup, which comes later,
        // finds the position.
        path->setTruePosition(platform::Value(std::move(position)));
        (void)path->managedObjectContext()->save();
    }
    // Each row is a pair of colours. The light picture uses them in this order and the dark one in
    // reverse, so the two can be told apart on screen.
    const std::uint32_t colours[][2] = {{0x1F6FD1, 0x5FA8F5}, {0xC2571A, 0xF29A4A}, {0x3B7D3A, 0x77B776}, {0x7A3FA0, 0xB98AD8}};
    int n = 0;
    for (int id : {2002, 2014, 2020, 2008, 2001, 2003, 2009, 2007, 2011}) {
        // The four pairs repeat: the fifth id, 2001, has n = 4, and 4 % 4 = 0 gives it the same
        // pair as 2002.
        const auto* colour = colours[n++ % 4];
        // Stored under the type and asset id by which LearningPathCell looks for a resource
        // picture, so that the cell can show it without a download.
        writeGalleryPicture(NUVImageTypeResources, id, colour[0], colour[1]);
        writeGalleryPicture(NUVImageTypeResourcesDark, id, colour[1], colour[0]);
    }
    // Collection 9102 has no recommendationType in its JSON, so the cell treats it as no wrapper
    // and asks for these two types, not the cropped ones.
    writeGalleryPicture(NUVImageTypeCollection, 9102, 0xC2571A, 0xF29A4A);
    writeGalleryPicture(NUVImageTypeCollectionDark, 9102, 0x6E3110, 0xA55A26);
}

// Reads from whichever store the learn service was last given, so useLearningPathGalleryStore has
// to run first. The id is the recommendationID: 9301 finds the first path, not 9300.
std::shared_ptr<NUVGuidedLearningUserData> learningPathGalleryCollection(std::int64_t id) {
    return NUVLearnPersistentService::fetchRecommendationForID(id);
}

// Registering only stores the functions. The store is filled when a screen is first opened, so a
// catalogue that never shows these pays nothing for them.
void registerLearningPathScreenGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("programs.learningPath",
                             [](platform::Window& window) { (void)pathGalleryScreen(window, LearningPathGalleryPath); });
    // Same steps as the first screen with another id; the completed state comes from the stored
    // data, not from a switch on the screen.
    catalogue.registerScreen("programs.learningPath.allCompleted",
                             [](platform::Window& window) { (void)pathGalleryScreen(window, LearningPathGalleryCompletedPath); });
    catalogue.registerScreen("programs.learningPath.showingCompleted", [](platform::Window& window) {
        // Completed entries start hidden, so a single toggle shows them. It runs after the screen
        // is in the window, as a learner's tap would.
        pathGalleryScreen(window, LearningPathGalleryPath)->toggleCompletedEntities();
    });
}

}  // namespace zova
