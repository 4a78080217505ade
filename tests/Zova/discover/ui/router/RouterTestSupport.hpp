#pragma once
// The entity detail router in a phone window over a navigation controller, on the manual clock,
// with the demo learner signed in and the store filled by the real services from the local back
// end (assets, collections, events, leaderboards, programs and short videos the case serves). The
// metrics events it records are read back from the events' store; the addresses it opens outside
// the app are recorded by the application's opener (which answers "can open" by the platform's
// rules); the console's lines are kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/ExternalURLOpener.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/discover/ui/ContentStandInViewController.hpp"
#include "Zova/events/data/NUVTrainingEventsNetworksService.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardNetworkService.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/shell/ExternalURLHooks.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusNetworkService.hpp"
#include "Zova/tasks/NUVCommonAlerts.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"
#include "tests/Zova/tasks/groups/TaskGroupsTestSupport.hpp"
#include "tests/support/backend/EventRoutes.hpp"
#include "tests/support/backend/LeaderboardRoutes.hpp"
#include "tests/support/backend/LearnRoutes.hpp"
#include "tests/support/backend/ProgramRoutes.hpp"
#include "tests/support/backend/RecommendationRoutes.hpp"
#include "tests/support/backend/ShortVideoRoutes.hpp"
#include "tests/support/EventScreenHooks.hpp"

namespace routertest {

using platform::NavigationController;
using platform::ViewController;
using Style = platform::ViewController::ModalPresentationStyle;
using zova::ActivityDetailPresentationController;
using zova::ActivityEntityInfo;
using zova::ContentScreenHooks;
using zova::ContentStandInViewController;

inline std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// One stored metrics event: its name and attributes.
struct StoredEvent {
    std::string name;
    platform::Dictionary attributes;
};

class RouterTest : public groupstest::TaskGroupsTest {
protected:
    // The collections of the recommendation fixture.
    static constexpr std::int64_t CollectionID = 8201;
    static constexpr std::int64_t WrapperID = 8203;

    void SetUp() override {
        TaskGroupsTest::SetUp();
        platform::Clock::shared().useManualTime(platform::Clock::shared().now());
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        home = std::make_shared<ViewController>();
        home->setTitle("Home");
        navigation = NavigationController::withRoot(home);
        window->setRootViewController(navigation);
        router = std::make_shared<ActivityDetailPresentationController>();
        // The router's own tests see each destination as its stand-in, whatever the app installed.
        for (auto reset : {+[] { ContentScreenHooks::collectionDetailHook().reset(); },
                           +[] { ContentScreenHooks::taskDetailHook().reset(); },
                           +[] { ContentScreenHooks::sublevelDetailHook().reset(); },
                           +[] { ContentScreenHooks::sessionDetailHook().reset(); },
                           +[] { ContentScreenHooks::wrapperDetailHook().reset(); },
                           +[] { ContentScreenHooks::wrapperListHook().reset(); },
                           +[] { ContentScreenHooks::programDashboardHook().reset(); }})
            reset();
        zovatest::resetEventScreenHooks();
        zova::NUVCommonAlerts::topViewControllerHook().install([weak = std::weak_ptr<NavigationController>(navigation)] {
            return topmostOver(weak.lock());
        });
        platform::Application::externalCanOpenHook().install(
            [](const std::string& url) { return platform::ExternalURLOpener::canOpen(url); });
        platform::Application::externalOpenerHook().install([opened = opened_](const std::string& url) {
            std::lock_guard lock(opened->mutex);
            opened->urls.push_back(url);
            return true;
        });
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
            platform::NetworkReachabilityManager::Status::ReachableViaWiFi);
        consoleLevel_ = zova::NUVConsole::minimumLevel();
        zova::NUVConsole::setMinimumLevel(zova::NUVConsole::Level::Debug);
        zova::NUVConsole::setSink([console = console_](zova::NUVConsole::Level, const std::string& entry) {
            std::lock_guard lock(console->mutex);
            console->lines.push_back(entry);
        });
        settle();
    }
    void TearDown() override {
        settle();
        if (navigation->presentedViewController()) navigation->dismiss(false);
        settle();
        for (const auto& reset : resets_) reset();
        zova::NUVConsole::setSink({});
        zova::NUVConsole::setMinimumLevel(consoleLevel_);
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(std::nullopt);
        zova::installExternalURLHooks();
        zova::installCollectionScreenHooks();
        zova::NUVCommonAlerts::topViewControllerHook().reset();
        zova::NUVAppSession::sharedSession().setViewAsSelection(nullptr);
        router.reset();
        driver->runUntilIdle();
        driver.reset();
        window.reset();
        navigation.reset();
        home.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        platform::CaptureHooks::shared().reset();
        platform::Clock::shared().useSystemTime();
        TaskGroupsTest::TearDown();
    }

    // The controller at the top of the presentations over the stack, else none.
    static std::shared_ptr<ViewController> topmostOver(const std::shared_ptr<NavigationController>& navigation) {
        if (!navigation) return nullptr;
        std::shared_ptr<ViewController> top = navigation;
        while (auto presented = top->presentedViewController()) top = presented;
        if (auto stack = std::dynamic_pointer_cast<NavigationController>(top)) return stack->topViewController();
        return top;
    }

    // Runs the main queue and moves the manual clock on while the back end answers in real time,
    // until the condition holds; whether it did.
    static bool settleUntil(const std::function<bool()>& done, double seconds = 20) {
        const int rounds = static_cast<int>(seconds / 0.02);
        for (int i = 0; i < rounds; ++i) {
            if (platform::RunLoop::main().runUntil(done, 0.02)) return true;
            platform::Clock::shared().advance(0.1);
        }
        return done();
    }
    // Lets the presentations and pushes on screen end.
    void settle() { (void)settleUntil([] { return false; }, 0.8); }

    // Installs a hook for the case; it goes with the case.
    template <class HookType, class Function>
    void install(HookType& hook, Function function) {
        hook.install(std::move(function));
        resets_.push_back([&hook] { hook.reset(); });
    }

    void route(const ActivityEntityInfo& info, bool modal = false, const std::string& eventFrom = "",
               std::int64_t eventFromID = 0, bool withNavigation = true) {
        router->presentEntityInfo(info, withNavigation ? navigation : nullptr, modal, eventFrom, eventFromID);
        settle();
    }
    static ActivityEntityInfo entity(const std::string& type, std::int64_t id) { return ActivityEntityInfo::forEntity(type, id); }

    // What shows now: the top screen of the topmost presented stack, else of the window's stack.
    std::shared_ptr<ViewController> shown() const { return topmostOver(navigation); }
    std::shared_ptr<ContentStandInViewController> shownStandIn() const {
        return std::dynamic_pointer_cast<ContentStandInViewController>(shown());
    }
    // The web viewer the router opened: pushed onto the stack, or the root of the stack it
    // presented (whatever the viewer itself then shows over it, its page being no concern here).
    std::shared_ptr<zova::WebViewViewController> openedViewer() const {
        if (auto stack = presentedStack(); stack && !stack->viewControllers().empty())
            return std::dynamic_pointer_cast<zova::WebViewViewController>(stack->viewControllers().front());
        const auto& stack = navigation->viewControllers();
        return stack.size() == 2 ? std::dynamic_pointer_cast<zova::WebViewViewController>(stack[1]) : nullptr;
    }
    // The one item of a bar side, or none when it holds none or more.
    static std::shared_ptr<platform::BarButtonItem> onlyItem(const std::vector<std::shared_ptr<platform::BarButtonItem>>& items) {
        return items.size() == 1 ? items.front() : nullptr;
    }
    // The presented navigation controller over the window's stack, if any.
    std::shared_ptr<NavigationController> presentedStack() const {
        return std::dynamic_pointer_cast<NavigationController>(navigation->presentedViewController());
    }
    // Nothing was pushed or presented.
    bool nothingShown() const { return !navigation->presentedViewController() && navigation->viewControllers().size() == 1; }
    // The presented alert's title, or none.
    std::optional<std::string> alertTitle() const {
        auto alert = std::dynamic_pointer_cast<platform::AlertDialog>(navigation->presentedViewController());
        if (!alert) return std::nullopt;
        return alert->alertTitle().value_or("");
    }
    // The shared content-unavailable alert, with its texts as that alert reads them.
    bool unavailableAlertShown() const {
        return alertTitle().has_value() && alertTitle() == zova::NUVCommonAlerts::contentUnavailableAlert(true)->alertTitle();
    }
    // For failure messages: what is presented and on top.
    std::string describeShown() const {
        auto presented = navigation->presentedViewController();
        auto top = shown();
        return std::string("presented ") + (presented ? std::string(presented->className()) : "nothing") + ", on top " +
               (top ? std::string(top->className()) : "nothing") + ", alert " + alertTitle().value_or("none");
    }
    // Back to the window's stack alone; what was recorded is forgotten.
    void closeEverything() {
        settle();
        if (navigation->presentedViewController()) navigation->dismiss(false);
        (void)navigation->popToRootViewController(false);
        settle();
        clearEvents();
        clearConsole();
        clearOpened();
    }

    // ---- the store, filled from the back end

    // Assets shaped as the demo tenant's first one, with the fields of each given dictionary set
    // (or, for a null, removed).
    void storeAssets(const std::vector<platform::Dictionary>& assets) {
        auto demo = platform::JSON::parse(zovatest::LearnRoutes::demoAssetsReply());
        ASSERT_TRUE(demo && (*demo)["assets"].array() && !(*demo)["assets"].array()->empty());
        platform::Array entries;
        for (const auto& fields : assets) {
            platform::Dictionary entry = *(*demo)["assets"].array()->front().dictionary();
            entry.set("principalCategoryIDs", platform::Array{});
            for (const auto& [key, value] : fields) {
                if (value.isNull()) entry.erase(key);
                else entry.set(key, value);
            }
            entries.push_back(std::move(entry));
        }
        platform::Dictionary reply{{"assets", std::move(entries)},
                                   {"categories", platform::Array{}},
                                   {"newAssets", platform::Array{}},
                                   {"recentlyViewedAssets", platform::Array{}}};
        zovatest::LearnRoutes(backend()).assetsJSON(platform::JSON::write(platform::Value(std::move(reply))).value_or("{}"));
        std::atomic<bool> done{false};
        zova::NUVLearnNetworkService::fetchAssetsSuccess([&] { done = true; }, [&](const platform::Error&) { done = true; });
        ASSERT_TRUE(settleUntil([&] { return done.load(); }));
    }
    static platform::Dictionary asset(std::int64_t assetID, const char* title) {
        // A page, not a video: the viewer shows it itself rather than a player over it.
        return platform::Dictionary{{"assetID", assetID}, {"principalAssetID", assetID + 50000},
                                    {"partNumber", "RT-" + std::to_string(assetID)}, {"title", title},
                                    {"assetContentExt", "html"}, {"videoID", platform::Value()}};
    }
    // The recommendation fixture: collections 8201 and 8202, the wrapper 8203 and more.
    void storeCollections() {
        zovatest::RecommendationRoutes(backend()).useFixtures();
        std::atomic<bool> done{false};
        zova::NUVLearnNetworkService::fetchRecommendationsSuccess([&] { done = true; }, [&](const platform::Error&) { done = true; });
        ASSERT_TRUE(settleUntil([&] { return done.load(); }));
    }
    void storeEvents(const platform::Array& events) {
        zovatest::EventRoutes(backend()).listEvents(events);
        std::atomic<bool> done{false};
        zova::NUVTrainingEventsNetworksService::fetchEventsDetailsWithOlderThan(-1, 0, [&](const auto& error) {
            EXPECT_FALSE(error);
            done = true;
        });
        ASSERT_TRUE(settleUntil([&] { return done.load(); }));
    }
    void storeLeaderboards(const platform::Array& boards) {
        zovatest::LeaderboardRoutes(backend()).list(zova::backend::BackendReply::json(
            platform::JSON::write(platform::Value(platform::Dictionary{{"leaderboardDetails", boards}})).value_or("{}")));
        std::atomic<bool> done{false};
        zova::NUVLeaderboardNetworkService::fetchLeaderboards([&](const auto&) { done = true; });
        ASSERT_TRUE(settleUntil([&] { return done.load(); }));
    }
    // The program fixture's list: programs 10, 20 and 30 of store 7, with their levels and tasks.
    void storePrograms() {
        zovatest::ProgramRoutes(backend()).listJSON(zovatest::ProgramRoutes::fixture("program-list.json"));
        std::atomic<bool> done{false};
        zova::NUVProgramsNetworkService::fetchProgramsListWithProgramID(-1, -1, [&](const auto&) { done = true; });
        ASSERT_TRUE(settleUntil([&] { return done.load(); }));
    }
    // The feed with its ratings, none of the videos watched.
    void storeShortVideos(const std::vector<std::int64_t>& assetIDs) {
        platform::Array assets;
        platform::Dictionary ratings;
        int order = 1;
        for (auto id : assetIDs) {
            assets.push_back(platform::Dictionary{{"assetID", id}, {"principalAssetID", id + 100},
                                                  {"title", "Short " + std::to_string(id)},
                                                  {"partNumber", "SV-" + std::to_string(id)}, {"order", order++}});
            ratings.set(std::to_string(id + 100), platform::Dictionary{{"principalId", id + 100}, {"likes", 1}, {"views", 2}});
        }
        zovatest::ShortVideoRoutes videos(backend());
        videos.feed(platform::JSON::write(platform::Value(platform::Dictionary{{"assets", assets}})).value_or("{}"));
        videos.ratings(platform::JSON::write(platform::Value(
                                                 platform::Dictionary{{"zovaPlusRatings", ratings}, {"userRatings", platform::Dictionary{}}}))
                           .value_or("{}"));
        std::atomic<bool> done{false};
        zova::NUVZovaPlusNetworkService::fetchZovaPlusAssetsAndRatingsWithCompletion([&](const auto& error) {
            EXPECT_FALSE(error);
            done = true;
        });
        ASSERT_TRUE(settleUntil([&] { return done.load(); }));
    }

    // ---- what the router recorded

    // The metrics events stored so far, oldest first.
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
    // The names stored, in name order, once at least `count` events are (the capture is
    // asynchronous and on a concurrent queue), after a further moment in which no other may arrive.
    std::vector<std::string> eventNames(std::size_t count) {
        (void)settleUntil([&] { return storedEvents().size() >= count; }, 5);
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
        std::vector<std::string> names;
        for (const auto& event : storedEvents()) names.push_back(event.name);
        std::sort(names.begin(), names.end());
        return names;
    }
    std::optional<platform::Dictionary> attributesOf(const std::string& name) {
        for (const auto& event : storedEvents())
            if (event.name == name) return event.attributes;
        return std::nullopt;
    }
    void clearEvents() {
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2);
        events_->performAndWait([&] {
            for (const auto& record : events_->all<zova::NUVEventUserData>(platform::Where<zova::NUVEventUserData>()).value_or(
                     std::vector<std::shared_ptr<zova::NUVEventUserData>>{}))
                events_->deleteObject(record);
        });
    }

    std::vector<std::string> consoleLines() const {
        std::lock_guard lock(console_->mutex);
        return console_->lines;
    }
    void clearConsole() {
        std::lock_guard lock(console_->mutex);
        console_->lines.clear();
    }
    std::vector<std::string> openedURLs() const {
        std::lock_guard lock(opened_->mutex);
        return opened_->urls;
    }
    void clearOpened() {
        std::lock_guard lock(opened_->mutex);
        opened_->urls.clear();
    }

    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
    std::shared_ptr<ViewController> home;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<ActivityDetailPresentationController> router;

private:
    struct Lines {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    struct Opened {
        std::mutex mutex;
        std::vector<std::string> urls;
    };
    std::shared_ptr<Lines> console_ = std::make_shared<Lines>();
    std::shared_ptr<Opened> opened_ = std::make_shared<Opened>();
    zova::NUVConsole::Level consoleLevel_ = zova::NUVConsole::Level::Info;
    std::vector<std::function<void()>> resets_;
};

}  // namespace routertest
