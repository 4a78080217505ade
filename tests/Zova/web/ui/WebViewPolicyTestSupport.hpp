/*
 * Puts a real viewer on a scripted web engine, so that a test decides when a page commits, fails
 * or finishes and can read what the viewer did in response. SetUp() builds the store and installs
 * hooks that write into the fixture's lists; show() then brings a viewer up, raise() puts a
 * navigation to it, and storedEvents() and drain() wait for background work before results are
 * read. The session, the hooks and the metrics manager are shared by the whole process, so
 * TearDown() has to undo them, in an order that keeps the store alive until its users have let go.
 * The lists collect until a test empties them.
 */
#pragma once
// For the viewer's policy, page-event and time tests: the viewer on the scripted engine in a
// navigation controller, showing a page on the environment's content host; one store with the
// learn and telemetry records (the metrics manager storing into it), a learner who allows product
// analytics, and what leaves the viewer recorded: in-app browser pages, deep links, outside
// opens, the time-on-content events and the analytics sink.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/MarketingAnalytics.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/web/browser/InAppBrowserController.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/foundation/NUVCommonContentUsage.hpp"
#include "Zova/kit/DeepLinkRouting.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/NUVWebContentScreens.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"
#include "tests/Zova/web/ui/InAppBrowserTestRecorder.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"

namespace webviewpolicytest {

using platform::NavigationPolicy;
using platform::NavigationTarget;
using platform::NavigationType;
using zova::WebViewViewController;

constexpr std::int64_t Learner = 612;
// Different from the principal asset's ID, so an event or report that mixed the two up would fail
// its comparison.
constexpr std::int64_t AssetID = 2008;
constexpr std::int64_t PrincipalAssetID = 2800;

// One time-on-content event as NUVCommonContentUsage recorded it.
struct TimeEvent {
    // An attribute that was missing or not a number arrives as -1, not as this default.
    std::int64_t assetID = 0;
    std::int64_t principalAssetID = 0;
    // In milliseconds: a start time set ten seconds back gives 10'000.
    std::int64_t timeSpent = 0;
};

// The derived test files rely on show() having run before raise() or viewerPage(), since both use
// the viewer's web view.
class WebViewPolicyTest : public zovatest::WebTest {
protected:
    void SetUp() override {
        zovatest::WebTest::SetUp();
        // Analytics are allowed by default; a test that needs the opposite calls signIn() again
        // before it shows a viewer.
        signIn(true);
        zova::NUVAppSession::sharedSession().setEnteredBackgroundViewingContent(false);  // whatever ran before
        // The entities go onto the builder before the store is made from it. A failed registration
        // is fatal and keeps the test body from running on a store without its records.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerTelemetryEntities(builder));
        ASSERT_TRUE(zova::registerCommunicationsEntities(builder));  // the PDF player's communications
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        // Passes a plain pointer while the fixture keeps ownership, so TearDown() has to withdraw
        // it before the store is destroyed.
        zova::NUVLearnPersistentService::useStore(store.get());
        // The metrics manager writes its events into this context and storedEvents() reads them
        // from the same one.
        events_ = store->persistentContainer()->newBackgroundContext();
        manager().stopMonitoringEventCreation();  // no uploads taking stored events away
        manager().setMetricsEventObjectContext(events_);
        // Counts the announcements, which storedEvents() waits on. Counting lasts as long as the
        // returned observation is held.
        stored_ = platform::NotificationCenter::defaultCenter().observe(
            zova::NUVMetricsEventManager::NewMetricsEventsCreatedNotification, nullptr, nullptr,
            [this](const platform::Notification&) { ++storedCount_; });
        // The sink is shared by the process, so calls from earlier tests are dropped here.
        platform::MarketingAnalytics::clearCalls();

        zova::NUVCommonContentUsage::metricsEventHook().install(
            [this](std::int64_t type, const platform::Dictionary& attributes) {
                // Other metrics events pass through the same hook and would upset the tests that
                // expect exactly one time event.
                if (type != zova::NUVCommonContentUsage::SpentTimeOnContentEventType) return;
                // Reads a missing or non-numeric attribute as -1, which matches none of the
                // expected IDs or times, so the comparison fails visibly.
                auto number = [&](const char* key) {
                    auto found = attributes.find(key);
                    return found ? found->integerValue().value_or(-1) : -1;
                };
                timeEvents.push_back({number("assetID"), number("principalAssetID"), number("timeSpent")});
            });
        // Writes into the browsed list for as long as it lives.
        browserRecorder_ = std::make_unique<zovatest::InAppBrowserTestRecorder>(browsed);
        // Only the link is kept. The hook stands in for the routing, so no other screen opens over
        // the viewer.
        zova::DeepLinkRouting::routeLinkHook().install(
            [this](const std::string& link, const std::optional<platform::Dictionary>&, bool) { routed.push_back(link); });
        platform::Application::externalCanOpenHook().install(
            [](const std::string& address) { return address.starts_with("mailto:"); });
        // Reports success without opening anything, so the viewer carries on as after a real
        // opening.
        platform::Application::externalOpenerHook().install([this](const std::string& address) {
            opened.push_back(address);
            return true;
        });

        // Pages on a web host of their own; the bridge's trusted pages are package files in the
        // container (the environment's content host is read once per process).
        contentOrigin = "https://content.zova.test";
        // Ends in the asset's ID, 2008, so it has to change together with AssetID.
        packageFolder = platform::AppContainer::root() + "/Library/Packages/2008";
    }
    void TearDown() override {
        // Past any presentation's animation, so the dismissal is not refused mid-transition.
        advance(1);
        // A test that failed before its first show() has no navigation controller, hence the check
        // for null.
        if (navigation && navigation->presentedViewController()) {
            navigation->presentedViewController()->dismiss(false);
            advance(1);
        }
        // The window lets go first, then the fixture's own references, and the loop runs what
        // their departure queued while the hooks and the store are still there to serve it.
        window->setRootViewController(nullptr);
        viewer.reset();
        navigation.reset();
        driver->runUntilIdle();
        // The hooks capture the fixture and would outlive it, so they are removed before it goes.
        zova::NUVWebContentScreens::resetForTesting();
        zova::DeepLinkRouting::routeLinkHook().reset();
        zova::NUVCommonContentUsage::metricsEventHook().reset();
        platform::Application::externalOpenerHook().reset();
        platform::Application::externalCanOpenHook().reset();
        platform::MarketingAnalytics::clearCalls();
        // Events still being stored are announced now, while the observation can still count them.
        drain();
        stored_.reset();
        // An empty block that waits for the work already queued on the context, before the manager
        // is told to give the context up.
        events_->performAndWait([] {});
        manager().setMetricsEventObjectContext(nullptr);
        events_.reset();
        // The service holds a plain pointer, which would dangle if the store went first.
        zova::NUVLearnPersistentService::useStore(nullptr);
        store.reset();
        // Training mode is also kept in the user defaults, so the stored key is removed as well;
        // otherwise it could reach the tests that follow.
        zova::NUVAppSession::sharedSession().setTrainingMode(false);
        (void)platform::UserDefaults::standard().remove(zova::NUVAppSession::TrainingModeKey);
        zova::NUVAppSession::sharedSession().setEnteredBackgroundViewingContent(false);
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        zovatest::WebTest::TearDown();
    }

    static zova::NUVMetricsEventManager& manager() { return zova::NUVMetricsEventManager::sharedInstance(); }

    // Replaces the whole learner, so it can be called again in the middle of a test to change the
    // analytics choice.
    static void signIn(bool analytics) {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = Learner;
        details->productAnalyticsEnabled = analytics;
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }

    // The learner's record of asset 2008, saved in the store.
    std::shared_ptr<zova::NUVLearnAssetUserData> makeAsset(const std::string& contentType = "HTML") {
        // Each call inserts a new record and metadata under the same IDs. A test that counts or
        // fetches them has to allow for every call it made.
        const auto& context = store->mainObjectContext();
        auto record = context->insert<zova::NUVLearnAssetUserData>();
        record->setLearnerID(Learner);
        record->setAssetID(AssetID);
        // Starts as not completed, so a true read back later can only come from the viewer.
        record->setIsCompleted(false);
        auto metaData = context->insert<zova::NUVLearnAssetMetaData>();
        metaData->setAssetID(AssetID);
        metaData->setPrincipalAssetID(PrincipalAssetID);
        metaData->setTitle(std::string("Inventory Counts Simulation"));
        // Decides what a finished page does: "PDF" completes the asset when its page finishes,
        // "HTML" does not.
        metaData->setAssetContentType(contentType);
        metaData->setPartNumber(std::string("INV-2008"));
        record->setMetaData(metaData);
        EXPECT_TRUE(context->save());
        return record;
    }

    // Plain joining: the origin has no slash at its end, so the path has to begin with one.
    std::string pageURL(const std::string& pathAndQuery) const { return contentOrigin + pathAndQuery; }
    // A page of the asset's package, with a query when given.
    std::string packagePage(const std::string& name, const std::string& query = "") const {
        // The query is added after the conversion, because a "?" passed through the file path
        // would be taken as part of the file's name.
        return platform::URL::fileURL(packageFolder + "/" + name).absoluteString() + query;
    }

    // The viewer shown as the root of a navigation controller, its first page committed and
    // finished (the policy question of that load answered on the way).
    void show(std::shared_ptr<WebViewViewController> made, const std::optional<std::string>& address,
              bool finished = true) {
        // An earlier viewer leaves the window and finishes its queued work before the new one
        // takes its place. This is what lets a test call show() once for each row.
        if (viewer) {
            window->setRootViewController(nullptr);
            driver->runUntilIdle();
        }
        viewer = std::move(made);
        // Set before view() below loads the view, so the web view is set up for a viewer that
        // already knows its page.
        if (address) viewer->setUrl(*platform::URL::parse(*address));
        (void)viewer->view();
        // A fatal failure here only returns from show(); the calling test goes on.
        ASSERT_TRUE(viewer->webView());
        viewer->webView()->setNavigationDelegate(viewer);  // as the set-up does
        navigation = platform::NavigationController::withRoot(viewer);
        window->setRootViewController(navigation);
        // Answers the policy question of the first load, which has to be allowed before the engine
        // can commit it.
        driver->runUntilIdle();
        // Without an address there is no load to commit. With finished false the page stays
        // loading, for tests that play the commit or failure themselves.
        if (!address || !finished) return;
        ASSERT_TRUE(engine().commit(*viewer->webView()));
        ASSERT_TRUE(engine().finish(*viewer->webView()));
        driver->runUntilIdle();
    }
    // The default address is the page that the request table compares against, so the two change
    // together. Passing no address shows the viewer without a page.
    void showAsset(const std::string& contentType = "HTML",
                   const std::optional<std::string>& address = std::string("/content/2008/index.html?lang=fr")) {
        show(WebViewViewController::makeForAsset(makeAsset(contentType)), address ? std::optional(pageURL(*address)) : address);
    }

    // A navigation raised by the page: its frame the viewer's page unless said otherwise.
    std::optional<NavigationPolicy> raise(const std::string& address, NavigationType kind, NavigationTarget target,
                                          std::optional<std::string> from = std::nullopt) {
        platform::NavigationAction made;
        // An address that does not parse leaves the request as constructed, which is how the row
        // with no address is raised.
        if (auto parsed = platform::URL::parse(address)) made.request = platform::URLRequest(*parsed);
        made.kind = kind;
        made.target = target;
        // Before a page is loaded the web view has no address, and the source becomes an empty
        // one.
        auto source = from ? *platform::URL::parse(*from) : viewer->webView()->url().value_or(platform::URL());
        // Only a subframe target gives a subframe as the source. A request with no target, such as
        // a new window, comes from the main frame.
        made.source = target == NavigationTarget::Subframe ? platform::PageFrame::sub(source) : platform::PageFrame::main(source);
        // Tied to the kind: a link is raised as a tap, and everything else as the page acting by
        // itself.
        made.userGesture = kind == NavigationType::Link;
        // Empty when the viewer has not answered by the time the engine returns.
        return engine().raiseNavigation(*viewer->webView(), made);
    }

    // Needs a viewer that show() has brought up. The reference follows the engine's own record, so
    // a test that compares before and after has to copy the size first.
    const platform::ScriptedWebEngine::Page& viewerPage() { return *engine().page(*viewer->webView()); }

    // Waits until count events in all were announced as stored, then reads them.
    std::vector<storedeventstest::StoredEvent> storedEvents(int count) {
        // The count runs from SetUp() on and is never set back, so a second call has to ask for
        // the total and not for the new events alone. After ten seconds the check fails, but the
        // events stored so far are still read and returned.
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return storedCount_ >= count; }, 10.0))
            << "events stored: " << storedCount_;
        drain();
        return storedeventstest::storedEventsIn(events_);
    }
    void drain() {
        // The background work comes first because finishing it can queue work for the main loop.
        // The other way round, that work would be left waiting.
        if (events_) events_->performAndWait([] {});
        // Repeats until a pass finds nothing, since work run here may queue more.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
    }

    // The only owner; the learn service merely points to it.
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<WebViewViewController> viewer;
    std::shared_ptr<platform::NavigationController> navigation;
    // Without a slash at the end, as pageURL() and packagePage() put the rest directly behind or
    // after one.
    std::string contentOrigin, packageFolder;
    // Filled in the order things happened, and compared in that order.
    std::vector<std::string> browsed, routed, opened;
    std::vector<TimeEvent> timeEvents;

private:
    std::shared_ptr<platform::ManagedObjectContext> events_;
    // Dropping it ends the counting; TearDown() does so after a last drain.
    platform::NotificationCenter::Observation stored_;
    // Atomic, so an announcement made on another thread can be counted while the main thread waits
    // for it.
    std::atomic<int> storedCount_{0};
    // Declared after the browsed list and so destroyed before it, which keeps the list it writes
    // to valid for its whole life.
    std::unique_ptr<zovatest::InAppBrowserTestRecorder> browserRecorder_;
};

}  // namespace webviewpolicytest
