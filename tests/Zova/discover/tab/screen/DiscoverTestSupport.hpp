#pragma once
// The Discover screen over the real road: one local back end for the process with the demo tenant
// (sign-in, learner and every route the Discover refresh group calls) whose Discover, short-video,
// recommendation and program routes a test answers with its own fixtures; every feature's store in
// the test's fresh container; the demo learner signed in through the login handler; the shell's
// task-service slots installed, so the group's requests reach the back end and can be counted;
// the screen as the root of a navigation controller in the key window, the test driver on the
// manual clock. Other test folders of the screen include this and add their own helpers beside it.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/tab/DiscoverTabRegistration.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/kit/VestraNavigationController.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPersistentService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/shell/AppWiring.hpp"
#include "Zova/shell/TaskServiceSlotsWiring.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/signin/NUVLoginHandler.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/tasks/groups/NUVTaskScheduler.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/support/backend/DiscoverRoutes.hpp"
#include "tests/support/backend/ProgramRoutes.hpp"
#include "tests/support/backend/RecommendationRoutes.hpp"
#include "tests/support/backend/ShortVideoRoutes.hpp"
#include "tools/backend/DemoTenant.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace discoverscreentest {

using zova::DiscoverViewController;
using zova::backend::BackendReply;
using zova::backend::DemoTenant;
using zova::backend::LocalBackend;
using zova::backend::RecordedRequest;
using SectionKind = DiscoverViewController::SectionKind;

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

// The spotlight the back end sends: visible now, at that position, pointing at an asset unless
// told otherwise.
struct SpotlightFacts {
    std::int64_t id;
    std::int64_t position = 1;
    std::string title = "";
    std::string entityType = "ASSET";
    std::int64_t entityId = 2001;
    std::string extra = "";  // more JSON members, each with its leading comma
};

inline std::string spotlightJSON(const SpotlightFacts& facts) {
    std::string id = std::to_string(facts.id);
    std::string title = facts.title.empty() ? "Spotlight " + id : facts.title;
    return R"({"spotlightId":)" + id + R"(,"principalId":)" + id + R"(,"partNumber":"SPT-)" + id + R"(","title":")" + title +
           R"(","status":"PUBLISHED","entityType":")" + facts.entityType + R"(","entityId":)" + std::to_string(facts.entityId) +
           R"(,"useContentTitle":false,"eyebrow":31,"displayPosition":)" + std::to_string(facts.position) +
           R"(,"geoCode":"US","publishTimestamp":1766913600000,"modifiedDate":1767000000000)" + facts.extra + "}";
}

inline std::string spotlightsReply(const std::vector<SpotlightFacts>& spotlights) {
    std::string json = R"({"spotlights":[)";
    for (std::size_t i = 0; i < spotlights.size(); ++i) json += (i ? "," : "") + spotlightJSON(spotlights[i]);
    return json + "]}";
}

// `count` spotlights with IDs from 101, in that display order.
inline std::vector<SpotlightFacts> spotlightRun(std::size_t count) {
    std::vector<SpotlightFacts> made;
    for (std::size_t i = 0; i < count; ++i)
        made.push_back({.id = static_cast<std::int64_t>(101 + i), .position = static_cast<std::int64_t>(i + 1)});
    return made;
}

class DiscoverScreenTest : public UITest {
protected:
    // The refresh group's calls, as the back end receives them.
    static constexpr const char* SpotlightsPath = "/NUVService/spotlights";
    static constexpr const char* ShortVideoFeedPath = zovatest::ShortVideoRoutes::FeedPath;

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
        // A test of the task groups with stand-ins may have emptied the slots when it ended.
        zova::AppWiring::installTaskServiceSlots();
        zova::registerDiscoverTabLayouts();
        signIn();
        // Nothing of the fixtures' own unless a test sets it.
        discover.get(zovatest::DiscoverRoutes::Spotlights, R"({"spotlights":[]})");
        shortVideos.feed(zovatest::ShortVideoRoutes::feedOf({}));
        shortVideos.noRatings();
        backend().clearRequests();
    }

    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        navigation_.reset();
        driver->runUntilIdle();
        // The group runs the screen started have no completion to wait for: let them end.
        quiesce();
        zova::NUVNetworkService::cancelAllRunningServices();
        (void)platform::RunLoop::main().runUntil([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 5);
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.05);
        auto& session = zova::NUVAppSession::sharedSession();
        session.initSession(nullptr);
        session.setViewAsSelection(nullptr);
        session.setUserSelectedAudiences(nullptr);
        session.setSyncing(false);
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

    // Until no service runs and the back end has heard nothing new for a quarter of a second.
    void quiesce() {
        for (int round = 0; round < 80; ++round) {
            (void)waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 5);
            auto heard = backend().requests().size();
            settle(0.25);
            if (zova::NUVNetworkService::runningServicesCount() == 0 && backend().requests().size() == heard) return;
        }
    }

    // The requests that reached a path (the query left out), since the last clearRequests.
    static std::size_t requestsTo(std::string_view path) {
        std::size_t count = 0;
        for (const auto& request : backend().requests())
            if (request.path == path) ++count;
        return count;
    }
    // Waits until that many requests reached the path, then lets the main loop run a little more
    // so that an extra one would show.
    bool waitForRequestsTo(std::string_view path, std::size_t count) {
        bool arrived = waitFor([&] { return requestsTo(path) >= count; });
        settle();
        return arrived;
    }

    // Stores what the routes answer now, through the real services of the refresh group, and
    // lets the fetched notifications reach the main queue.
    void refreshStore() {
        auto done = std::make_shared<std::atomic<bool>>(false);
        zova::NUVTaskScheduler::executeDiscoverTabRefreshTasksCompletion([done](const auto&) { *done = true; });
        ASSERT_TRUE(waitFor([done] { return done->load(); }));
        settle();
    }

    // Staging on or off, with or without spotlights as the primary content.
    static void setStaging(bool on, bool spotlightsAsPrimary = false) {
        auto& session = zova::NUVAppSession::sharedSession();
        if (!on) {
            session.setUserSelectedAudiences(nullptr);
            return;
        }
        auto selection = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
        selection->setStagingON(true);
        selection->setShowSpotlightsAsPrimary(spotlightsAsPrimary);
        session.setUserSelectedAudiences(selection);
    }

    // The screen as the shell makes it: the root of a navigation controller in the key window,
    // appeared and laid out.
    std::shared_ptr<DiscoverViewController> show() {
        auto screen = std::make_shared<DiscoverViewController>();
        navigation_ = zova::VestraNavigationController::withViewControllers({screen});
        window->setRootViewController(navigation_);
        driver->runUntilIdle();
        return screen;
    }
    const std::shared_ptr<zova::VestraNavigationController>& navigation() const { return navigation_; }
    // Takes the screen out of the window and lets go of the navigation controller.
    void hide() {
        window->setRootViewController(nullptr);
        navigation_.reset();
        driver->runUntilIdle();
    }
    // Another screen over it and back again: one disappearance and one appearance.
    void pushAndPop() {
        navigation_->pushViewController(std::make_shared<platform::ViewController>(), false);
        driver->runUntilIdle();
        (void)navigation_->popViewController(false);
        driver->runUntilIdle();
    }

    zovatest::DiscoverRoutes discover{backend()};
    zovatest::ShortVideoRoutes shortVideos{backend()};
    zovatest::RecommendationRoutes recommendations{backend()};
    zovatest::ProgramRoutes programs{backend()};

private:
    std::unique_ptr<platform::TemporaryContainer> container_;
    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::ManagedObjectContext> events_;
    std::shared_ptr<zova::VestraNavigationController> navigation_;
};

}  // namespace discoverscreentest
