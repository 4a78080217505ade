// The history rows and the two history screens: their layouts and catalogue entries.
// "programs.history": the history list of a program presented with its close button (tasks done
// and missed, badges on their own colours, newest first); "programs.pastActivities" the older
// journey's past activities by month, ".loading" while the request runs, ".empty" with nothing to
// show.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/gallery/GalleryPictures.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/NUVProgramHistoryVC.hpp"
#include "Zova/programs/ui/journeys/ProgramDetailHistoryBadgeCell.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryItems.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryTableViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVGalleryStore.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

// Used only when no learner is signed in; see pastGallerySignIn.
constexpr std::int64_t pastGalleryLearner = 1076;
// One day in milliseconds: 24 x 60 x 60 x 1000. Being 64-bit, it also makes the products with a
// day count 64-bit.
constexpr std::int64_t pastGalleryDay = 86'400'000;

// Programs, history records and badges are all inserted into this one context, so the entities of
// all three areas are registered in its model.
const std::shared_ptr<platform::ManagedObjectContext>& pastGalleryContext() {
    return galleryStoreContext("ProgramHistoryGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerLearnEntities(builder);
        (void)registerProgramEntities(builder);
        (void)registerAchievementEntities(builder);
    });
}

// The fetcher keeps pictures in the signed-in learner's folder.
void pastGallerySignIn() {
    auto& session = NUVAppSession::sharedSession();
    // A learner who is already signed in is kept, so opening a gallery screen does not replace a
    // running session, and repeated calls do nothing.
    if (session.learnerID()) return;
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = pastGalleryLearner;
    details->preferredLocaleCode = "en_US";
    session.setLearnerDetails(details);
}

// A short form of one history record, dated by its distance from now so the gallery does not age.
// The type is "TASK" unless a record names another.
struct PastRecord {
    const char* title;
    bool completed;
    int daysAgo;
    const char* type = "TASK";
};

// A program of the gallery's store with the records as the history import stores them.
std::shared_ptr<NUVProgram> pastGalleryProgram(const std::vector<PastRecord>& records) {
    auto context = pastGalleryContext();
    auto program = context->insert<NUVProgram>();
    program->setTitle(std::string("Monthly Store Compliance"));
    const std::int64_t now = platform::Clock::shared().now().millisecondsSince1970();
    for (const auto& record : records) {
        // The product needs 64 bits: 420 days are 36,288,000,000 ms, far beyond a 32-bit int.
        const std::int64_t when = now - record.daysAgo * pastGalleryDay;
        platform::Dictionary item{{"recommendationType", record.type}, {"title", record.title}, {"completed", record.completed}};
        // The date's key depends on the outcome: a completed record carries its completionDate, a
        // missed one the endDate it ran out on. Each record gets only one of the two.
        item.set(record.completed ? "completionDate" : "endDate", when);
        auto history = context->insert<NUVProgramHistory>();
        history->updateWithJSON(item);
        program->history().add(history);
    }
    return program;
}

// Makes a badge from two linked objects: the definition with title and colours, and the learner's
// own record with the time earned in milliseconds. Both carry the same id.
std::shared_ptr<NUVAchievementBadgeUserData> pastGalleryBadge(std::int64_t id, const char* title, const char* background,
                                                              const char* text, std::int64_t earned) {
    auto context = pastGalleryContext();
    auto definition = context->insert<NUVAchievementBadgeMetaData>();
    definition->setBadgeID(id);
    definition->setTitle(std::string(title));
    definition->setBackgroundColor(std::string(background));
    definition->setTextColor(std::string(text));
    auto badge = context->insert<NUVAchievementBadgeUserData>();
    badge->setBadgeID(id);
    badge->setTimestamp(earned);
    badge->setMetaData(definition);
    // The picture is stored under the badge's id. Since pictures live in the signed-in learner's
    // folder, pastGallerySignIn has to run before this.
    writeGalleryPicture(NUVImageTypeAchievementBadge, id, 0xF2C94C, 0xE0A526);
    return badge;
}

// Signs in first, because the badges below write pictures into the learner's folder.
void showHistoryList(platform::Window& window) {
    pastGallerySignIn();
    auto program = pastGalleryProgram({{"Greet every customer", true, 2},
                                       {"Monthly safety walk", false, 9},
                                       {"Returns and refunds", true, 30},
                                       {"Welcome to the store team", true, 420}});
    const std::int64_t now = platform::Clock::shared().now().millisecondsSince1970();
    std::vector<HistoryItem> items;
    for (const auto& record : program->history().objects()) items.push_back(makeTaskHistoryItem(record));
    items.push_back(makeBadgeHistoryItem(pastGalleryBadge(7601, "Safety Star", "#FFF4D6", "#8A5A00", now - 5 * pastGalleryDay), std::nullopt));
    items.push_back(makeBadgeHistoryItem(pastGalleryBadge(7602, "Greeter of the Month", "#E3F1FF", "#0B4F8A", now - 60 * pastGalleryDay),
                                         std::nullopt));
    // Tasks were added first and badges after them, so the list is not yet in date order. Newest
    // first, the ages become 2, 5, 9, 30, 60 and 420 days, with the badges at 5 and 60 among the
    // tasks.
    sortHistory(items);
    auto screen = std::make_shared<ProgramHistoryTableViewController>();
    screen->history = std::move(items);
    auto root = platform::NavigationController::withRoot(std::make_shared<platform::ViewController>());
    // The plain root goes into the window before the history is presented, as a presentation needs
    // a presenter that is on screen. Presenting, instead of using the history as root, is what
    // gives it a close button.
    window.setRootViewController(root);
    root->present(platform::NavigationController::withRoot(screen), false);
}

enum class PastState { Months, Loading, Empty };

// Returns a factory and builds nothing yet. The state is captured by value, so the factory stays
// valid after this call returns.
platform::ScreenCatalogue::Factory pastActivitiesScreen(PastState state) {
    return [state](platform::Window& window) {
        pastGallerySignIn();
        auto screen = NUVProgramHistoryVC::instantiate();
        // A program without back-end ids asks nothing: the screen shows what is stored.
        screen->program = state == PastState::Empty ? pastGalleryProgram({})
                                                    : pastGalleryProgram({{"Open the store", true, 3},
                                                                          {"Stock count", false, 6},
                                                                          {"Greet visitors", true, 6},
                                                                          {"Monthly safety walk", true, 40},
                                                                          {"Getting started", true, 70, "SUBLEVEL"}});
        // The screen is placed in the window and then its view is requested, which forces it to
        // load. The steps below work on the loaded list, so they must stay after that.
        window.setRootViewController(platform::NavigationController::withRoot(screen));
        (void)screen->view();
        // Only this state builds the sections. Records 3 and 6 days old can share a month, but the
        // one 40 days old cannot join them: 34 days or more lie between, longer than any month, so
        // at least two months show.
        if (state == PastState::Months) screen->buildHistorySections();
        // As while the history request runs.
        if (state == PastState::Loading) screen->listView()->setBackgroundView(screen->loadingView);
    };
}

}  // namespace

// Takes no catalogue, so the layouts and the screen can be registered without adding the gallery
// entries below.
void registerProgramHistoryLayouts() {
    ProgramDetailHistoryBadgeCell::registerLayout();
    NUVProgramHistoryVC::registerLayouts();
    (void)NUVProgramHistoryVC::registerScreen();
}

// One factory serves the three past activities entries, each with its own state. Since
// pastActivitiesScreen only returns a function, no sample program is inserted until an entry's
// factory is called.
void registerProgramHistoryGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("programs.history", showHistoryList);
    catalogue.registerScreen("programs.pastActivities", pastActivitiesScreen(PastState::Months));
    catalogue.registerScreen("programs.pastActivities.loading", pastActivitiesScreen(PastState::Loading));
    catalogue.registerScreen("programs.pastActivities.empty", pastActivitiesScreen(PastState::Empty));
}

}  // namespace zova
