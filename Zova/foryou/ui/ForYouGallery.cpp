/*
 * Adds catalogue entries that show the For You tab over fixture records. Each entry first calls
 * useLearningPathGalleryStore, then stores the streak, events or programs it wants, and creates
 * the screen last, because the screen reads the stores when it appears. Each fixture writer stores
 * its records once per process, behind a static flag, so opening an entry again adds no
 * duplicates.
 */
#include "Zova/foryou/ui/ForYouGallery.hpp"

#include <memory>
#include <string>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/foryou/ui/ForYouViewController.hpp"
#include "Zova/kit/gallery/GalleryWaits.hpp"
#include "Zova/kit/VestraNavigationController.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/journeys/LearningPathScreenGallery.hpp"
#include "Zova/programs/ui/journeys/ProgramCardsGallery.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/streaks/data/NUVWeeklyStreak.hpp"

namespace zova {

namespace {

// An active streak of five weeks with this week done, and its level.
void forYouGalleryStreak() {
    static bool stored = false;
    if (stored) return;
    // Set before the context and the learner are checked, so both have to be in place by the first
    // call; the entries see to that by setting up the store first.
    stored = true;
    auto context = NUVStreaksPersistentService::store().mainObjectContext();
    auto learner = NUVAppSession::sharedSession().learnerID();
    if (!context || !learner) return;
    auto streak = context->insert<NUVWeeklyStreak>();
    streak->setLearnerID(*learner);
    // Stamped with the service's number for the current period, since a fixed number would turn
    // into a past week as time goes on.
    streak->setWeekOfTheYear(NUVStreaksPersistentService::periodNumber(NUVStreaksPersistentService::ShowWeeklyStreaksKey));
    // This week is done, so the count went from 4 to 5; the longest run, 6, stays above both.
    streak->setCount(5);
    streak->setPrevCount(4);
    streak->setMaxCount(6);
    streak->setComplete(true);
    // Nothing links the level to the streak here; the screen finds it through
    // fetchStreakLevelForStreak.
    auto level = context->insert<NUVStreakLevel>();
    level->setLevel(4);
    level->setTitleKey(std::string("STREAK.LEVEL.REGULAR.TITLE"));
    level->setMessageKey(std::string("STREAK.LEVEL.REGULAR.MESSAGE"));
    (void)context->save();
}

// Two of the cards' fixture programs, the first with a due-soon and a new task and its open
// sublevel, in the store For You reads.
void forYouGalleryPrograms() {
    static bool stored = false;
    if (stored) return;
    stored = true;
    auto context = NUVProgramPersistenceService::store().mainObjectContext();
    if (!context) return;
    const auto& levels = programCardsGalleryLevels();
    // The first program is kept, as the tasks and the sublevel below hang from it; the second only
    // adds another card. At least two levels are needed, because at throws past the end.
    auto first = programCardsGalleryDetails(levels.at(0), context);
    (void)programCardsGalleryDetails(levels.at(1), context);
    constexpr std::int64_t day = 24 * 60 * 60 * 1000;
    const std::int64_t now = NUVDateAdditions::currentTimeInMilliseconds();
    // Each title comes with the number of days left until the task ends.
    const std::pair<const char*, std::int64_t> tasks[] = {{"Handle a difficult return from greeting to refund", 3},
                                                          {"Welcome every visitor within ten seconds", 6}};
    std::int64_t id = 8301;
    for (const auto& [title, days] : tasks) {
        auto task = context->insert<NUVProgramTask>();
        task->setProgram(first.program);
        task->setRecommendationID(id++);
        task->setTitle(std::string(title));
        // Three days become 73 hours from now. The extra hour keeps a count of whole days from
        // slipping to 2 moments after the record is made.
        task->setEndDate(now + days * day + 60 * 60 * 1000);
        // The screen leaves out a task whose visibility is explicitly false.
        task->setIsVisible(true);
    }
    auto sublevel = context->insert<NUVProgramSublevel>();
    sublevel->setTitle(std::string("Coach a new starter through their first shift"));
    sublevel->setIsCurrent(true);
    // Linked in both directions: the sublevel names its level, and the level names it as the
    // current one. This relies on programCardsGalleryDetails having given the program a current
    // level.
    sublevel->setLevel(first.program->currentLevel());
    first.program->currentLevel()->setCurrentSubLevel(sublevel);
    (void)context->save();
}

// For You's events: an invitation, a registration with its quiz still to do and an attended event
// with its credit, in the store For You reads.
void forYouGalleryEvents() {
    static bool stored = false;
    if (stored) return;
    stored = true;
    constexpr std::int64_t hour = 60 * 60 * 1000;
    const std::int64_t now = NUVDateAdditions::currentTimeInMilliseconds();
    // Builds one event as the nested dictionaries that saveFetchedEvents takes. The done flag
    // marks the course and its pre-work quiz together, so false leaves a quiz to do. The session
    // and the course both use ten times the event's id, 84010 for 8401, and the session repeats
    // the event's two-hour span.
    auto event = [&](std::int64_t id, const char* title, const char* status, std::int64_t start, bool done) {
        platform::Dictionary quiz{{"type", "QUIZ"}, {"assessmentID", id}, {"isPassed", done}, {"isCompleted", done}};
        platform::Dictionary course{{"id", id * 10},
                                    {"title", title},
                                    {"isCompleted", done},
                                    {"assessments", platform::Dictionary{{"preWork", platform::Array{platform::Value(quiz)}}, {"postWork", platform::Array{}}}}};
        platform::Dictionary session{{"id", id * 10}, {"title", title}, {"startDateTime", start}, {"endDateTime", start + 2 * hour}, {"course", course}};
        return platform::Value(platform::Dictionary{
            {"id", id},
            {"title", title},
            {"type", "Classroom"},
            {"status", status},
            {"localizationKey", std::string("VST.EVENT.STATUS.") + status},
            {"timeZone", "Europe/Paris"},
            {"startDateTime", start},
            {"endDateTime", start + 2 * hour},
            {"venue", platform::Dictionary{{"id", id}, {"name", "Flagship Store"}, {"city", "Paris"}}},
            {"sessions", platform::Array{platform::Value(session)}}});
    };
    // Both events lie ahead, in 72 and 26 hours; the invitation has its quiz done and the
    // registration does not.
    const platform::Array events{event(8401, "Visual Merchandising Workshop", "INVITED", now + 72 * hour, true),
                                 event(8402, "Spring Product Launch", "REGISTERED", now + 26 * hour, false)};
    // The save answers through a callback, so the entry waits for it; otherwise the screen could
    // read the store before the events are there.
    awaitGalleryWork([&events](auto done) { NUVTrainingEventsPersistentService::saveFetchedEvents(events, [done] { done(); }); });
    // The save reaches the main context through the main queue.
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
}

}  // namespace

void registerForYouGallery(platform::ScreenCatalogue& catalogue) {
    // The store setup comes first because forYouGalleryStreak needs its learner and context.
    catalogue.registerScreen("foryou.upNext", [](platform::Window& window) {
        useLearningPathGalleryStore();
        forYouGalleryStreak();
        window.setRootViewController(VestraNavigationController::withRoot(std::make_shared<ForYouViewController>()));
    });
    catalogue.registerScreen("foryou.events", [](platform::Window& window) {
        useLearningPathGalleryStore();
        forYouGalleryEvents();
        window.setRootViewController(VestraNavigationController::withRoot(std::make_shared<ForYouViewController>()));
    });
    // The streak and the programs are both written before the controller exists, so its first read
    // can find them.
    catalogue.registerScreen("foryou.programs", [](platform::Window& window) {
        useLearningPathGalleryStore();
        forYouGalleryStreak();
        forYouGalleryPrograms();
        window.setRootViewController(VestraNavigationController::withRoot(std::make_shared<ForYouViewController>()));
    });
}

}  // namespace zova
