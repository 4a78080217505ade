// The older journey detail, its rows and the program picker: their layouts and catalogue entries.

#include "Zova/programs/ui/journeys/JourneyDetailGallery.hpp"

#include "Platform/runtime/Clock.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/resources/SceneResource.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/programs/cells/ProgramGalleryStore.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/NUVProgramJourneyDetailVC.hpp"
#include "Zova/programs/ui/journeys/NUVProgramListVC.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace journeydetailsample {

// 24 x 60 x 60 x 1000 milliseconds; task() goes back by this much to set a start date.
constexpr std::int64_t DayMs = 86'400'000;

// Inserts the record into the context without saving it, so the caller has to save. The two
// further IDs are derived from the program ID to keep them distinct: program 94 gets
// recommendation ID 9400 and principal ID 94000.
std::shared_ptr<NUVProgram> program(const Context& context, std::int64_t learnerID, std::int64_t programID, std::int64_t storeID,
                                    const std::string& title) {
    auto record = context->insert<NUVProgram>();
    record->setLearnerID(learnerID);
    record->setUlmarProgramID(programID);
    record->setStoreTrelbyID(storeID);
    record->setRecommendationID(programID * 100);
    record->setPrincipalID(programID * 1000);
    record->setTitle(title);
    record->setRecommedationtype(std::string("PROGRAM"));
    return record;
}

// Copies the learner, program and store IDs from the program record, so those must be set on it
// before the call. The one recommendation ID also serves as the task ID, which means each task of
// a program needs its own. Nothing is saved here.
std::shared_ptr<NUVProgramTask> task(const Context& context, const std::shared_ptr<NUVProgram>& program, std::int64_t recommendationID,
                                     const std::string& title, std::int64_t now, std::int64_t end, bool featured, platform::Array entities) {
    auto record = context->insert<NUVProgramTask>();
    record->setLearnerID(program->learnerID());
    record->setUlmarProgramID(program->ulmarProgramID());
    record->setStoreTrelbyID(program->storeTrelbyID());
    record->setRecommendationID(recommendationID);
    record->setUlmarTaskID(recommendationID);
    record->setTitle(title);
    // Starting a day early puts `now` inside the task's period for any `end` later than `now`.
    record->setStartDate(now - DayMs);
    record->setEndDate(end);
    record->setFeatured(featured);
    record->setIsVisible(true);
    record->setRecommedationtype(std::string("TASK"));
    record->setEntities(platform::Value(std::move(entities)));
    // The copied IDs and this relationship both tie the task to its program; keep the two in
    // agreement when changing either.
    record->setProgram(program);
    return record;
}

// Inserts a level and its sublevel, links them to the program and returns the sublevel; the level
// is reached through the program. Both are marked current at position 1, and levels from an
// earlier call are not unmarked, so call it once per program.
std::shared_ptr<NUVProgramSublevel> currentSublevel(const Context& context, const std::shared_ptr<NUVProgram>& program, std::int64_t levelID,
                                                    const std::string& levelTitle, std::int64_t sublevelID,
                                                    const std::string& sublevelTitle, bool completed) {
    auto level = context->insert<NUVProgramLevel>();
    level->setLearnerID(program->learnerID());
    level->setUlmarLevelID(levelID);
    level->setLevelID(levelID);
    level->setTitle(levelTitle);
    level->setAdditionalText(std::string("Finish this step to reach the next level."));
    level->setIsCurrent(true);
    level->setDisplayPosition(1);
    level->setProgram(program);
    // The link is set from both ends: the level names its program, and the program names this
    // level as its current one. The level and sublevel are paired in the same way below.
    program->setCurrentLevel(level);
    auto sublevel = context->insert<NUVProgramSublevel>();
    sublevel->setLearnerID(program->learnerID());
    sublevel->setUlmarProgramID(program->ulmarProgramID());
    sublevel->setStoreTrelbyID(program->storeTrelbyID());
    sublevel->setUlmarSublevelID(sublevelID);
    sublevel->setRecommendationID(sublevelID);
    sublevel->setTitle(sublevelTitle);
    sublevel->setIsCurrent(true);
    sublevel->setDisplayPosition(1);
    // One argument drives both completion fields, so the sample never holds a sublevel that is
    // complete by one and pending by the other.
    sublevel->setUlmarCompletion(completed);
    sublevel->setCompleted(completed);
    sublevel->setLevel(level);
    level->setCurrentSubLevel(sublevel);
    return sublevel;
}

// An absent argument leaves its key out of the dictionary instead of storing a null, so entries
// with missing parts can be built: an ID of 7001 with no type gives {"entityId": 7001}.
platform::Value entity(std::optional<std::int64_t> id, std::optional<std::string> type) {
    platform::Dictionary entry;
    if (id) entry.set("entityId", *id);
    if (type) entry.set("entityType", *type);
    return platform::Value(std::move(entry));
}

// Builds a plain object outside any store. Its program and store IDs have to equal those given to
// program() for the two to describe the same program.
std::shared_ptr<NUVLearnerProgram> learnerProgram(std::int64_t programID, std::int64_t storeID, const std::string& title,
                                                  const std::string& levelTitle) {
    auto record = std::make_shared<NUVLearnerProgram>();
    record->programInfo.set("programID", programID);
    record->programInfo.set("storeTrelbyId", storeID);
    record->programInfo.set("title", title);
    record->currentLevelInfo.set("title", levelTitle);
    return record;
}

}  // namespace journeydetailsample

namespace {

namespace sample = journeydetailsample;

// The stored records and the session's learner details both use these IDs, so a change here
// reaches both sides.
constexpr std::int64_t GalleryLearner = 9401;
constexpr std::int64_t GalleryProgram = 94;
constexpr std::int64_t GalleryStore = 301;
// This program is seeded with a level and sublevel but no tasks, for the empty state of the
// screen.
constexpr std::int64_t GalleryEmptyProgram = 95;
// 2026-07-15 16:00 UTC.
constexpr std::int64_t GalleryNow = 1784131200000;

// Seeds the store on the first call and hands out the same one afterwards, so all catalogue
// entries share its records and a change made through one screen would be seen by the next.
NUVPersistentStore& galleryStore() {
    static std::unique_ptr<NUVPersistentStore> store = [] {
        auto made = makeProgramGalleryStore();
        auto context = made->mainObjectContext();
        auto shown = sample::program(context, GalleryLearner, GalleryProgram, GalleryStore, "Store Leadership");
        shown->setActivityDescription(std::string("The activities of your current level, soonest first."));
        // Same length as DayMs; 5 * day is 432,000,000 ms, an end date five days after GalleryNow.
        const std::int64_t day = 86'400'000;
        // The three arrays vary what a task refers to: a single course, a single recommendation,
        // or two assets.
        const platform::Array course{sample::entity(7001, "COURSE")};
        const platform::Array collection{sample::entity(7004, "RECOMMENDATION")};
        const platform::Array two{sample::entity(7002, "ASSET"), sample::entity(7003, "ASSET")};
        // Three featured tasks end after 5, 9 and 12 days, and four others after 3, 6, 8 and 14.
        // Their ends are fixed offsets from GalleryNow, so they only make sense with the clock set
        // to that moment.
        sample::task(context, shown, 9411, "Welcome your new team", GalleryNow, GalleryNow + 5 * day, true, course);
        sample::task(context, shown, 9412, "Plan the holiday rota", GalleryNow, GalleryNow + 9 * day, true, two);
        sample::task(context, shown, 9413, "Visual merchandising basics", GalleryNow, GalleryNow + 12 * day, true, collection);
        sample::task(context, shown, 9414, "Cash office audit", GalleryNow, GalleryNow + 3 * day, false, two);
        sample::task(context, shown, 9415, "Stock count", GalleryNow, GalleryNow + 6 * day, false, course);
        sample::task(context, shown, 9416, "Coaching conversations", GalleryNow, GalleryNow + 8 * day, false, collection);
        sample::task(context, shown, 9417, "Safety walk", GalleryNow, GalleryNow + 14 * day, false, two);
        // Left pending, while the second program's sublevel below is completed, so the two
        // programs show both states.
        sample::currentSublevel(context, shown, 9420, "Level 2", 9421, "Lead a team huddle", false);
        auto empty = sample::program(context, GalleryLearner, GalleryEmptyProgram, GalleryStore, "Service Basics");
        sample::currentSublevel(context, empty, 9430, "Level 1", 9431, "Greet every guest", true);
        (void)context->save();
        return made;
    }();
    return *store;
}

// Replaces the process-wide session state: learner, audience selection, store and current program.
// Nothing is put back afterwards, so each entry has to come through here to avoid showing what the
// previous one left.
void useGalleryLearner(std::int64_t currentProgram, bool staging) {
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = GalleryLearner;
    details->preferredLocaleCode = "en_US";
    details->hasStagingAccess = staging;
    // Both programs are listed whichever is current, which gives the picker two to choose from.
    // The titles repeat those seeded in galleryStore() and have to be changed together.
    details->learnerPrograms = std::vector<std::shared_ptr<const NUVLearnerProgram>>{
        sample::learnerProgram(GalleryProgram, GalleryStore, "Store Leadership", "Level 2"),
        sample::learnerProgram(GalleryEmptyProgram, GalleryStore, "Service Basics", "Level 1"),
    };
    NUVAppSession::sharedSession().setLearnerDetails(details);
    std::shared_ptr<NUVProfileStagingAudienceSelection> selection;
    if (staging) {
        selection = std::make_shared<NUVProfileStagingAudienceSelection>();
        selection->isStagingOn = true;
    }
    // Without staging the selection is null, and setting it anyway clears one left by an earlier
    // staging entry.
    NUVAppSession::sharedSession().setUserSelectedAudiences(selection);
    // The service is given a plain pointer. The store is a function-local static, so it lives on
    // after this call and until the program exits.
    NUVProgramPersistenceService::useStore(&galleryStore());
    NUVLearnerDetails::setCurrentProgram(
        *sample::learnerProgram(currentProgram, GalleryStore, currentProgram == GalleryProgram ? "Store Leadership" : "Service Basics", ""));
}

// Sets the clock and session before making the screen, then runs the main loop until the screen
// has its program or the wait times out. The outcome of the wait is ignored, so the returned
// screen may still lack its program. Null means the storyboard gave a controller of another type,
// and the window is then left unchanged.
std::shared_ptr<NUVProgramJourneyDetailVC> showJourneyDetail(platform::Window& window, std::int64_t currentProgram, bool staging) {
    // At this instant the seeded tasks began a day ago and the earliest ends in three days, so the
    // picture doesn't depend on the real date.
    platform::Clock::shared().set(platform::Date::fromMilliseconds(GalleryNow));
    useGalleryLearner(currentProgram, staging);
    auto made = NUVStoryboardAdditions::forYouStoryboard()->instantiateViewController(NUVProgramJourneyDetailVC::StoryboardIdentifier);
    auto screen = std::dynamic_pointer_cast<NUVProgramJourneyDetailVC>(made);
    if (!screen) return nullptr;
    window.setRootViewController(platform::NavigationController::withRoot(screen));
    (void)platform::RunLoop::main().runUntil([&] { return screen->program != nullptr; }, 2);
    return screen;
}

}  // namespace

void registerJourneyDetailLayouts() {
    NUVProgramJourneyDetailVC::registerLayouts();
    NUVProgramJourneyDetailVC::registerScene();
}

// The entries hold only lambdas; the sample store is seeded when one of them first runs, not at
// registration.
void registerJourneyDetailGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("programs.journeyDetail", [](platform::Window& window) { showJourneyDetail(window, GalleryProgram, false); });
    // Same program as the entry above; only the learner's staging access and the audience
    // selection differ.
    catalogue.registerScreen("programs.journeyDetail.staging",
                             [](platform::Window& window) { showJourneyDetail(window, GalleryProgram, true); });
    catalogue.registerScreen("programs.journeyDetail.empty",
                             [](platform::Window& window) { showJourneyDetail(window, GalleryEmptyProgram, false); });
    // Opens the journey detail first and then performs its segue to the program list, so the
    // picker appears over a real presenting screen.
    catalogue.registerScreen("programs.picker", [](platform::Window& window) {
        auto screen = showJourneyDetail(window, GalleryProgram, false);
        if (!screen) return;
        // Layout comes first because the code below reads the view's width and size class.
        screen->view()->layoutIfNeeded();
        // The picture shows the picker in place, not on its way in.
        const bool before = platform::Animation::endsImmediately();
        // This setting is global. The earlier value is put back at the end, so a return added
        // between the two would leave animations off for later screens.
        platform::Animation::setEndsImmediately(true);
        // A compact width uses the plain segue with no sender. Otherwise the segue gets a tap
        // location at the middle of the top edge: a view 1024 wide gives x = 512, y = 0.
        if (screen->view()->traitCollection().horizontalSizeClass == platform::SizeClass::Compact)
            screen->performSegue(NUVProgramJourneyDetailVC::ShowProgramListSegue, nullptr);
        else
            screen->performSegue(NUVProgramJourneyDetailVC::ShowProgramListTavixSegue,
                                 std::make_shared<NUVProgramTapLocation>(screen->view()->bounds().size.width / 2, 0));
        // Has to run while animations still end at once, before the old setting returns.
        window.layoutIfNeeded();
        platform::Animation::setEndsImmediately(before);
    });
}

}  // namespace zova
