/*
 * Drives the real pager over a real store and a local back end, and checks what a favourite click
 * leaves in each place it reaches: the stored record, the request, the telemetry events, the
 * button image and the explanation alert. A test sets the route's answer, stores a record, shows
 * the pager, clicks, and then waits on the main run loop, since replies and saves finish later.
 * After the wait it reads the record, the requests and the events back through the fixture's
 * helpers. The last test uses the same setup for a running download. Much of the state is
 * process-wide (session, defaults, localizer, hooks, the store's file), so set-up and tear-down
 * have to leave nothing behind for the next test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/AlertDialogAction.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetDownloadAsset.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/LearnScreensRegistration.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailToolbarManager.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"
#include "tests/support/ShownAlerts.hpp"
#include "tests/support/backend/LearnRoutes.hpp"

namespace favoriteflowtest {
namespace {

using Fetcher = zova::NUVLearnNetworkContentFetcher;
using Pager = zova::NUVLearnAssetDetailViewController;
using Reachability = platform::NetworkReachabilityManager;

// Signed in by SetUp and asked for again by learnerRecord, so a record stored for another learner
// would not be found.
constexpr std::int64_t Learner = 1201;
// Given to each record as its principal asset; the request body and the telemetry event must both
// carry it back unchanged.
constexpr std::int64_t Principal = 97301;

// The store's file outlives a test (one container for the process): each test its own assets.
std::int64_t nextFavoriteFlowPage() {
    // The first call gives 7310, the next 7320. The step of ten leaves a test free to use Page + 1
    // for a second asset without meeting the next test's page.
    static std::int64_t next = 7300;
    return next += 10;
}

// The pager over one store of the learn, event and telemetry records, the metrics manager storing
// into a context of it, and the local back end answering the favourite and package routes.
class FavoriteFlowTest : public apitest::ApiTest {
protected:
    // Order matters here: the learner and the reachability come first, then the store with its
    // model, then what writes into that store, and the screens last, because a pager reads all of
    // these once it is shown.
    void SetUp() override {
        ApiTest::SetUp();
        auto details = apitest::learner(Learner, "auth-1201");
        details->preferredLocaleCode = "en_US";  // the texts and the package folder are per locale
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        Reachability::sharedManager().setStatusForTesting(Reachability::Status::ReachableViaWiFi);
        // All four groups of entities go into the builder before the store is made from it, so
        // learn records and telemetry events share one store.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerEventEntities(builder));
        ASSERT_TRUE(zova::registerTelemetryEntities(builder));
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::NUVLearnPersistentService::useStore(store.get());
        // The context telemetry is written into. favoriteEvents reads the same one, so the events
        // seen are those captured through the manager set up below.
        events = store->persistentContainer()->newBackgroundContext();
        zova::NUVMetricsEventManager::sharedInstance().stopMonitoringEventCreation();
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(events);
        zova::installLearnStoreHooks();
        // The learner's downloaded texts (the keys themselves would not fit the toolbar).
        zova::NUVLocalization::sharedLocalizer().clear();
        // The set is saved as en_US to match the learner's preferred locale. Its wording is part
        // of the tests: button titles are compared with "Download" and "Cancel download", and
        // explanations() finds its alert by the title "Added to your favourites".
        platform::Error error;
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::savePreloginLocalization(
            platform::Dictionary{{"ZOVA", platform::Value(platform::Dictionary{
                                              {"NUV.LEARN.ASSET.DOWNLOAD.TITLE", "Download"},
                                              {"NUV.LEARN.ASSET.VIEW.TITLE", "View"},
                                              {"NUV.LEARN.ASSET.DOWNLOAD.CANCEL.TITLE", "Cancel download"},
                                              {"NUV.LEARN.ASSET.FIRST.FAVORITE.TITLE", "Added to your favourites"},
                                              {"NUV.ALERT.OK.TITLE", "OK"},
                                          })}},
            "en_US", &error));
        (void)platform::UserDefaults::standard().remove(Pager::FavoriteAlertShownKey);
        // Supplies the root controller that showPager presents on, so it must exist before a pager
        // is shown.
        alerts = std::make_unique<zovatest::ShownAlerts>();
        driver = std::make_unique<platform::TestDriver>(platform::Application::shared());
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerLearnLayouts();
    }
    // Takes things down from the user's side inwards: a running download, the screens, the hooks,
    // the telemetry context and at last the store, so that late work still finds what it writes
    // to.
    void TearDown() override {
        // The download test can stop at a failed assertion with its download still running. The
        // fetcher is shared by the process, so the download is cancelled here and given up to five
        // seconds to end.
        if (Fetcher::sharedInstance().isLearnAssetDownloading(Page)) {
            platform::NotificationCenter::defaultCenter().post(Fetcher::ManagerCancelledNotification, nullptr,
                                                               platform::Dictionary{{"assetID", Page}});
            (void)waitMain([this] { return !Fetcher::sharedInstance().isLearnAssetDownloading(Page); }, 5);
        }
        // Alerts and the pager go while the driver and the store still exist.
        alerts->dismissAll();
        pager.reset();
        driver.reset();
        alerts.reset();
        // Gives blocks already queued on the main loop a chance to run before the store they may
        // use is taken away.
        settle(0.2);
        zova::NUVStoryboardAdditions::resetForTesting();
        platform::LayoutResource::reset();
        // The hooks are reached through static calls and outlive the fixture, so they are emptied
        // while the store is still there.
        Fetcher::postDownloadHook().reset();
        Fetcher::recordDownloadHook().reset();
        Fetcher::packageHeldHook().reset();
        zova::NUVPersistentStore::learnAssetSweepHook().reset();
        // The empty block acts as a barrier: it returns once the context has got through the work
        // queued before it, and only then is the context taken from the manager and released.
        events->performAndWait([] {});
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
        events.reset();
        // The service holds a plain pointer to the store, so it is cleared before the store is
        // destroyed.
        zova::NUVLearnPersistentService::useStore(nullptr);
        store.reset();
        (void)platform::UserDefaults::standard().remove(Pager::FavoriteAlertShownKey);
        zova::NUVLocalization::sharedLocalizer().clear();
        Reachability::sharedManager().setStatusForTesting(std::nullopt);
        ApiTest::TearDown();
    }

    // The condition is never true, so the loop runs for the whole time given.
    static void settle(double seconds = 0.1) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }
    // Returns false when the time runs out first, which callers turn into a failed assertion. The
    // main loop keeps running meanwhile, so callbacks delivered there can make the condition true.
    static bool waitMain(const std::function<bool()>& condition, double seconds = 15) {
        return platform::RunLoop::main().runUntil(condition, seconds);
    }

    // The learner's record of an imported HTML asset with its principal.
    std::shared_ptr<zova::NUVLearnAssetUserData> record(std::int64_t id, const std::string& type = "HTML") {
        // The record goes through the service's own import rather than being inserted by hand. No
        // learner is passed in, yet learnerRecord must find the result under Learner.
        platform::Dictionary asset{{"assetID", id},
                                   {"principalAssetID", Principal},
                                   {"title", "Asset " + std::to_string(id)},
                                   {"assetContentType", type},
                                   {"assetContentExt", "zip"},
                                   {"resourceAssetType", "RESOURCE"},
                                   {"assetSize", 100},
                                   {"modifiedTimestamp", 1000},
                                   {"publishedTimestamp", 500}};
        // Set by the completion block, which may run after saveAssetData has returned; the wait
        // below holds this frame until then.
        bool saved = false;
        zova::NUVLearnPersistentService::saveAssetData({}, {platform::Value(asset)}, std::nullopt, std::nullopt,
                                                       [&](const std::vector<platform::Error>& errors) {
                                                           // Each error fails the test, but the flag is still
                                                           // set, so a failed import ends the wait at once
                                                           // instead of after 15 seconds.
                                                           for (const auto& error : errors) ADD_FAILURE() << error.localizedDescription();
                                                           saved = true;
                                                       });
        EXPECT_TRUE(waitMain([&] { return saved; }));
        return learnerRecord(id);
    }
    // Reads on the main context's own queue and matches asset and learner together. With no match
    // it records a failure and returns null, so the caller goes on running and must not count on a
    // record.
    std::shared_ptr<zova::NUVLearnAssetUserData> learnerRecord(std::int64_t id) {
        auto& main = store->mainObjectContext();
        std::shared_ptr<zova::NUVLearnAssetUserData> found;
        main->performAndWait([&] {
            found = main->first(zova::NUVLearnAssetUserData::assetIDKey == id &&
                                zova::NUVLearnAssetUserData::learnerIDKey == Learner)
                        .value_or(nullptr);
        });
        EXPECT_TRUE(found) << "asset " << id;
        return found;
    }

    // The pager on the asset, in a navigation stack presented over the alerts' root.
    std::shared_ptr<Pager> showPager(std::int64_t id) {
        // Depends on the layouts registered in SetUp. The asset list and the modal flag are set
        // before presenting, because the view is built from them when the pager appears.
        pager = Pager::instantiate();
        EXPECT_TRUE(pager);
        if (!pager) return nullptr;
        pager->setAssetIDs(std::vector<std::int64_t>{id});
        pager->setPresentedAsModal(true);
        alerts->root()->present(platform::NavigationController::withRoot(pager), false);
        driver->runUntilIdle();
        return pager;
    }

    // A tap on the pager's favourite item through the test driver.
    bool tapFavorite() {
        // Toolbar items are not views, so the tap looks for the slot holding the favourite item
        // and taps its centre in window coordinates. It returns false when the bar is in no window
        // or the item is not in the bar. Most other tests call favoriteClicked directly and skip
        // this step.
        auto bar = pager->toolBar();
        if (!bar || !bar->window()) return false;
        for (const auto& slot : bar->slots()) {
            if (slot.item != pager->favoriteButton()) continue;
            auto at = bar->convertPointToWindow(slot.frame.center());
            driver->tapAt(at);
            return true;
        }
        return false;
    }

    // Counts all requests since the test began, so a second click is awaited with 2, not 1.
    std::vector<apitest::RecordedRequest> favoriteRequests() { return requestsTo("/NUVService/assets/favorite"); }
    // Until the n-th favourite request came back and its answer went through the store.
    bool waitForFavoriteRequests(std::size_t n) {
        // The back end records a request before its reply has been handled. The extra 0.3 seconds,
        // spent only if the request came at all, let the reply reach the store.
        return waitMain([&] { return favoriteRequests().size() >= n; }) && (settle(0.3), true);
    }
    // Filters by asset as well as by name, because the store's file still holds the events of
    // earlier tests. Events for Page + 1 are therefore left out too.
    std::vector<storedeventstest::StoredEvent> favoriteEvents() {
        settle(0.1);
        std::vector<storedeventstest::StoredEvent> found;
        for (auto& event : storedeventstest::storedEventsIn(events))
            if ((event.name == "ContentMarkFavoriteEvent" || event.name == "ContentMarkedUnFavoriteEvent") &&
                event.attributes["assetID"].integerValue() == Page)
                found.push_back(event);
        return found;
    }
    // presented() keeps alerts that have since been dismissed, so this counts showings over the
    // whole test, not what is on screen now.
    std::size_t explanations() const {
        std::size_t count = 0;
        for (const auto& shown : alerts->presented())
            if (shown.alert->alertTitle() == "Added to your favourites") ++count;
        return count;
    }

    // The framework builds a new fixture for each test, so each test gets its own page number.
    const std::int64_t Page = nextFavoriteFlowPage();
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<platform::ManagedObjectContext> events;
    std::unique_ptr<zovatest::ShownAlerts> alerts;
    std::unique_ptr<platform::TestDriver> driver;
    std::shared_ptr<Pager> pager;
    // Built with the fixture, before SetUp runs; a test then chooses the answers it wants before
    // it clicks.
    zovatest::LearnRoutes routes{backend()};
};

// Follows one accepted tap through every effect, starting from a real touch on the toolbar.
TEST_F(FavoriteFlowTest, MarkingStoresSendsAndClearsTheMarkThenExplainsOnce) {
    routes.favorite(200);
    record(Page);
    ASSERT_TRUE(showPager(Page));
    ASSERT_TRUE(tapFavorite()) << "no favourite item in the toolbar";
    ASSERT_TRUE(waitForFavoriteRequests(1));

    // Fetched again after the wait, to see what the reply left. The value_or defaults are the
    // failing ones: a missing favourite counts as false and a missing mark as true, so both must
    // really have been stored.
    auto stored = learnerRecord(Page);
    EXPECT_TRUE(stored->isFavorite().value_or(false));
    EXPECT_FALSE(stored->favoriteChanged().value_or(true)) << "the accepted reply clears the mark";
    ASSERT_TRUE(pager->favoriteButton()->image());
    EXPECT_EQ(pager->favoriteButton()->image()->name(), "favoriteFilled");

    // Exactly one pair is sent, and the list for the other direction is left out of the body
    // altogether rather than sent empty.
    auto sent = favoriteRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "PUT");
    auto body = platform::JSON::parse(sent[0].body);
    ASSERT_TRUE(body && body->dictionary());
    ASSERT_TRUE((*body)["favoritePairs"].array());
    ASSERT_EQ((*body)["favoritePairs"].array()->size(), 1u);
    const auto& pair = (*(*body)["favoritePairs"].array())[0];
    EXPECT_EQ(pair["assetId"].integerValue(), Page);
    EXPECT_EQ(pair["principalAssetId"].integerValue(), Principal);
    EXPECT_FALSE(body->dictionary()->contains("unfavoritePairs"));

    auto captured = favoriteEvents();
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].name, "ContentMarkFavoriteEvent");
    EXPECT_EQ(captured[0].attributes["assetID"].integerValue(), Page);
    EXPECT_EQ(captured[0].attributes["principalAssetID"].integerValue(), Principal);

    EXPECT_EQ(explanations(), 1u);
    ASSERT_TRUE(alerts->last());
    // The alert must be presented by the pager itself, not by the root beneath it.
    EXPECT_EQ(alerts->presented().back().host, pager);
    EXPECT_TRUE(platform::UserDefaults::standard().boolean(Pager::FavoriteAlertShownKey));
    EXPECT_TRUE(alerts->tap("OK")) << alerts->lastFailure();
}

// The second click has to reverse the first in the store, the request, the event and the image
// alike.
TEST_F(FavoriteFlowTest, TwiceInARowSendsOneFavouriteAndOneUnfavourite) {
    routes.favorite(200);
    record(Page);
    ASSERT_TRUE(showPager(Page));
    pager->favoriteClicked(pager->favoriteButton());
    ASSERT_TRUE(waitForFavoriteRequests(1));
    // The first click leaves the explanation on screen; it is dismissed so that the second click
    // finds the pager with nothing over it.
    alerts->dismissAll();
    pager->favoriteClicked(pager->favoriteButton());
    ASSERT_TRUE(waitForFavoriteRequests(2));

    auto sent = favoriteRequests();
    ASSERT_EQ(sent.size(), 2u);
    // Requests are kept in order of arrival, so index 0 is the marking and index 1 the unmarking.
    auto first = platform::JSON::parse(sent[0].body), second = platform::JSON::parse(sent[1].body);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->dictionary()->contains("favoritePairs"));
    EXPECT_FALSE(first->dictionary()->contains("unfavoritePairs"));
    EXPECT_TRUE(second->dictionary()->contains("unfavoritePairs"));
    EXPECT_FALSE(second->dictionary()->contains("favoritePairs"));
    ASSERT_TRUE((*second)["unfavoritePairs"].array());
    EXPECT_EQ((*(*second)["unfavoritePairs"].array())[0]["assetId"].integerValue(), Page);

    auto captured = favoriteEvents();
    ASSERT_EQ(captured.size(), 2u);
    EXPECT_EQ(captured[1].name, "ContentMarkedUnFavoriteEvent");
    // With true as the default, an unset value would fail: unmarking has to store an explicit
    // false.
    EXPECT_FALSE(learnerRecord(Page)->isFavorite().value_or(true));
    EXPECT_EQ(pager->favoriteButton()->image()->name(), "favoriteEmpty");
    EXPECT_EQ(explanations(), 1u) << "unmarking explains nothing";
}

// The flag in the user defaults outlives the pager, so a second pager with another asset must stay
// silent.
TEST_F(FavoriteFlowTest, TheExplanationShowsOncePerInstallation) {
    routes.favorite(200);
    record(Page);
    record(Page + 1);
    ASSERT_TRUE(showPager(Page));
    pager->favoriteClicked(pager->favoriteButton());
    ASSERT_TRUE(waitForFavoriteRequests(1));
    EXPECT_EQ(explanations(), 1u);
    alerts->dismissAll();
    driver->runUntilIdle();

    // Another pager, another asset, the same device.
    alerts->root()->dismiss(false);
    // Lets the first stack finish going away before the next one is presented on the same root.
    driver->runUntilIdle();
    ASSERT_TRUE(showPager(Page + 1));
    pager->favoriteClicked(pager->favoriteButton());
    ASSERT_TRUE(waitForFavoriteRequests(2));
    EXPECT_EQ(explanations(), 1u);
}

// The opposite of the accepted case: with a 500 reply the local choice stands and favoriteChanged
// stays true, which is how an unsent change can be told from a sent one.
TEST_F(FavoriteFlowTest, ARefusedChangeKeepsTheLocalFavouriteAndItsMark) {
    routes.favorite(500);
    record(Page);
    ASSERT_TRUE(showPager(Page));
    pager->favoriteClicked(pager->favoriteButton());
    ASSERT_TRUE(waitForFavoriteRequests(1));
    auto stored = learnerRecord(Page);
    EXPECT_TRUE(stored->isFavorite().value_or(false));
    EXPECT_TRUE(stored->favoriteChanged().value_or(false)) << "left for the offline flush";
    EXPECT_EQ(pager->favoriteButton()->image()->name(), "favoriteFilled");
}

TEST_F(FavoriteFlowTest, WithASheetOpenTheItemOnlyClosesTheSheet) {
    routes.favorite(200);
    record(Page);
    ASSERT_TRUE(showPager(Page));
    // The sheet is both presented and handed to the pager: the first gives the click something to
    // close, the second tells the pager that it is open.
    auto sheet = platform::AlertDialog::make(std::string("Open"), std::nullopt, platform::AlertDialog::Style::ActionSheet);
    sheet->addAction(platform::AlertDialogAction::make("Cancel", platform::AlertDialogAction::Style::Cancel));
    pager->present(sheet, false);
    pager->setAlertController(sheet);
    driver->runUntilIdle();

    // Taken before the click, so the checks below compare against what was already there.
    const auto requestsBefore = favoriteRequests().size();
    const auto eventsBefore = favoriteEvents().size();
    pager->favoriteClicked(pager->favoriteButton());
    // A request that must not come cannot be waited for, so half a second is allowed for one to
    // show up.
    settle(0.5);
    EXPECT_FALSE(pager->presentedViewController()) << "the sheet closes";
    EXPECT_EQ(favoriteRequests().size(), requestsBefore);
    EXPECT_EQ(favoriteEvents().size(), eventsBefore);
    EXPECT_FALSE(learnerRecord(Page)->isFavorite().value_or(false));
}

TEST_F(FavoriteFlowTest, ARunningDownloadOffersCancelAndKeepsTheProgressBar) {
    // A package that does not come for a while.
    auto stalled = zova::backend::BackendReply::text("", "application/zip", 500);
    // Keeps the download running while the toolbar is checked; the test cancels it long before
    // this reply is due.
    stalled.delaySeconds = 5;
    routes.package(Page, stalled);
    auto asset = record(Page);
    ASSERT_TRUE(showPager(Page));
    EXPECT_EQ(pager->downloadButton()->title(), "Download");
    auto progress = pager->toolbarManager()->downloadProgressBar();
    ASSERT_TRUE(progress) << "made when the pager appeared";
    EXPECT_TRUE(progress->isHidden());

    Fetcher::sharedInstance().initiateLearnAssetDownload(zova::learnAssetDownloadAsset(*asset), false);
    ASSERT_TRUE(Fetcher::sharedInstance().isLearnAssetDownloading(Page));
    // Shown by hand, so that the check after updateToolBarItems tells whether the update leaves a
    // visible bar alone during a download.
    progress->setHidden(false);
    pager->updateToolBarItems();
    EXPECT_EQ(pager->downloadButton()->title(), "Cancel download");
    EXPECT_FALSE(progress->isHidden()) << "the bar stays while the download runs";
    auto items = pager->toolBar()->items();
    // Reaching the end means the trash item is absent: what is still downloading cannot be deleted
    // from the toolbar.
    EXPECT_EQ(std::find(items.begin(), items.end(), pager->trashButton()), items.end());

    // Cancelled: the title and the bar go back.
    platform::NotificationCenter::defaultCenter().post(Fetcher::ManagerCancelledNotification, nullptr,
                                                       platform::Dictionary{{"assetID", Page}});
    // The title depends on whether the fetcher still reports a download, so the toolbar is updated
    // only after the cancel has taken effect.
    ASSERT_TRUE(waitMain([this] { return !Fetcher::sharedInstance().isLearnAssetDownloading(Page); }, 5));
    pager->updateToolBarItems();
    EXPECT_EQ(pager->downloadButton()->title(), "Download");
    EXPECT_TRUE(progress->isHidden());
}

}  // namespace
}  // namespace favoriteflowtest
