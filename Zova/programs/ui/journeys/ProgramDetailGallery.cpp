// The program detail screen: its layouts and catalogue entries.
//
// Catalogue: "programs.detail" (five open tasks and the open sublevel collapsed to three rows and
// Show more, three of four history entries and Show all history), "programs.detail.expanded" (the
// same after Show more), "programs.detail.refreshing" (no history yet: the first refresh spins and
// no headers show); `--profile tablet` for the regular width. A throwaway store is filled through
// the program list's, the history's and the badges' own save steps, on a fixed day.

#include <atomic>
#include <memory>
#include <string>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/kit/SectionHeaderView.hpp"
#include "Zova/kit/gallery/GalleryWaits.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/cells/ProgramDetailCell.hpp"
#include "Zova/programs/cells/ProgramGalleryStore.hpp"
#include "Zova/programs/cells/ProgramSummaryCell.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/ProgramDetailViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// The program and store numbers recur in the JSON below as ulmarProgramID and storeTrelbyId, and
// the screen is asked for exactly this pair. Change them in both places, or the screen waits for a
// program that was not stored under them.
constexpr std::int64_t DetailGalleryLearner = 501;
constexpr std::int64_t DetailGalleryProgram = 70;
constexpr std::int64_t DetailGalleryStore = 301;
// 2026-07-15 16:00 UTC; the tasks run from July 1 and end in the days after.
constexpr double DetailGalleryNow = 1'784'131'200;

// The program's sections refer to the other records by number: the level's entity 3701 is the
// sublevel, and the task section's 2701 to 2705 are the five tasks. An added task needs both an
// entity and a record. Times here are in milliseconds, while DetailGalleryNow is in seconds: the
// first task ends at 1784246400000, which is 115200 seconds, or 32 hours, after the fixed now.
const char* const DetailGalleryProgramJSON = R"_({"recommendations":[
{"recommendationType":"PROGRAM","recommendationID":700,"ulmarProgramID":70,"storeTrelbyId":301,"title":"Store Host Program",
 "status":"ACTIVE","programEntryDate":1767225600000,"optInEnabled":0,"optOutEnabled":0,"hideJourney":0,"sections":[
 {"sectionType":"LEVEL","sectionId":7001,"ulmarLevelID":701,"isCurrent":1,"displayPosition":1,"title":"Store host",
  "description":"<p>Welcome every visitor, keep the floor tidy and know where each collection lives.</p>",
  "additionalText":"Greet, guide and <b>keep the floor ready</b> for every visitor.","completed":0,
  "hidden":false,"entities":[{"entityId":3701,"isCurrent":1,"entityDisplayPosition":1}]},
 {"sectionType":"TASK","entities":[{"entityId":2701,"entityDisplayPosition":1},{"entityId":2702,"entityDisplayPosition":2},
  {"entityId":2703,"entityDisplayPosition":3},{"entityId":2704,"entityDisplayPosition":4},{"entityId":2705,"entityDisplayPosition":5}]}]},
{"recommendationType":"SUBLEVEL","recommendationID":3701,"ulmarSubLevelID":13701,"ulmarProgramID":70,"storeTrelbyId":301,
 "title":"Greet every visitor","principalID":37010,"completed":0,"ulmarCompletion":0},
{"recommendationType":"TASK","recommendationID":2701,"ulmarTaskID":12701,"ulmarProgramID":70,"storeTrelbyId":301,"title":"Walk the sales floor",
 "startDate":1782864000000,"endDate":1784246400000,"completed":0,"ulmarCompletion":0,"isViewed":1,"featured":0,"taskType":"LIST"},
{"recommendationType":"TASK","recommendationID":2702,"ulmarTaskID":12702,"ulmarProgramID":70,"storeTrelbyId":301,"title":"Restock the front shelves",
 "startDate":1782864000000,"endDate":1784592000000,"completed":0,"ulmarCompletion":0,"isViewed":0,"featured":0,"taskType":"LIST"},
{"recommendationType":"TASK","recommendationID":2703,"ulmarTaskID":12703,"ulmarProgramID":70,"storeTrelbyId":301,"title":"Learn the new collection",
 "startDate":1782864000000,"endDate":1785542400000,"completed":0,"ulmarCompletion":0,"isViewed":1,"featured":0,"taskType":"LIST"},
{"recommendationType":"TASK","recommendationID":2704,"ulmarTaskID":12704,"ulmarProgramID":70,"storeTrelbyId":301,"title":"Check the fire exits",
 "startDate":1782864000000,"endDate":1786406400000,"completed":0,"ulmarCompletion":0,"isViewed":1,"featured":0,"taskType":"LIST"},
{"recommendationType":"TASK","recommendationID":2705,"ulmarTaskID":12705,"ulmarProgramID":70,"storeTrelbyId":301,"title":"Host a store tour",
 "startDate":1782864000000,"endDate":1787270400000,"completed":0,"ulmarCompletion":0,"isViewed":1,"featured":0,"taskType":"LIST"}]})_";

// Two completed tasks and a missed one (kept items), and one earned badge.
const char* const DetailGalleryHistoryJSON = R"_({"recommendations":[
{"recommendationID":2801,"recommendationType":"TASK","ulmarCompletion":1,"ulmarProgramID":70,"title":"Safety walk",
 "completionDate":1783900000000,"endDate":1784000000000,"completed":true},
{"recommendationID":2802,"recommendationType":"TASK","ulmarCompletion":1,"ulmarProgramID":70,"title":"Stock count",
 "endDate":1783000000000,"completed":false},
{"recommendationID":2803,"recommendationType":"TASK","ulmarCompletion":1,"ulmarProgramID":70,"title":"Visitor greeting",
 "completionDate":1781000000000,"endDate":1781500000000,"completed":true}],
 "badges":[{"badgeId":731,"dateEarnedTimestamp":1783950000000}]})_";

// Badge 731 appears three times and has to agree: its title and colours here, the learner's
// earning of it here, and the entry in the history's badges. Both earning times are 1783950000000,
// a little over two days before the fixed now.
const char* const DetailGalleryBadgeJSON = R"_({"badges":[{"badgeId":731,"title":"Store Host Star","programBadge":true,
 "backgroundColor":"#DDEBFF","textColor":"#1F2328","modifiedTimestamp":1}],
 "learnerBadges":[{"badgeId":731,"dateEarnedTimestamp":1783950000000,"totalTimesEarned":1}]})_";

// Parses the text and returns the array under the key. Text that does not parse, or a key that
// holds no array, gives an empty array, so a typing slip in a fixture shows up as missing rows and
// not as a crash. The array is returned as a copy because the parsed value it belongs to ends with
// this function.
platform::Array detailGalleryList(const char* json, const char* key) {
    auto value = platform::JSON::parse(json);
    const platform::Array* list = value ? (*value)[key].array() : nullptr;
    return list ? *list : platform::Array{};
}

// Made at the first call and kept until the process ends. The entries share it, and the services
// are handed its plain address, so it must outlive any use they make of it.
NUVPersistentStore& detailGalleryStore() {
    static std::unique_ptr<NUVPersistentStore> store = makeProgramGalleryStore();
    return *store;
}

// Signs the learner in and points the three services at the gallery's store on each call, then
// fills the store on the first call only. The session and the services are shared by the whole
// process, so another screen may have changed them since this one was last shown.
void detailGalleryUseStore() {
    static bool stored = false;
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = DetailGalleryLearner;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
    auto& store = detailGalleryStore();
    // The services are redirected before anything is saved, because the background contexts used
    // below are asked of the program service.
    NUVProgramPersistenceService::useStore(&store);
    NUVLearnPersistentService::useStore(&store);
    NUVAchievementPersistentService::setStore(&store);
    // This check stands after the redirection on purpose: a second entry still needs the services
    // set, but saving the fixtures again would be wasted work.
    if (stored) return;
    stored = true;
    // The program list goes first, then its history, then the badges. Every path has to reach
    // done, including the one without a context, or the wait would have nothing to end it. The
    // work runs on the context's own queue through perform, and done is sent back to the main
    // queue.
    awaitGalleryWork([&store](auto done) {
        auto context = NUVProgramPersistenceService::backgroundContext();
        if (!context) return done();
        context->perform([context, &store, done] {
            NUVProgramPersistenceService::saveProgramList(detailGalleryList(DetailGalleryProgramJSON, "recommendations"), context,
                                                          &store, [done](const auto&...) { platform::DispatchQueue::main()->async(done); });
        });
    });
    // The badges and the tasks of the history come from the same JSON text, taken out under two
    // keys and passed as separate arguments.
    awaitGalleryWork([&store](auto done) {
        auto context = NUVProgramPersistenceService::backgroundContext();
        if (!context) return done();
        context->perform([context, &store, done] {
            NUVProgramPersistenceService::saveProgramHistory(
                DetailGalleryProgram, DetailGalleryStore, detailGalleryList(DetailGalleryHistoryJSON, "badges"), context,
                detailGalleryList(DetailGalleryHistoryJSON, "recommendations"), &store,
                [done] { platform::DispatchQueue::main()->async(done); });
        });
    });
    // Needs no context from here; the update takes the badges' descriptions and the learner's
    // earnings as two lists, which badgeId links.
    awaitGalleryWork([](auto done) {
        NUVAchievementPersistentService::updateAchievementsBadges(detailGalleryList(DetailGalleryBadgeJSON, "badges"),
                                                                  detailGalleryList(DetailGalleryBadgeJSON, "learnerBadges"),
                                                                  [done](const auto&) { platform::DispatchQueue::main()->async(done); });
    });
    // The saves reach the main context through the main queue.
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
}

// Expanded is collapsed with one more flag changed. Refreshing differs earlier: it skips the
// history load and leaves the screen's need for a refresh as it was.
enum class DetailGalleryState { collapsed, expanded, refreshing };

// The clock is fixed before the store is filled and the screen is made, so that both see the same
// day. It stays fixed afterwards. The screen is set up completely before it becomes the window's
// root, so its first appearance already has the wanted state.
void detailGalleryShow(platform::Window& window, DetailGalleryState state) {
    platform::Clock::shared().set(platform::Date{DetailGalleryNow});
    detailGalleryUseStore();
    auto screen = std::make_shared<ProgramDetailViewController>();
    // The program arrives while the main run loop turns, hence the wait that follows. If it has
    // not come within the limit of 10, the screen is shown as it stands.
    screen->setProgramWithUlmarProgramID(DetailGalleryProgram, DetailGalleryStore);
    (void)platform::RunLoop::main().runUntil([&] { return screen->program != nullptr; }, 10);
    if (state != DetailGalleryState::refreshing) {
        // As a finished refresh leaves it (the catalogue asks no back end).
        screen->isRefreshRequired = false;
        screen->loadHistory();
    }
    // Cleared before the screen enters the window, as though Show more had already been used.
    if (state == DetailGalleryState::expanded) screen->shouldShowMoreProgramRow = false;
    window.setRootViewController(platform::NavigationController::withRoot(screen));
}

}  // namespace

// Each layout is registered only if its name is still free, so this can be called repeatedly and
// alongside other screens that use the same header or cells.
void registerProgramDetailLayouts() {
    if (!platform::LayoutResource::exists(SectionHeaderView::LayoutName)) SectionHeaderView::registerLayout();
    if (!platform::LayoutResource::exists(ProgramSummaryCell::LayoutName)) ProgramSummaryCell::registerLayout();
    if (!platform::LayoutResource::exists(ProgramDetailCell::LayoutName)) ProgramDetailCell::registerLayout();
}

// The clock, the session and the store are touched only inside the closures, so registering the
// entries leaves the running app's state alone.
void registerProgramDetailGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("programs.detail", [](platform::Window& window) { detailGalleryShow(window, DetailGalleryState::collapsed); });
    catalogue.registerScreen("programs.detail.expanded",
                             [](platform::Window& window) { detailGalleryShow(window, DetailGalleryState::expanded); });
    catalogue.registerScreen("programs.detail.refreshing",
                             [](platform::Window& window) { detailGalleryShow(window, DetailGalleryState::refreshing); });
}

}  // namespace zova
