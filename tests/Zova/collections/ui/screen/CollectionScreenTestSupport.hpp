#pragma once
// The collection screen over the real road: one local back end for the process with the demo
// tenant (its collections 9101-9103 and wrappers, assets, events, badges, favourites and pictures
// on the content host), every feature's store in the test's fresh container, the demo learner
// signed in through the login handler and the store filled by the real imports (assets, then
// collections; badges and events on asking). A case may answer the collection list with its own
// JSON (recommendations.listJSON) before importing. The screen is opened as its callers open it
// (the record set, the opening operation run) and pushed onto a navigation controller in the key
// window; the test driver runs on the manual clock. Metrics events are read back from their
// store. Other test folders of the screen include this and add their own helpers beside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/achievements/data/NUVAchievementsNetworkService.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/events/data/NUVTrainingEventsNetworksService.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/kit/VestraNavigationController.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPersistentService.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shell/AppWiring.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/signin/NUVLoginHandler.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/support/backend/LearnRoutes.hpp"
#include "tests/support/backend/RecommendationRoutes.hpp"
#include "tools/backend/DemoTenant.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace collectionscreentest {

using zova::CollectionDetailViewController;
using zova::backend::BackendReply;
using zova::backend::DemoTenant;
using zova::backend::LocalBackend;

struct World {
    LocalBackend backend;
    DemoTenant tenant;
    World() {
        ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1);
        zova::AppWiring::install();
    }
};

inline World& world() {
    static World instance;
    return instance;
}

inline std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// One stored metrics event: its name and attributes.
struct StoredEvent {
    std::string name;
    platform::Dictionary attributes;
};

class CollectionScreenTest : public UITest {
protected:
    // The demo tenant's collections: 9101 sectioned (a 2-of-3 section of assets and a course, an
    // optional one of the collections 9102 and 9103), 9102 flat, 9103 a learning path.
    static constexpr std::int64_t SectionedID = 9101;
    static constexpr std::int64_t SectionedPrincipalID = 9100;
    static constexpr std::int64_t FlatID = 9102;

    void SetUp() override {
        UITest::SetUp();
        world();
        container_ = std::make_unique<platform::TemporaryContainer>();
        platform::UserDefaults::standard().reload();
        world().tenant.install(backend());
        zova::NUVConfiguration::sharedConfiguration().clear();
        store_ = std::make_unique<zova::NUVPersistentStore>(zova::NUVPersistentStore::sharedModelBuilder());
        useStoreEverywhere(store_.get());
        events_ = store_->persistentContainer()->newBackgroundContext();
        metrics().stopMonitoringEventCreation();
        metrics().setMetricsEventObjectContext(events_);
        zova::registerCollectionsLayouts();
        zova::installCollectionScreenHooks();
        signIn();
        backend().clearRequests();
    }

    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        navigation_.reset();
        driver->runUntilIdle();
        zova::NUVNetworkService::cancelAllRunningServices();
        (void)platform::RunLoop::main().runUntil([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 5);
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.05);
        auto& session = zova::NUVAppSession::sharedSession();
        session.initSession(nullptr);
        session.setViewAsSelection(nullptr);
        events_->performAndWait([] {});
        metrics().setMetricsEventObjectContext(nullptr);
        events_.reset();
        useStoreEverywhere(nullptr);
        store_.reset();
        zova::NUVConfiguration::sharedConfiguration().clear();
        container_.reset();
        UITest::TearDown();
    }

    static void useStoreEverywhere(zova::NUVPersistentStore* store) {
        zova::NUVLearnPersistentService::useStore(store);
        zova::NUVCommunicationPersistentService::setStore(store);
        zova::NUVProgramPersistenceService::useStore(store);
        zova::NUVStreaksPersistentService::useStore(store);
        zova::NUVLeaderboardPersistentService::setStore(store);
        zova::NUVAchievementPersistentService::setStore(store);
        zova::NUVTrainingEventsPersistentService::useStore(store);
        zova::DiscoverPersistentService::useStore(store);
        zova::NUVZovaPlusPersistentService::useStore(store);
    }
    static zova::NUVMetricsEventManager& metrics() { return zova::NUVMetricsEventManager::sharedInstance(); }
    static LocalBackend& backend() { return world().backend; }
    static const DemoTenant& tenant() { return world().tenant; }
    zova::NUVPersistentStore& store() { return *store_; }
    std::shared_ptr<platform::ManagedObjectContext> mainContext() { return store_->mainObjectContext(); }

    void signIn() {
        auto& handler = zova::NUVLoginHandler::handlerInstance();
        handler.initToken(tenant().accountToken(), tenant().userName());
        std::atomic<int> calls{0};
        std::optional<platform::Error> failure;
        handler.performLoginWithAttempts(1, false, [&](const std::optional<platform::Error>& error) {
            failure = error;
            ++calls;
        });
        ASSERT_TRUE(waitFor([&] { return calls > 0; }));
        ASSERT_FALSE(failure) << failure->localizedDescription();
    }

    // Runs the main loop (answers and their notifications arrive there) until done holds.
    static bool waitFor(const std::function<bool()>& done, double seconds = 20) {
        return platform::RunLoop::main().runUntil(done, seconds);
    }
    // Lets queued work and the answers already on their way arrive, without moving the clock.
    void settle(double seconds = 0.1) {
        (void)platform::RunLoop::main().runUntil([] { return false; }, seconds);
        driver->runUntilIdle();
    }

    // ---- the store, filled by the real imports

    // The assets, then the collections (which need the assets for their entries).
    void importContent() {
        importAssets();
        importCollections();
    }
    void importAssets() {
        auto done = std::make_shared<std::atomic<bool>>(false);
        zova::NUVLearnNetworkService::fetchAssetsSuccess([done] { *done = true; }, [done](const platform::Error&) { *done = true; });
        ASSERT_TRUE(waitFor([done] { return done->load(); }));
        settle();
    }
    void importCollections() {
        auto done = std::make_shared<std::atomic<bool>>(false);
        zova::NUVLearnNetworkService::fetchRecommendationsSuccess([done] { *done = true; }, [done](const platform::Error&) { *done = true; });
        ASSERT_TRUE(waitFor([done] { return done->load(); }));
        settle();
    }
    void importBadges() {
        auto done = std::make_shared<std::atomic<bool>>(false);
        zova::NUVAchievementsNetworkService::fetchAllAchievementBadgesSuccess([done] { *done = true; },
                                                                             [done](const platform::Error&) { *done = true; });
        ASSERT_TRUE(waitFor([done] { return done->load(); }));
        settle();
    }
    void importEvents() {
        auto done = std::make_shared<std::atomic<bool>>(false);
        zova::NUVTrainingEventsNetworksService::fetchEventsDetailsWithOlderThan(-1, 0, [done](const auto&) { *done = true; });
        ASSERT_TRUE(waitFor([done] { return done->load(); }));
        settle();
    }

    // The learner's stored collection of that collection (or principal) ID, on the main context.
    static std::shared_ptr<zova::NUVGuidedLearningUserData> storedCollection(std::int64_t id) {
        return zova::NUVLearnPersistentService::fetchRecommendationForID(id);
    }
    // The stored section record of that section ID.
    std::shared_ptr<zova::NUVGuidedLearningSection> storedSection(std::int64_t sectionID) {
        auto all = mainContext()->all<zova::NUVGuidedLearningSection>(platform::Where<zova::NUVGuidedLearningSection>());
        for (const auto& section : all.value_or(std::vector<std::shared_ptr<zova::NUVGuidedLearningSection>>{}))
            if (section->sectionID() == sectionID) return section;
        return nullptr;
    }

    // A program task on the main context over a stored section (the program named for the
    // description's title), its end `dueInMinutes` from now (none: no end), viewed or not.
    std::shared_ptr<zova::NUVProgramTask> makeTask(std::int64_t sectionID, std::optional<int> dueInMinutes = std::nullopt,
                                                   bool viewed = false) {
        auto context = mainContext();
        auto program = context->insert<zova::NUVProgram>();
        program->setRecommendationID(5100);
        program->setTitle(std::string("Store Launch Program"));
        auto task = context->insert<zova::NUVProgramTask>();
        task->setRecommendationID(5101);
        task->setPrincipalID(5101);
        task->setTitle(std::string("Open the store"));
        task->setTitleDesc(std::string("Everything to do before the doors open."));
        task->setProgram(program);
        task->setIsViewed(viewed);
        task->setSection(storedSection(sectionID));
        if (dueInMinutes) {
            auto nowMs = platform::Clock::shared().now().millisecondsSince1970();
            task->setEndDate(nowMs + std::int64_t{*dueInMinutes} * 60 * 1000);
        }
        (void)context->save();
        return task;
    }
    // A program sublevel on the main context over a stored section, in a level of a program.
    std::shared_ptr<zova::NUVProgramSublevel> makeSublevel(std::int64_t sectionID) {
        auto context = mainContext();
        auto program = context->insert<zova::NUVProgram>();
        program->setRecommendationID(5200);
        program->setTitle(std::string("Leadership Path"));
        auto level = context->insert<zova::NUVProgramLevel>();
        level->setLevelID(5201);
        level->setTitle(std::string("Level one"));
        level->setProgram(program);
        auto sublevel = context->insert<zova::NUVProgramSublevel>();
        sublevel->setRecommendationID(5202);
        sublevel->setPrincipalID(5202);
        sublevel->setTitle(std::string("First steps"));
        sublevel->setTitleDesc(std::string("Where every leader starts."));
        sublevel->setLevel(level);
        sublevel->setSection(storedSection(sectionID));
        (void)context->save();
        return sublevel;
    }

    // ---- the screen

    // A plain screen at the bottom of the stack, so the collection screen is pushed as callers do.
    void showHome() {
        if (navigation_) return;
        home_ = std::make_shared<platform::ViewController>();
        home_->setTitle("Home");
        navigation_ = zova::VestraNavigationController::withViewControllers({home_});
        window->setRootViewController(navigation_);
        driver->runUntilIdle();
    }
    // The screen for the stored collection (its parent given or none), opened and pushed, or
    // presented in a navigation controller of its own.
    std::shared_ptr<CollectionDetailViewController> openCollection(std::int64_t id,
                                                                   std::shared_ptr<zova::NUVGuidedLearningUserData> parent = nullptr,
                                                                   bool modal = false) {
        auto screen = std::make_shared<CollectionDetailViewController>();
        screen->collection = storedCollection(id);
        EXPECT_TRUE(screen->collection) << "collection " << id << " is not stored";
        screen->parentCollection = std::move(parent);
        screen->configureForCollection();
        show(screen, modal);
        return screen;
    }
    std::shared_ptr<CollectionDetailViewController> openTask(const std::shared_ptr<zova::NUVProgramTask>& task) {
        auto screen = std::make_shared<CollectionDetailViewController>();
        screen->task = task;
        screen->loadTaskSections();
        show(screen, false);
        return screen;
    }
    std::shared_ptr<CollectionDetailViewController> openSublevel(const std::shared_ptr<zova::NUVProgramSublevel>& sublevel) {
        auto screen = std::make_shared<CollectionDetailViewController>();
        screen->sublevel = sublevel;
        screen->loadSublevelSections();
        show(screen, false);
        return screen;
    }
    void show(const std::shared_ptr<CollectionDetailViewController>& screen, bool modal) {
        showHome();
        if (modal) navigation_->present(platform::NavigationController::withRoot(screen), false);
        else navigation_->pushViewController(screen, false);
        driver->runUntilIdle();
    }
    const std::shared_ptr<zova::VestraNavigationController>& navigation() const { return navigation_; }
    // Another screen over it and back again: one disappearance and one appearance.
    void pushAndPop() {
        navigation_->pushViewController(std::make_shared<platform::ViewController>(), false);
        driver->runUntilIdle();
        (void)navigation_->popViewController(false);
        driver->runUntilIdle();
    }

    // ---- what the table shows

    static std::size_t sectionCount(CollectionDetailViewController& screen) {
        auto list = screen.listView();
        return list->dataSource() ? list->dataSource()->numberOfSections(*list) : 0;
    }
    static std::size_t rowCount(CollectionDetailViewController& screen, std::size_t section) {
        return screen.listView()->numberOfRows(section);
    }
    static std::size_t totalRows(CollectionDetailViewController& screen) {
        std::size_t rows = 0;
        for (std::size_t s = 0; s < sectionCount(screen); ++s) rows += rowCount(screen, s);
        return rows;
    }

    // ---- what was recorded

    // The metrics events stored so far, oldest first (the capture is asynchronous: settle first).
    std::vector<StoredEvent> storedEvents() {
        std::vector<StoredEvent> found;
        events_->performAndWait([&] {
            auto records = events_->all<zova::NUVEventUserData>(platform::Where<zova::NUVEventUserData>());
            for (const auto& record : records.value_or(std::vector<std::shared_ptr<zova::NUVEventUserData>>{})) {
                StoredEvent event{record->name().value_or(""), {}};
                if (auto data = record->attributes()) {
                    auto parsed = platform::JSON::parse(std::string(data->begin(), data->end()));
                    if (parsed && parsed->dictionary()) event.attributes = *parsed->dictionary();
                }
                found.push_back(std::move(event));
            }
        });
        return found;
    }
    // The stored events of that name, once the asynchronous captures had a moment to land.
    std::vector<StoredEvent> eventsNamed(const std::string& name) {
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
        std::vector<StoredEvent> named;
        for (auto& event : storedEvents())
            if (event.name == name) named.push_back(std::move(event));
        return named;
    }

    zovatest::RecommendationRoutes recommendations{backend()};
    zovatest::LearnRoutes learn{backend()};

private:
    std::unique_ptr<platform::TemporaryContainer> container_;
    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::ManagedObjectContext> events_;
    std::shared_ptr<platform::ViewController> home_;
    std::shared_ptr<zova::VestraNavigationController> navigation_;
};

}  // namespace collectionscreentest
