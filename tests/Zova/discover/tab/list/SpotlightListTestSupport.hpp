/*
 * Provides the fixture that takes spotlights from a test's plain values to a list on screen. A
 * SpotlightReply is turned into JSON for the local back end, fetched and stored by the service,
 * read back in display order and given to a new list controller by push. The helpers that read
 * frames, classes and heights then work on that controller, while the event helpers read the
 * metrics store. Nearly every step ends in settle, which moves the main queue and the manual clock
 * forward so that later reads see finished work. SetUp changes a good deal of process-wide state,
 * and TearDown puts it back in a fixed order.
 */
#pragma once
// The spotlight list pushed in a phone window's navigation controller on the manual clock, the
// demo learner signed in, spotlights stored by the real Discover service from the local back end
// and read back through the store, and the metrics events read back from the events' store.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/core/LayoutAttributes.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/discover/tab/DiscoverTabRegistration.hpp"
#include "Zova/discover/tab/SpotlightListViewController.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/tasks/NUVCommonAlerts.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "tests/Zova/tasks/groups/TaskGroupsTestSupport.hpp"
#include "tests/support/backend/DiscoverRoutes.hpp"
#include "tests/support/backend/RecommendationRoutes.hpp"

namespace spotlightlisttest {

using platform::IndexPath;
using platform::NavigationController;
using platform::ViewController;
using zova::SpotlightListViewController;

// A spotlight as the back end sends it; a field left empty is left out of the reply.
struct SpotlightReply {
    // The defaults describe a complete spotlight, so a test names only the fields it cares about
    // and sets one to nullopt to leave it out.
    std::int64_t id = 1;
    std::optional<std::string> entityType = "RECOMMENDATION";
    std::optional<std::int64_t> entityID = 8201;
    std::optional<std::int64_t> principalID = 9001;
    std::string title = "Spotlight";
    std::optional<std::string> imageURL = std::nullopt;
};

// One stored metrics event: its name and attributes.
struct StoredListEvent {
    std::string name;
    // Stays empty when the record has no attributes or when they do not parse to a dictionary.
    platform::Dictionary attributes;
};

// The tests share the state at the end of the class. The list is null until a test pushes one, and
// the helpers that read it do not check for that.
class SpotlightListTest : public groupstest::TaskGroupsTest {
protected:
    void SetUp() override {
        // The base goes first, because the steps below build on the session and stores it
        // prepares.
        TaskGroupsTest::SetUp();
        // The manual clock starts from the current time, so that time does not jump; from here on
        // it moves only when it is advanced.
        platform::Clock::shared().useManualTime(platform::Clock::shared().now());
        app = std::make_shared<platform::Application>();
        // The application is shared and given its phone profile before the window is made, so the
        // window starts out under that profile.
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        home = std::make_shared<ViewController>();
        home->setTitle("Discover");
        navigation = NavigationController::withRoot(home);
        window->setRootViewController(navigation);
        // The cell layouts must be registered before a list makes its first cell. The death test
        // replaces one of them afterwards.
        zova::registerSpotlightCellLayouts();
        // The hook outlives this function, so it holds the navigation controller weakly: it does
        // not keep the stack alive and returns null once the stack is gone.
        zova::NUVCommonAlerts::topViewControllerHook().install([weak = std::weak_ptr<NavigationController>(navigation)] {
            auto stack = weak.lock();
            return stack ? stack->topViewController() : nullptr;
        });
        // Fixes the reported network state, so that the result does not depend on the machine's
        // own connection.
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
            platform::NetworkReachabilityManager::Status::ReachableViaWiFi);
        // Work started by the set-up has to finish before the events are cleared, or its events
        // would turn up in a test's count.
        settle();
        clearEvents();
    }
    void TearDown() override {
        // Lets work still under way finish while the window, the list and the application exist.
        settle();
        if (navigation->presentedViewController()) navigation->dismiss(false);
        // Image loads are cancelled before the list is released, so that none is left running for
        // cells that are going away.
        zova::NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
        list.reset();
        settle();
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(std::nullopt);
        zova::NUVCommonAlerts::topViewControllerHook().reset();
        // The driver needs the application, so it runs the remaining work and is dropped before
        // the application is.
        driver->runUntilIdle();
        driver.reset();
        window.reset();
        navigation.reset();
        home.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        // Releasing the objects above can queue more blocks, and those can queue others, so the
        // queue is drained until a pass runs nothing.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        // These settings belong to the process, not to the fixture. Without the resets, reduce
        // motion or the manual clock would carry over into the next test.
        platform::CaptureHooks::shared().reset();
        platform::Accessibility::shared().reset();
        platform::Animation::setEndsImmediately(false);
        platform::Clock::shared().useSystemTime();
        // The base comes last, mirroring SetUp, as the steps above still rely on what it set up.
        TaskGroupsTest::TearDown();
    }

    // The main queue and the manual clock move on while the back end answers in real time.
    static bool settleUntil(const std::function<bool()>& done, double seconds = 20) {
        // The limit counts rounds, not time on a clock: 20 seconds make 1000 rounds. Each round
        // waits up to 0.02 s and then moves the manual clock by 0.1 s, so manual time runs at
        // least five times as fast as the time waited.
        const int rounds = static_cast<int>(seconds / 0.02);
        for (int i = 0; i < rounds; ++i) {
            if (platform::RunLoop::main().runUntil(done, 0.02)) return true;
            platform::Clock::shared().advance(0.1);
        }
        // Asked once more because the last advance of the clock may have met the condition after
        // the last wait.
        return done();
    }
    // The condition is never met, so all 40 or so rounds run and the manual clock moves by about 4
    // seconds, enough for timers and animations shorter than that.
    void settle() { (void)settleUntil([] { return false; }, 0.8); }

    // Serves the spotlights, lets the real service store them and reads them back.
    std::vector<std::shared_ptr<zova::NUVSpotlight>> storeSpotlights(const std::vector<SpotlightReply>& replies) {
        platform::Array entries;
        for (const auto& reply : replies) {
            // The display position is the ID, so the rows come back in ID order. Replies must be
            // given with rising IDs for item 0 of the list to be replies[0].
            platform::Dictionary entry{{"spotlightId", reply.id}, {"title", reply.title}, {"visible", true},
                                       {"displayPosition", reply.id}};
            // Optional fields are left out entirely instead of being sent as null.
            if (reply.entityType) entry.set("entityType", *reply.entityType);
            if (reply.entityID) entry.set("entityId", *reply.entityID);
            if (reply.principalID) entry.set("principalId", *reply.principalID);
            if (reply.imageURL) entry.set("imageURL", *reply.imageURL);
            entries.push_back(std::move(entry));
        }
        zovatest::DiscoverRoutes(backend()).get(
            zovatest::DiscoverRoutes::Spotlights,
            platform::JSON::write(platform::Value(platform::Dictionary{{"spotlights", std::move(entries)}})).value_or("{}"));
        std::atomic<bool> done{false};
        // The completion sets the flag whatever the outcome and ignores its arguments; a failed
        // fetch shows up in the row count below.
        zova::NUVDiscoverNetworkService::fetchSpotlightsWithCompletion([&](const auto&, const auto&) { done = true; });
        EXPECT_TRUE(settleUntil([&] { return done.load(); }));
        settle();
        // Every stored row in display order: the list shows what it is given, visible or not.
        auto stored = store_->mainObjectContext()
                          ->all<zova::NUVSpotlight>(platform::Where<zova::NUVSpotlight>(), zova::NUVSpotlight::displayPositionKey.ascending())
                          .value_or(std::vector<std::shared_ptr<zova::NUVSpotlight>>{});
        // Catches rows that were dropped as well as rows left from an earlier call. It is an
        // EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_EQ(stored.size(), replies.size());
        return stored;
    }
    // Makes count complete spotlights that differ in ID, principal and title but share the entity
    // 8201. numbered(2) gives IDs 101 and 102 with principals 9001 and 9002.
    static std::vector<SpotlightReply> numbered(int count) {
        std::vector<SpotlightReply> replies;
        for (int i = 1; i <= count; ++i)
            replies.push_back({.id = 100 + i, .entityID = 8201, .principalID = 9000 + i, .title = "Spotlight number " + std::to_string(i)});
        return replies;
    }
    // The recommendation fixture: collections 8201, 8202 and more.
    void storeCollections() {
        zovatest::RecommendationRoutes(backend()).useFixtures();
        std::atomic<bool> done{false};
        // Success and failure both end the wait, so a failed fetch is noticed only later, when a
        // test looks for its collection.
        zova::NUVLearnNetworkService::fetchRecommendationsSuccess([&] { done = true; }, [&](const platform::Error&) { done = true; });
        ASSERT_TRUE(settleUntil([&] { return done.load(); }));
    }

    // The list with these spotlights pushed onto the window's stack and laid out.
    std::shared_ptr<SpotlightListViewController> push(std::optional<std::vector<std::shared_ptr<zova::NUVSpotlight>>> spotlights) {
        list = std::make_shared<SpotlightListViewController>();
        // The spotlights are set before the push, so the list has them when its view first loads.
        // An empty vector and nullopt are passed on as they are, since the list treats them
        // differently.
        list->setSpotlights(std::move(spotlights));
        // The push is animated; settle moves the manual clock far enough to finish it before the
        // list is read.
        navigation->pushViewController(list, true);
        settle();
        return list;
    }
    void applyProfile(platform::DeviceProfile profile) {
        // Settles afterwards, so a list pushed next is laid out under the new profile from the
        // start.
        driver->applyProfile(profile);
        settle();
    }
    static platform::DeviceProfile regularTablet() { return platform::DeviceProfile::tablet(); }

    // Reads the layout and not the cell, so it also works for an item scrolled out of view. An
    // item without attributes gives a zero rectangle, which fails the checks on size.
    platform::Rect frameOf(std::size_t item) const {
        auto attributes = list->collectionView()->layoutAttributesForItem(IndexPath::forItem(item, 0));
        return attributes ? attributes->frame() : platform::Rect{};
    }
    // Needs the cell itself, so the item must be in view; otherwise the answer is "none", which
    // matches no expected class.
    std::string classOf(std::size_t item) const {
        auto cell = list->collectionView()->cellForItem(IndexPath::forItem(item, 0));
        return cell ? std::string(cell->className()) : "none";
    }
    // The height a fresh cell of the item's class measures at the width.
    double measuredHeight(std::size_t item, double width) {
        // Measures the cell the grid holds for the item, so the item has to be in view. Without a
        // cell the result is -1, which loses to the 0 that expectRows starts from.
        auto cell = list->collectionView()->cellForItem(IndexPath::forItem(item, 0));
        return cell ? cell->systemLayoutSizeFitting({width, 0}, 1000, 50).height : -1;
    }

    // ---- metrics

    // Forgets the events stored so far (the sign-in's).
    void clearEvents() {
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2);
        // Both the read and the deletions run inside the context's own block, and the call returns
        // only when they are done.
        events_->performAndWait([&] {
            for (const auto& record : events_->all<zova::NUVEventUserData>(platform::Where<zova::NUVEventUserData>())
                                          .value_or(std::vector<std::shared_ptr<zova::NUVEventUserData>>{}))
                events_->deleteObject(record);
        });
    }

    std::vector<StoredListEvent> storedEvents() {
        std::vector<StoredListEvent> found;
        // The block fills a local by reference, which works because the call waits for it to
        // finish.
        events_->performAndWait([&] {
            auto records = events_->all<zova::NUVEventUserData>(platform::Where<zova::NUVEventUserData>());
            for (const auto& record : records.value_or(std::vector<std::shared_ptr<zova::NUVEventUserData>>{})) {
                StoredListEvent event{record->name().value_or(""), {}};
                if (auto data = record->attributes()) {
                    // The attributes are stored as JSON bytes. Text that does not parse leaves
                    // them empty but keeps the event, so counts stay right.
                    auto parsed = platform::JSON::parse(std::string(data->begin(), data->end()));
                    if (parsed && parsed->dictionary()) event.attributes = *parsed->dictionary();
                }
                found.push_back(std::move(event));
            }
        });
        return found;
    }
    // The events stored once at least `count` are (the capture is asynchronous), after a further
    // moment in which no other may arrive.
    std::vector<StoredListEvent> eventsAfter(std::size_t count) {
        (void)settleUntil([&] { return storedEvents().size() >= count; }, 5);
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
        // Reads the store again instead of reusing the earlier result, so that events from the
        // extra moment are included.
        return storedEvents();
    }

    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
    std::shared_ptr<ViewController> home;
    std::shared_ptr<NavigationController> navigation;
    // The list pushed last; each push replaces it, and the frame, class and height helpers read
    // from it.
    std::shared_ptr<SpotlightListViewController> list;
};

}  // namespace spotlightlisttest
