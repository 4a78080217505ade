// The activity detail, the all-programs page and the staging language list: their layouts, scene
// contributions and catalogue entries over a fixture store of their own.

#include "Zova/programs/ui/journeys/ActivityDetailGallery.hpp"

#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/kit/VestraNavigationController.hpp"
#include "Zova/kit/gallery/GalleryPictures.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/NUVAllProgramsInfoTableVC.hpp"
#include "Zova/programs/ui/journeys/NUVProgramActivityDetailVC.hpp"
#include "Zova/programs/ui/journeys/StagingLanguageViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace zova {

namespace {

using Context = std::shared_ptr<platform::ManagedObjectContext>;

// One item of a section's entity list, in the dictionary form that setEntities stores. No fixture
// item is mandatory.
platform::Value activityEntity(const char* type, std::int64_t id) {
    return platform::Value(platform::Dictionary{{"entityType", type}, {"entityId", id}, {"isMandatory", false}});
}

// Inserts a section that belongs to nothing yet; the caller links it to a task, a sublevel or a
// collection. Like the other helpers here it inserts straight into the context, so it has to run
// inside the context's performAndWait block.
std::shared_ptr<NUVGuidedLearningSection> activitySection(const Context& context, std::int64_t id, const char* title,
                                                          platform::Array entities, std::int64_t required) {
    auto section = context->insert<NUVGuidedLearningSection>();
    section->setSectionID(id);
    section->setTitle(std::string(title));
    // The same position will do for all of them, since each owner in the fixture has just one
    // section.
    section->setDisplayPosition(1);
    section->setRequiredForCompletion(required);
    // The list was taken by value and is moved on here, so it must not be read after this line.
    section->setEntities(platform::Value(std::move(entities)));
    section->setBadgeIDs(platform::Value(platform::Array{}));
    return section;
}

// Makes two records for one asset: the metadata with title and kind, and the learner's own record
// with the completed flag. Both carry the same asset id, and the learner's record points to the
// metadata.
void activityAsset(const Context& context, std::int64_t learnerID, std::int64_t id, const char* title, bool completed,
                   const char* kind = "RESOURCE") {
    auto asset = context->insert<NUVLearnAssetMetaData>();
    asset->setAssetID(id);
    asset->setTitle(std::string(title));
    asset->setResourceAssetType(std::string(kind));
    auto record = context->insert<NUVLearnAssetUserData>();
    record->setAssetID(id);
    record->setLearnerID(learnerID);
    record->setIsCompleted(completed);
    record->setMetaData(asset);
}

// The level is attached to its program from this side, so the program has to exist first. The
// returned pointer matters only for a level that is linked further, as the current one is.
std::shared_ptr<NUVProgramLevel> activityLevel(const Context& context, const std::shared_ptr<NUVProgram>& program, std::int64_t learnerID,
                                               std::int64_t id, const char* title, const char* description, std::int64_t position,
                                               bool hidden = false) {
    auto level = context->insert<NUVProgramLevel>();
    level->setUlmarLevelID(id);
    level->setLearnerID(learnerID);
    level->setTitle(std::string(title));
    level->setTitleDescription(std::string(description));
    level->setDisplayPosition(position);
    level->setHidden(hidden);
    level->setProgram(program);
    return level;
}

// The id serves both as the program id and as its recommendation id, so either lookup leads to the
// same program.
std::shared_ptr<NUVProgram> activityProgram(const Context& context, std::int64_t learnerID, std::int64_t id, const char* title,
                                            const char* description) {
    auto program = context->insert<NUVProgram>();
    program->setLearnerID(learnerID);
    program->setUlmarProgramID(id);
    program->setStoreTrelbyID(ActivityDetailFixture::StoreID);
    program->setRecommendationID(id);
    program->setTitle(std::string(title));
    program->setTitleDesc(std::string(description));
    return program;
}

}  // namespace

ActivityDetailFixture ActivityDetailFixture::store(const Context& context, std::int64_t learnerID) {
    ActivityDetailFixture made;
    // performAndWait returns only after the block has run, which makes it sound to capture the
    // locals by reference and means the task and sublevel are set when the fixture is returned.
    // The block does not look for existing rows, so a second call on the same context would insert
    // everything again.
    context->performAndWait([&] {
        activityAsset(context, learnerID, CompletedAsset, "Greeting Visitors Video", true);
        activityAsset(context, learnerID, OpenAsset, "Opening the Store Video", false);
        activityAsset(context, learnerID, Course, "Closing the Store Course", false, "COURSE");
        auto collection = context->insert<NUVGuidedLearningMetaData>();
        collection->setGuidedLearningID(Collection);
        // The principal id is kept different from the guided learning id. The task's
        // RECOMMENDATION item and the learner's record both use the guided learning id.
        collection->setPrincipalID(Collection + 50);
        collection->setTitle(std::string("Service Recovery"));
        auto collectionRecord = context->insert<NUVGuidedLearningUserData>();
        collectionRecord->setGuidedLearningID(Collection);
        collectionRecord->setLearnerID(learnerID);
        collectionRecord->setGuidedLearningMetaData(collection);
        // Linked from the section's side, unlike the task and the sublevel, which are given their
        // section.
        activitySection(context, 4303, "Returns", {activityEntity("ASSET", OpenAsset)}, 1)->setMetaData(collection);

        auto program = activityProgram(context, learnerID, ProgramID, "Store Operations", "Run the store from opening to close.");
        (void)activityLevel(context, program, learnerID, 4011, "Trainee", "Learn the basics of the floor.", 1);
        // Kept because this level becomes the program's current level and the parent of the
        // sublevel below.
        auto current = activityLevel(context, program, learnerID, 4012, "Associate", "Run a shift on your own.", 2);
        (void)activityLevel(context, program, learnerID, 4013, "Internal", "Not shown to learners.", 0, true);
        program->setCurrentLevel(current);
        // Its levels go in with position 2 before position 1, so a list in insertion order would
        // show Problem Solver above Listener, while one sorted by position shows Listener first.
        auto other = activityProgram(context, learnerID, OtherProgramID, "Customer Service", "Help every visitor leave happy.");
        (void)activityLevel(context, other, learnerID, 4022, "Problem Solver", "Turn a complaint into a return visit.", 2);
        (void)activityLevel(context, other, learnerID, 4021, "Listener", "Hear what the visitor needs.", 1);

        made.task = context->insert<NUVProgramTask>();
        made.task->setRecommendationID(TaskRecommendationID);
        made.task->setUlmarTaskID(TaskID);
        made.task->setUlmarProgramID(ProgramID);
        made.task->setStoreTrelbyID(StoreID);
        made.task->setLearnerID(learnerID);
        made.task->setTitle(std::string("July safety check"));
        made.task->setTitleDesc(std::string("Walk the floor with the checklist and fix what you find before the month ends."));
        made.task->setEndDate(TaskEndDate);
        // Three of the four items in the task's section are required, and the section is given the
        // same count. Only CompletedAsset has a record marked completed, so the task is under way
        // but not finished.
        made.task->setRequiredForCompletion(3);
        made.task->setProgram(program);
        made.task->setSection(activitySection(context, 4301, "Safety",
                                              {activityEntity("ASSET", CompletedAsset), activityEntity("ASSET", OpenAsset),
                                               activityEntity("COURSE", Course), activityEntity("RECOMMENDATION", Collection)},
                                              3));

        made.sublevel = context->insert<NUVProgramSublevel>();
        made.sublevel->setRecommendationID(SublevelRecommendationID);
        // This id and the level id 4012 appear again in the session's program dictionary in
        // activityGalleryFixture; change them in both places.
        made.sublevel->setUlmarSublevelID(4601);
        made.sublevel->setUlmarProgramID(ProgramID);
        made.sublevel->setStoreTrelbyID(StoreID);
        made.sublevel->setLearnerID(learnerID);
        made.sublevel->setTitle(std::string("Open the store on your own"));
        made.sublevel->setTitleDesc(std::string("Lead one opening shift from the first light to the first visitor."));
        // Equals the number of items in the sublevel's section, so both are needed; the first is
        // completed and the second is open.
        made.sublevel->setRequiredForCompletion(2);
        made.sublevel->setIsCurrent(true);
        made.sublevel->setLevel(current);
        made.sublevel->setSection(activitySection(context, 4302, "Opening",
                                                  {activityEntity("ASSET", CompletedAsset), activityEntity("ASSET", OpenAsset)}, 2));
        // Completes the chain from program to current level to current sublevel, and agrees with
        // the isCurrent flag set above. It comes before the save so that the links are saved with
        // the rows.
        current->setCurrentSubLevel(made.sublevel);
        (void)context->save();
    });
    return made;
}

void ActivityDetailFixture::writePictures() {
    auto picture = [](NUVAssetImageType type, std::int64_t id, std::uint32_t top, std::uint32_t bottom) {
        // A picture without a path is skipped, and the rest are still written.
        if (auto path = NUVPersistentService::learnAssetImagePathForType(type, id)) writeGalleryPictureAt(*path, top, bottom);
    };
    // The task and the sublevel are keyed by recommendation id, not by TaskID or the sublevel's
    // own id; the assets and the collection are keyed by their own ids. The two numbers are the
    // top and bottom colours as red, green and blue bytes: 0x1F6FD1 is red 0x1F, green 0x6F, blue
    // 0xD1.
    picture(NUVAssetImageTypeProgramEntityLandscape, ActivityDetailFixture::TaskRecommendationID, 0x1F6FD1, 0x5FA8F5);
    picture(NUVAssetImageTypeProgramEntityLandscape, ActivityDetailFixture::SublevelRecommendationID, 0x3B7D3A, 0x77B776);
    picture(NUVAssetImageTypeBigThumbnailWithoutBlur, ActivityDetailFixture::CompletedAsset, 0xC2571A, 0xF29A4A);
    picture(NUVAssetImageTypeBigThumbnailWithoutBlur, ActivityDetailFixture::OpenAsset, 0x7A3FA0, 0xB98AD8);
    picture(NUVAssetImageTypeBigThumbnailWithoutBlur, ActivityDetailFixture::Course, 0x1F6FD1, 0x5FA8F5);
    picture(NUVAssetImageTypeGuidedLearningAssetCard, ActivityDetailFixture::Collection, 0x3B7D3A, 0x77B776);
}

namespace {

// Used both for the signed-in learner and for the rows in the store; the two have to agree for the
// screens to find the learner's records.
constexpr std::int64_t ActivityGalleryLearner = 7042;

// Built on the first call and kept until the process ends, so all gallery screens share one store.
// Every entity group is registered with the builder before the store is made from it, because the
// store takes its model from the builder at that point.
NUVPersistentStore& activityGalleryStore() {
    static std::unique_ptr<NUVPersistentStore> store = [] {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerTelemetryEntities(builder);
        (void)registerLearnEntities(builder);
        (void)registerEventEntities(builder);
        (void)registerProgramEntities(builder);
        (void)registerStreakEntities(builder);
        (void)registerDiscoverEntities(builder);
        (void)registerAchievementEntities(builder);
        return std::make_unique<NUVPersistentStore>(builder);
    }();
    return *store;
}

// Puts everything in place that the screens read: the signed-in learner, the current program, the
// store behind the services, and the rows and pictures. The session and the services are set on
// every call, the rows and pictures only on the first, so a screen opened after the session or
// store was changed elsewhere still gets this learner and this store.
const ActivityDetailFixture& activityGalleryFixture() {
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = ActivityGalleryLearner;
    details->preferredLocaleCode = "en_US";
    details->preferredName = "Alex Rivera";
    std::vector<std::shared_ptr<const NUVLearnerProgram>> programs;
    // Both programs get the same description and sublevel here; only the id and the title differ.
    // Store Operations comes first, and the first one becomes the current program.
    for (auto [id, title] : {std::pair{ActivityDetailFixture::ProgramID, "Store Operations"},
                             std::pair{ActivityDetailFixture::OtherProgramID, "Customer Service"}}) {
        auto program = NUVLearnerProgram::initWithProgramDetails(platform::Dictionary{
            {"ulmarProgramID", id}, {"title", title}, {"desc", "Run the store from opening to close."},
            {"storeTrelbyId", ActivityDetailFixture::StoreID},
            {"sublevels", platform::Array{platform::Value(platform::Dictionary{
                              {"ulmarSubLevelID", 4601}, {"title", "Open the store on your own"},
                              {"level", platform::Dictionary{{"ulmarLevelID", 4012}, {"title", "Associate"}}}})}}});
        // A dictionary that yields no program is left out, which is why the list is checked for
        // being empty before its front is used.
        if (program) programs.push_back(program);
    }
    details->learnerPrograms = programs;
    NUVAppSession::sharedSession().setLearnerDetails(details);
    // Kept per learner: set once the learner is signed in.
    if (!programs.empty()) NUVLearnerDetails::setCurrentProgram(*programs.front());
    auto& store = activityGalleryStore();
    // Both services have to point at the same store, since the task's items are learn assets while
    // the task itself is a program row.
    NUVLearnPersistentService::useStore(&store);
    NUVProgramPersistenceService::useStore(&store);
    // A static, because store would insert duplicates if it ran twice. It also keeps the task and
    // the sublevel alive for screens opened later.
    static const ActivityDetailFixture fixture = [&] {
        auto made = ActivityDetailFixture::store(store.mainObjectContext(), ActivityGalleryLearner);
        ActivityDetailFixture::writePictures();
        return made;
    }();
    return fixture;
}

// Puts an empty titled controller under the screen, so the screen appears as a pushed page with
// something to go back to. Replacing the window's root also drops whatever was shown there before.
void activityGalleryPush(platform::Window& window, const std::shared_ptr<platform::ViewController>& screen) {
    auto home = std::make_shared<platform::ViewController>();
    home->setTitle("Journey");
    window.setRootViewController(VestraNavigationController::withViewControllers({home, screen}));
}

// Sets either the sublevel or the task, never both, and does so before the screen goes into the
// window, so the choice is in place when its view loads. Both objects come from the shared
// fixture, so a change made on the screen would show in the next one opened.
void activityGalleryScreen(platform::Window& window, bool sublevel) {
    const auto& fixture = activityGalleryFixture();
    auto screen = std::make_shared<NUVProgramActivityDetailVC>();
    if (sublevel)
        screen->subLevel = fixture.sublevel;
    else
        screen->task = fixture.task;
    activityGalleryPush(window, screen);
}

// Uses the selection class's own keys, so the offered languages and the selected one have the same
// shape.
platform::Dictionary galleryLocale(const char* code, const char* description) {
    return platform::Dictionary{{NUVProfileStagingAudienceSelection::LocaleCodeKey, code},
                                {NUVProfileStagingAudienceSelection::LocaleDescKey, description}};
}

}  // namespace

// The layouts are registered before the screens that use them. The results of the screen
// registrations are not looked at.
void registerActivityDetailLayouts() {
    NUVProgramActivityDetailVC::registerLayouts();
    NUVAllProgramsInfoTableVC::registerLayouts();
    (void)NUVProgramActivityDetailVC::registerScreen();
    (void)NUVAllProgramsInfoTableVC::registerScreen();
}

// The work sits inside the lambdas, so registering the entries neither signs anyone in nor creates
// the store; that happens when an entry's lambda runs.
void registerActivityDetailGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("programs.activityDetail", [](platform::Window& window) { activityGalleryScreen(window, false); });
    catalogue.registerScreen("programs.activityDetail.sublevel", [](platform::Window& window) { activityGalleryScreen(window, true); });
    catalogue.registerScreen("programs.allPrograms", [](platform::Window& window) {
        (void)activityGalleryFixture();
        // This screen is handed no objects, so the fixture is called just for its effects on the
        // session and the services, and its result is dropped.
        activityGalleryPush(window, std::make_shared<NUVAllProgramsInfoTableVC>());
    });
    // Needs neither the store nor the session: the languages and the selection are both given to
    // the screen directly.
    catalogue.registerScreen("programs.staging.language", [](platform::Window& window) {
        auto screen = std::make_shared<StagingLanguageViewController>();
        screen->languages = {galleryLocale("en_US", "English (United States)"), galleryLocale("es_US", "Spanish (United States)"),
                             galleryLocale("fr_CA", "French (Canada)")};
        auto selection = std::make_shared<NUVProfileStagingAudienceSelection>();
        // A new dictionary with the same code and description as the second of the three
        // languages. Keep the two in step, or the selection no longer matches a row.
        selection->setLocale(galleryLocale("es_US", "Spanish (United States)"));
        screen->userSelectedAudiences = selection;
        activityGalleryPush(window, screen);
    });
}

}  // namespace zova
