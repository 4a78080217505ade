/*
 * Builds a complete, repeatable surrounding for one journey detail screen and takes it down again.
 * SetUp() fixes the time, signs a learner in, opens an empty store and fills the scene; a test
 * then adds records, saves them, marks a program current and calls show(), which returns once the
 * program has arrived. The remaining helpers read back what came of it: rows, the controller on
 * top and stored events. Much of the state touched is process-wide, such as the session, clock,
 * time zone, scene and metrics manager, so TearDown() has to undo it.
 */
#pragma once
// The older journey detail in a window on the manual clock: a signed-in learner's store of the
// program, learn and telemetry records (the metrics manager storing into its main context), the
// journey detail's layouts and scene contributions, recording screens standing in for the
// destinations other owners contribute, the programs routes of the local back end, and the
// pictures written where the rows read them.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/resources/SceneResource.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/JourneyDetailGallery.hpp"
#include "Zova/programs/ui/journeys/NUVProgramJourneyDetailVC.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"
#include "tests/support/backend/ProgramRoutes.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace journeydetailtest {

namespace sample = zova::journeydetailsample;
using zova::NUVProgramJourneyDetailVC;

// A screen of another owner, made by the scene under that owner's identifier: records that it
// was shown and what it was handed.
class RecordingScreen : public platform::ViewController {
public:
    explicit RecordingScreen(std::string identifier) : identifier(std::move(identifier)) {}
    std::string_view className() const override { return "RecordingScreen"; }
    // Tells the tests which destination was opened, since screens of this one class stand in for
    // more than one.
    std::string identifier;
};

// The pager as the journey detail configures it, without loading its pages.
class RecordingPager : public zova::NUVLearnAssetDetailViewController {
public:
    // Keeps the real pager's settings, such as asset ids and resource type, so tests can read what
    // the journey detail set on it.
    std::string_view className() const override { return "RecordingPager"; }

private:
    // A bare view replaces the pager's own, and the empty overrides below keep its loading and
    // layout code from running against it.
    void loadView() override { setView(std::make_shared<platform::View>()); }
    void viewDidLoad() override {}
    void viewWillAppear(bool) override {}
    void viewDidAppear(bool) override {}
    void viewWillDisappear(bool) override {}
    void viewWillLayoutSubviews() override {}
    void viewDidLayoutSubviews() override {}
    // Calls the platform's version directly, stepping over the pager's own, so the controller
    // still learns its parent.
    void didMoveToParent(platform::ViewController* parent) override { platform::ViewController::didMoveToParent(parent); }
};

// Some tests call TearDown() and SetUp() themselves between cases, so the pair must work
// repeatedly within one test and leave no records or screens behind.
class JourneyDetailTest : public UITest {
protected:
    static constexpr std::int64_t Learner = 7701;
    static constexpr std::int64_t Store = 301;
    // 2026-07-15 16:00 UTC.
    static constexpr std::int64_t Now = 1784131200000;
    // Milliseconds, the unit of Now, so that Now + 2 * Day is the same time of day two days later.
    static constexpr std::int64_t Day = 86'400'000;

    void SetUp() override {
        UITest::SetUp();
        // Remembered before the path is changed two lines down; TearDown() puts it back.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        apitest::world();
        platform::Bundle::setMainPath("");
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::TimeZone::setDefault(platform::TimeZone::named("America/New_York"));
        // The clock stands still at Now, so the days left on a task do not depend on when the
        // tests run. In the New York zone set above, this is noon.
        platform::Clock::shared().set(platform::Date::fromMilliseconds(Now));
        apitest::resetSession();
        // The empty braces make an empty optional and not an empty vector, so the learner starts
        // without a program list.
        signIn({});
        // Pictures left by an earlier test would otherwise be found again under the same
        // recommendation ids.
        if (auto images = zova::NUVPersistentService::imagesRootPath()) (void)platform::FileManager::defaultManager().removeItem(*images);
        (void)zova::NUVPersistentService::imagesRootPath();
        // A fresh store file: a repeated set-up must not find the last one's records.
        (void)platform::FileManager::defaultManager().removeItem(zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() +
                                                                 "/Database");
        // The entities must be registered before the store is made, because the store takes its
        // model from this builder.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerProgramEntities(builder));
        ASSERT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        // The service gets a plain pointer and the fixture keeps ownership, so TearDown() has to
        // take the pointer back before it destroys the store.
        zova::NUVProgramPersistenceService::useStore(store_.get());
        zova::NUVMetricsEventManager::sharedInstance().stopMonitoringEventCreation();
        // Events go into the test's own main context, which is where viewedEvents() looks for
        // them.
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(main());
        zova::NUVStoryboardAdditions::resetForTesting();
        // Contributed first, so they stand in for the owners' screens under the same identifiers.
        for (const char* identifier : {NUVProgramJourneyDetailVC::ProgramHistoryIdentifier, NUVProgramJourneyDetailVC::ActivityDetailIdentifier})
            zova::NUVStoryboardAdditions::addScreen(zova::NUVStoryboardAdditions::ForYouStoryboardName, identifier, [identifier] {
                // The identifier is captured by value because the scene calls this long after the
                // loop has ended.
                return std::make_shared<RecordingScreen>(identifier);
            });
        zova::NUVStoryboardAdditions::addScreen(zova::NUVStoryboardAdditions::ForYouStoryboardName,
                                                zova::NUVLearnAssetDetailViewController::StoryboardIdentifier,
                                                [] { return std::make_shared<RecordingPager>(); });
        zova::registerJourneyDetailLayouts();
        backend().clearRequests();
    }
    void TearDown() override {
        // A test may have released the navigation controller itself, hence the null check. A
        // presented controller is dismissed first so that nothing stays over the window.
        if (navigation && navigation->presentedViewController()) navigation->dismiss(false);
        driver->settle();
        window->setRootViewController(nullptr);
        navigation.reset();
        // The screens are gone by now; the pause lets background reads already under way finish
        // while the store still exists.
        settle();
        zova::NUVStoryboardAdditions::resetForTesting();
        platform::LayoutResource::reset();
        // The metrics manager and the persistence service let go of the store before it is
        // destroyed, or they would be left pointing at freed objects.
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
        zova::NUVProgramPersistenceService::useStore(nullptr);
        store_.reset();
        (void)platform::UserDefaults::standard().remove(zova::NUVLearnerDetails::learnerCurrentProgramIdKey());
        apitest::resetSession();
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::TimeZone::setDefault(std::nullopt);
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }

    const std::shared_ptr<platform::ManagedObjectContext>& main() { return store_->mainObjectContext(); }
    zova::backend::LocalBackend& backend() { return apitest::world().backend; }

    // The learner with these programs (none: no list at all).
    void signIn(std::optional<std::vector<std::shared_ptr<const zova::NUVLearnerProgram>>> programs, bool staging = false) {
        auto details = apitest::learner(Learner, "token-7701");
        details->preferredLocaleCode = "en_US";
        details->learnerPrograms = std::move(programs);
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // Stays null without staging, so a later ordinary sign-in also clears a staging selection
        // made before.
        std::shared_ptr<zova::NUVProfileStagingAudienceSelection> selection;
        if (staging) {
            selection = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
            selection->isStagingOn = true;
        }
        zova::NUVAppSession::sharedSession().setUserSelectedAudiences(selection);
    }
    // The learner's entry always says "Level 1", so a subtitle such as "Level 2" can only have
    // come from the stored level.
    static std::shared_ptr<zova::NUVLearnerProgram> member(std::int64_t programID, const std::string& title, std::int64_t store = Store) {
        return sample::learnerProgram(programID, store, title, "Level 1");
    }
    // Only the ids matter here. The title "current" differs from every stored one, so a heading
    // taken from this entry would be noticed.
    static void makeCurrent(std::int64_t programID, std::int64_t store = Store) {
        zova::NUVLearnerDetails::setCurrentProgram(*member(programID, "current", store));
    }

    std::shared_ptr<zova::NUVProgram> program(std::int64_t programID, const std::string& title) {
        return sample::program(main(), Learner, programID, Store, title);
    }
    // The task runs from Now to Now + daysLeft * Day; with 2 it ends 172,800,000 milliseconds
    // later. Rows are ordered by that end, and nothing is saved until save() is called.
    std::shared_ptr<zova::NUVProgramTask> task(const std::shared_ptr<zova::NUVProgram>& owner, std::int64_t id, const std::string& title,
                                               std::int64_t daysLeft, bool featured = false, platform::Array entities = {}) {
        return sample::task(main(), owner, id, title, Now, Now + daysLeft * Day, featured, std::move(entities));
    }
    // The assertion ends only this helper: a failed save marks the test as failed, but the test
    // itself runs on.
    void save() { ASSERT_TRUE(main()->save()); }

    // The screen as the scene makes it, in a navigation controller, after its program came.
    std::shared_ptr<NUVProgramJourneyDetailVC> show(bool waitForProgram = true) {
        // Goes through the scene and not a constructor, so the screen gets its layout and
        // connections as it does in the app.
        auto made = zova::NUVStoryboardAdditions::forYouStoryboard()->instantiateViewController(NUVProgramJourneyDetailVC::StoryboardIdentifier);
        auto screen = std::dynamic_pointer_cast<NUVProgramJourneyDetailVC>(made);
        EXPECT_TRUE(screen);
        if (!screen) return nullptr;
        navigation = platform::NavigationController::withRoot(screen);
        window->setRootViewController(navigation);
        driver->settle();
        // Pass false where no program is expected, since the wait would otherwise record a failure
        // after its timeout.
        if (waitForProgram) {
            EXPECT_TRUE(waitFor([&] { return screen->program != nullptr; })) << "the program never came";
        }
        settle();
        return screen;
    }

    // The kinds of the activities section's rows as the list shows them, by reuse identifier.
    static std::vector<std::string> rowKinds(NUVProgramJourneyDetailVC& screen, std::size_t section = 0) {
        std::vector<std::string> kinds;
        auto list = screen.listView();
        // A screen without a program has no sections, so this returns an empty list instead of
        // asking for rows that do not exist.
        if (section >= list->numberOfSections()) return kinds;
        for (std::size_t row = 0; row < list->numberOfRows(section); ++row) {
            auto cell = list->dataSource()->cellForRow(*list, platform::IndexPath::forRow(row, section));
            // A missing cell gets its own marker, so a comparison fails with a readable difference
            // instead of a null pointer.
            kinds.push_back(cell ? cell->reuseIdentifier() : "<none>");
        }
        return kinds;
    }
    // The program entity's picture of the kind, written where the rows read it.
    static void writePicture(std::int64_t kind, std::int64_t recommendationID) {
        auto path = zova::NUVPersistentService::learnAssetImagePathForType(static_cast<zova::NUVAssetImageType>(kind), recommendationID);
        ASSERT_TRUE(path);
        // The remainder keeps the value within a byte: 7001 % 200 is 1.
        auto bytes = zovatest::testPNG(static_cast<std::uint8_t>(recommendationID % 200), 40, 30);
        // Everything before the last slash is the folder, which must exist before the file can be
        // written into it.
        auto folder = path->substr(0, path->rfind('/'));
        (void)platform::FileManager::defaultManager().createDirectory(folder, true);
        ASSERT_TRUE(platform::writeFileAtomically(*path, bytes));
    }
    // What the scene showed last: the navigation's top or the presented controller.
    std::shared_ptr<platform::ViewController> shownOnTop() {
        // A presented controller covers the navigation stack, so it is preferred over the stack's
        // top.
        if (auto presented = navigation->presentedViewController()) return presented;
        return navigation->topViewController();
    }
    std::vector<storedeventstest::StoredEvent> viewedEvents() {
        std::vector<storedeventstest::StoredEvent> found;
        for (auto& event : storedeventstest::storedEventsIn(main()))
            if (event.name == std::string("ProgramViewedEvent")) found.push_back(event);
        return found;
    }

    // Returns false if the condition has not come true within the given seconds, so callers wrap
    // it in an expectation.
    static bool waitFor(const std::function<bool()>& done, double seconds = 5) { return apitest::waitFor(done, seconds); }
    // A short real-time pause: the background context answers on its own queue.
    static void settle() { (void)apitest::waitFor([] { return false; }, 0.2); }
    // Looks the wording up as the screen does, so the tests depend on the key and not on the text.
    static std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

    std::unique_ptr<zova::NUVPersistentStore> store_;
    // Set by show(). Tests use it to see what was opened, and one releases it early to let the
    // screen go.
    std::shared_ptr<platform::NavigationController> navigation;

private:
    std::string savedBundle_;
};

}  // namespace journeydetailtest
