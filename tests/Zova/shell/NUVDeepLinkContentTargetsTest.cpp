// The router's content targets and the entity detail router they hand to, on the real root
// controller, against the demo tenant on the local back end and the real store: what each link
// opens, what it asks the back end for (counted at the back end) and what it says when the
// content is missing.

#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "RootTestSupport.hpp"
#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/collections/ui/CollectionWrapperListViewController.hpp"
#include "Zova/collections/ui/WrapperCollectionDetailViewController.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/discover/ui/ContentStandInViewController.hpp"
#include "Zova/events/ui/EventSessionDetailViewController.hpp"
#include "Zova/events/ui/coursework/CourseWorkCollectionViewController.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/search/ui/AllAssetsListViewController.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"
#include "tests/support/backend/DeepLinkContentRoutes.hpp"

namespace contenttargetstest {
namespace {

using platform::NavigationController;
using zova::ContentScreenHooks;
using zova::ContentStandInViewController;
using zova::NUVDeepLinkRouter;
using zovatest::DeepLinkContentRoutes;

constexpr const char* UnavailableTitleKey = "VST.CONTENT.UNAVAILABLE.ALERT.TITLE";

// The assets a case starts with in the store: two presentable, one without a title.
const std::vector<DeepLinkContentRoutes::Asset> StoredAssets{
    {9101, "PN1-A", "Alpha Guide"},
    {9102, "PN2-B", "Beta Guide"},
    {9104, "PN4-A", std::nullopt},
};

class ContentTargetsTest : public shelltest::RootTest {
protected:

    // The main screen, its launch work ended, before the case's requests are counted.
    void showMainScreen() {
        forgetSession();
        shownRoot()->processLogin(false);
        ASSERT_TRUE(settle([&] { return mainScreenShown(); })) << presentedClass();
        ASSERT_TRUE(settleUntilQuiet());
    }
    // Stored through the import, as the asset list's reply leaves them; the routes then answer
    // what the case sets.
    void storeAssets(const std::vector<DeepLinkContentRoutes::Asset>& assets) {
        routes.assets(assets);
        bool done = false;
        zova::NUVLearnNetworkService::fetchAssetsSuccess([&] { done = true; }, [&](const platform::Error&) { done = true; });
        ASSERT_TRUE(settle([&] { return done; }));
    }
    void storeCollections() {
        routes.collections();
        bool done = false;
        zova::NUVLearnNetworkService::fetchRecommendationsSuccess([&] { done = true; },
                                                                  [&](const platform::Error&) { done = true; });
        ASSERT_TRUE(settle([&] { return done; }));
    }
    // What a link left on screen goes, and the back end's count starts again.
    void closeEverything() {
        if (root()->presentedViewController()) root()->dismiss(false);
        if (auto discover = discoverNavigation()) (void)discover->popToRootViewController(false);
        settle([] { return false; }, 0.5);
        backend().clearRequests();
    }
    // Runs the queue until the link has shown something (a detail, a list or an alert) or a
    // second has passed on the clock.
    void settleLink() {
        settle([&] { return root()->presentedViewController() != nullptr || !shownDetail().empty(); }, 5);
        settle([] { return false; }, 0.5);
    }

    std::shared_ptr<NavigationController> discoverNavigation() {
        return std::dynamic_pointer_cast<NavigationController>(root()->discoverNavigationController());
    }
    // The screen the router opened that shows now: the top of the presented stacks, else of the tab.
    std::shared_ptr<platform::ViewController> shownScreen() {
        // The web viewer the router presented heads its own stack, whatever it shows over itself
        // (a player for a video, covering it whole, or its alert for a page not served here).
        for (auto presented = root()->presentedViewController(); presented; presented = presented->presentedViewController()) {
            auto stack = std::dynamic_pointer_cast<NavigationController>(presented);
            if (!stack || stack->viewControllers().empty()) continue;
            if (auto viewer = std::dynamic_pointer_cast<zova::WebViewViewController>(stack->viewControllers().front()))
                return viewer;
        }
        auto top = zova::NUVAppDelegate::topViewController(root());
        // The web viewer's own alert (its page is not served here) stands over what opened.
        while (auto alert = std::dynamic_pointer_cast<platform::AlertDialog>(top)) {
            top = alert->presentingViewController();
            if (auto stack = std::dynamic_pointer_cast<NavigationController>(top)) top = stack->topViewController();
            if (!std::dynamic_pointer_cast<zova::WebViewViewController>(top)) return nullptr;
        }
        return top && top->isViewLoaded() && top->view()->window() ? top : nullptr;
    }
    // For failure messages: the presentations over the root, each with its stack.
    std::string chain() {
        std::string text;
        for (auto presented = root()->presentedViewController(); presented; presented = presented->presentedViewController()) {
            text += std::string(presented->className());
            if (auto stack = std::dynamic_pointer_cast<NavigationController>(presented))
                for (const auto& screen : stack->viewControllers()) text += " " + std::string(screen->className());
            text += " / ";
        }
        return text;
    }
    // The ID a stand-in's fact names ("Store Basics (ID 8201)").
    static std::string factID(const ContentStandInViewController& screen, const char* fact) {
        auto text = screen.fact(fact).value_or("");
        auto at = text.rfind("(ID ");
        return at == std::string::npos ? "" : text.substr(at + 4, text.size() - at - 5);
    }
    // "<kind> <ID>" of what opened: "ASSET" for the web viewer of an asset, "RECOMMENDATION" for a
    // collection's screen, "wrapper" for a wrapper's; "" without one.
    std::string shownDetail() {
        auto screen = shownScreen();
        if (auto viewer = std::dynamic_pointer_cast<zova::WebViewViewController>(screen)) {
            auto asset = viewer->asset();
            return asset && asset->assetID() ? "ASSET " + std::to_string(*asset->assetID()) : "";
        }
        if (auto detail = std::dynamic_pointer_cast<zova::CollectionDetailViewController>(screen)) {
            auto meta = detail->collection ? detail->collection->guidedLearningMetaData() : nullptr;
            auto ID = meta ? meta->guidedLearningID() : std::nullopt;
            return ID ? "RECOMMENDATION " + std::to_string(*ID) : "";
        }
        if (auto wrapper = std::dynamic_pointer_cast<zova::WrapperCollectionDetailViewController>(screen)) {
            auto ID = wrapper->collection() ? wrapper->collection()->guidedLearningID() : std::nullopt;
            return ID ? "wrapper " + std::to_string(*ID) : "";
        }
        auto standIn = std::dynamic_pointer_cast<ContentStandInViewController>(screen);
        if (!standIn) return "";
        if (standIn->destination() == ContentScreenHooks::CollectionDetailClass)
            return "RECOMMENDATION " + factID(*standIn, "collection");
        if (standIn->destination() == ContentScreenHooks::WrapperDetailClass) return "wrapper " + factID(*standIn, "wrapper");
        return standIn->destination();
    }
    // The content-unavailable alert's number of choices (2 with sign-out), or 0 when it is not up.
    std::size_t unavailableAlertChoices() {
        auto alert = shownAlert();
        if (!alert || alert->alertTitle() != std::optional<std::string>(zova::NUVLocalization::sharedLocalizer().localizedValueForKey(UnavailableTitleKey)))
            return 0;
        return alert->actions().size();
    }
    // The titles of the list of assets presented, or none when no such list is up.
    std::optional<std::vector<std::string>> presentedAssetTitles() {
        auto navigation = std::dynamic_pointer_cast<NavigationController>(root()->presentedViewController());
        auto list = navigation ? std::dynamic_pointer_cast<zova::AllAssetsListViewController>(navigation->topViewController())
                               : nullptr;
        if (!list) return std::nullopt;
        std::vector<std::string> titles;
        for (const auto& item : list->resources()) titles.push_back(item.title);
        // The rows show the same titles.
        auto table = list->listView();
        for (std::size_t row = 0; row < titles.size(); ++row) {
            auto cell = table->cellForRow({0, row});
            EXPECT_TRUE(cell && cell->textLabel()->text() == titles[row]) << row;
        }
        return titles;
    }
    std::size_t contentRequests() const {
        return routes.requestsTo(DeepLinkContentRoutes::AssetsPath) + routes.requestsTo(DeepLinkContentRoutes::CollectionsPath);
    }

    // The stored metrics events of the name: their attributes.
    std::vector<platform::Value> storedEvents(const std::string& name) {
        std::vector<platform::Value> found;
        const auto& main = store_->mainObjectContext();
        main->performAndWait([&] {
            auto events = main->all<zova::NUVEventUserData>(zova::NUVEventUserData::nameKey == name);
            for (const auto& event : events.value_or(std::vector<std::shared_ptr<zova::NUVEventUserData>>{}))
                if (auto attributes = event->attributes()) found.push_back(platform::JSON::parse(*attributes).value_or(platform::Value()));
        });
        return found;
    }

    DeepLinkContentRoutes routes{backend()};
};

TEST_F(ContentTargetsTest, PartNumberListsOpenTheListTheDetailOrTheAlertWithoutAskingTheBackEnd) {
    showMainScreen();
    storeAssets(StoredAssets);
    struct Case {
        const char* link;
        std::vector<std::string> listTitles;  // a list of these, or
        std::string detail;                   // this detail, or else the alert
    };
    const std::vector<Case> cases{
        {"PN1-A,PN2", {"Alpha Guide", "Beta Guide"}, ""},
        {"PN2-X,PN1", {"Beta Guide", "Alpha Guide"}, ""},
        {"PN1-X,PN3", {}, "ASSET 9101"},
        {"PN3,PN5", {}, ""},
        // The asset without a title is left out; with nothing else, the alert.
        {"PN4", {}, ""},
        {"PN4-A,PN2", {}, "ASSET 9102"},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        closeEverything();
        NUVDeepLinkRouter::openAssetsByPartNumbers(c.link);
        settleLink();
        if (!c.listTitles.empty()) {
            EXPECT_EQ(presentedAssetTitles(), std::optional<std::vector<std::string>>(c.listTitles));
        } else if (!c.detail.empty()) {
            EXPECT_EQ(shownDetail(), c.detail) << chain();
            // Handed over modally: a stack of its own over the tab.
            ASSERT_TRUE(shownScreen());
            auto stack = std::dynamic_pointer_cast<NavigationController>(shownScreen()->navigationController());
            ASSERT_TRUE(stack);
            EXPECT_TRUE(stack->presentingViewController());
        } else {
            EXPECT_EQ(unavailableAlertChoices(), 2u) << presentedClass();
            EXPECT_EQ(shownDetail(), "");
        }
        EXPECT_EQ(contentRequests(), 0u);
    }
    // A link comes from outside: of a list longer than a hundred, the first hundred are looked up.
    std::string longLink;
    for (int i = 0; i < 99; ++i) longLink += "PN9" + std::to_string(i) + ",";
    for (const auto& [last, detail] : std::vector<std::pair<std::string, std::string>>{{"PN1", "ASSET 9101"}, {"PN3,PN2", ""}}) {
        SCOPED_TRACE(last);
        closeEverything();
        NUVDeepLinkRouter::openAssetsByPartNumbers(longLink + last);
        settleLink();
        if (detail.empty()) EXPECT_EQ(unavailableAlertChoices(), 2u) << presentedClass();
        else EXPECT_EQ(shownDetail(), detail);
    }
}

TEST_F(ContentTargetsTest, AnAssetByIDMissingHereIsFetchedOnceThenOpenedOrReportedMissing) {
    showMainScreen();
    storeAssets(StoredAssets);
    struct Case {
        const char* name;
        std::string link;
        enum { Served, Empty, Fails, None } backEnd;
        std::size_t assetRequests;
        std::string detail;  // else the alert
    };
    const std::vector<Case> cases{
        {"stored", "9101", Case::None, 0, "ASSET 9101"},
        {"not a number looks up asset 0", "abc", Case::Empty, 1, ""},
        {"only the back end holds it", "9201", Case::Served, 1, "ASSET 9201"},
        {"the back end lacks it too", "9301", Case::Served, 1, ""},
        {"the asset list fails", "9401", Case::Fails, 1, ""},
        {"stored without a title", "9104", Case::Empty, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same store.
        storeAssets(StoredAssets);
        closeEverything();
        if (c.backEnd == Case::Served) {
            auto served = StoredAssets;
            served.push_back({9201, "PN9-A", "Served Guide"});
            routes.assets(served);
        } else if (c.backEnd == Case::Empty) {
            routes.assets(StoredAssets);
        } else if (c.backEnd == Case::Fails) {
            routes.failingAssets();
        }
        NUVDeepLinkRouter::openPushResource(c.link);
        settleLink();
        if (!c.detail.empty()) EXPECT_EQ(shownDetail(), c.detail);
        else EXPECT_EQ(unavailableAlertChoices(), 2u) << presentedClass();
        EXPECT_EQ(routes.requestsTo(DeepLinkContentRoutes::AssetsPath), c.assetRequests);
    }
}

TEST_F(ContentTargetsTest, ACollectionMissingHereIsFetchedOnceAndOpenedAsARecommendation) {
    showMainScreen();
    struct Case {
        const char* partNumber;
        bool fails;
        std::string detail;  // else the alert
    };
    for (const auto& c : std::vector<Case>{{"COL-8201", false, "RECOMMENDATION 8201"},
                                           {"COL-9999", false, ""},
                                           {"COL-8202", true, ""}}) {
        SCOPED_TRACE(c.partNumber);
        closeEverything();
        if (c.fails) routes.failingCollections();
        else routes.collections();
        NUVDeepLinkRouter::openCollectionByPartNumber(c.partNumber);
        settleLink();
        if (!c.detail.empty()) {
            EXPECT_EQ(shownDetail(), c.detail);
        } else {
            EXPECT_EQ(unavailableAlertChoices(), 2u) << presentedClass();
        }
        EXPECT_EQ(routes.requestsTo(DeepLinkContentRoutes::CollectionsPath), 1u);
    }
    // Now stored: opened without asking again.
    closeEverything();
    NUVDeepLinkRouter::openCollectionByPartNumber("col-8201");
    settleLink();
    EXPECT_EQ(shownDetail(), "RECOMMENDATION 8201");
    EXPECT_EQ(contentRequests(), 0u);
}

// Links as they arrive, through the router's whole road: the route word and path pick the
// target and its argument, and the content opens (the one-second step of some routes included).
TEST_F(ContentTargetsTest, LinksThroughTheRouterOpenTheirTargetsContent) {
    showMainScreen();
    storeAssets(StoredAssets);
    storeCollections();
    struct Case {
        const char* link;
        std::string detail;  // else the content-unavailable alert
    };
    const std::vector<Case> cases{
        {"zova://asset/part/PN1-A", "ASSET 9101"},
        {"zova://resource/PN2-B", "ASSET 9102"},
        {"zova://content/view/PN1", "ASSET 9101"},
        {"zova://pushResource/9102", "ASSET 9102"},
        {"zova://collection/COL-8201", "RECOMMENDATION 8201"},
        {"zova://resources/collections/COL-8201/extra", "RECOMMENDATION 8201"},
        {"zova://wrapper/WRP-8203", "wrapper 8203"},
        {"zova://curriculum/WRP-8203", "wrapper 8203"},
        {"zova://asset/part/PN7", ""},
        {"zova://collections/COL-9999", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        closeEverything();
        EXPECT_FALSE(NUVDeepLinkRouter::routeOnMain(platform::URL::parse(c.link), nullptr, std::nullopt, std::nullopt, false))
            << "a routed link answers false";
        settleLink();
        if (!c.detail.empty()) EXPECT_EQ(shownDetail(), c.detail) << presentedClass();
        else EXPECT_EQ(unavailableAlertChoices(), 2u) << presentedClass();
    }
}

TEST_F(ContentTargetsTest, AWrapperOpensOnlyFromTheStoreAndNeverAsksTheBackEnd) {
    showMainScreen();
    routes.collections();
    closeEverything();
    NUVDeepLinkRouter::openWrapper("WRP-8203");
    settleLink();
    EXPECT_EQ(unavailableAlertChoices(), 2u) << "missing before the collections are stored";
    EXPECT_EQ(contentRequests(), 0u);

    storeCollections();
    closeEverything();
    NUVDeepLinkRouter::openWrapper("WRP-8203");
    settleLink();
    EXPECT_EQ(shownDetail(), "wrapper 8203");
    EXPECT_EQ(contentRequests(), 0u);
}

TEST_F(ContentTargetsTest, TheWrapperCollectionsArePushedOntoTheTopScreensStack) {
    showMainScreen();
    storeCollections();
    closeEverything();
    NUVDeepLinkRouter::openWrapperCollections();
    ASSERT_TRUE(settle([&] { return discoverNavigation()->viewControllers().size() == 2; }, 5));
    auto list = std::dynamic_pointer_cast<zova::CollectionWrapperListViewController>(discoverNavigation()->topViewController());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->wrapperCollections().size(), 1u);
    EXPECT_EQ(list->wrapperCollections().front()->guidedLearningID(), std::optional<std::int64_t>(8203));
    EXPECT_TRUE(list->isViewLoaded()) << "reloaded before it was pushed";
    EXPECT_EQ(contentRequests(), 0u);
}

TEST_F(ContentTargetsTest, TheDemoTenantAnswersWhatTheLinksOfTheDemoAskFor) {
    showMainScreen();
    // Its own replies: the assets, the collections and the spotlights as the demo learner gets them.
    bool done = false;
    zova::NUVLearnNetworkService::fetchAssetsSuccess([&] { done = true; }, [&](const platform::Error&) { done = true; });
    ASSERT_TRUE(settle([&] { return done; }));
    closeEverything();
    NUVDeepLinkRouter::openAssetsByPartNumbers("ZVL57-A,ZVL58");
    settleLink();
    EXPECT_EQ(presentedAssetTitles(),
              std::optional<std::vector<std::string>>({"Sharing Links: The Basics", "Sharing Links: Lists of Content"}));

    closeEverything();
    NUVDeepLinkRouter::openCollectionByPartNumber("COL-9101");
    settleLink();
    EXPECT_EQ(shownDetail(), "RECOMMENDATION 9101");
    EXPECT_EQ(routes.requestsTo(DeepLinkContentRoutes::CollectionsPath), 1u);

    std::atomic<bool> spotlights{false};
    zova::NUVDiscoverNetworkService::fetchSpotlightsWithCompletion([&](const auto&, const auto&) { spotlights = true; });
    ASSERT_TRUE(settle([&] { return spotlights.load(); }));
    closeEverything();
    NUVDeepLinkRouter::openSpotlight("SPT-7");
    settleLink();
    EXPECT_EQ(shownDetail(), "ASSET 2001");
}

class SpotlightTargetTest : public ContentTargetsTest {
protected:
    std::vector<platform::Value> storedSpotlightEvents() { return storedEvents("SpotlightViewedEvent"); }
    // Stored as the spotlight list's import leaves it.
    void storeSpotlight(const std::string& partNumber) {
        platform::Dictionary spotlight{{"spotlightId", 77},     {"principalId", 707},    {"title", "New Season"},
                                       {"status", "PUBLISHED"}, {"entityType", "ASSET"}, {"entityId", 2001},
                                       {"partNumber", partNumber}, {"displayPosition", 1}, {"geoCode", "US"},
                                       {"publishTimestamp", 1766913600000}, {"modifiedDate", 1767000000000}};
        std::atomic<bool> done{false};
        zova::DiscoverPersistentService::importSpotlights(platform::Array{spotlight},
                                                          [&](const auto&) { done = true; });
        ASSERT_TRUE(settle([&] { return done.load(); }));
    }
};

TEST_F(SpotlightTargetTest, TheViewIsStoredBeforeTheSpotlightsEntityOpens) {
    showMainScreen();
    // The stored events stay to be read, not uploaded.
    metrics().stopMonitoringEventCreation();
    storeSpotlight("SPT-77");
    // The demo tenant's assets, 2001 among them.
    bool assetsStored = false;
    zova::NUVLearnNetworkService::fetchAssetsSuccess([&] { assetsStored = true; }, [&](const platform::Error&) { assetsStored = true; });
    ASSERT_TRUE(settle([&] { return assetsStored; }));
    closeEverything();
    std::atomic<bool> stored{false};
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        zova::NUVMetricsEventManager::NewMetricsEventsCreatedNotification, nullptr, nullptr,
        [&](const platform::Notification&) { stored = true; });
    bool storedWhenShown = false;
    NUVDeepLinkRouter::openSpotlight("spt-77");
    ASSERT_TRUE(settle([&] {
        if (shownDetail().empty()) return false;
        storedWhenShown = stored.load();
        return true;
    }, 10));
    EXPECT_TRUE(storedWhenShown) << "the detail came before the event was stored";
    settleLink();
    EXPECT_EQ(shownDetail(), "ASSET 2001") << "looked up by the spotlight's entity ID";
    // The tap's event carries the spotlight as its origin.
    ASSERT_TRUE(settle([&] { return !storedEvents("ContentTappedEvent").empty(); }, 10));
    auto tapped = storedEvents("ContentTappedEvent");
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_EQ(tapped[0]["eventFrom"], platform::Value("Discover"));
    EXPECT_EQ(tapped[0]["eventFromID"], platform::Value(77));
    EXPECT_EQ(tapped[0]["assetID"], platform::Value(2001));
    auto events = storedSpotlightEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["assetID"], platform::Value(77));
    EXPECT_EQ(events[0]["principalAssetID"], platform::Value(707));
    EXPECT_EQ(events[0]["sourceType"], platform::Value("SPOTLIGHT"));
    EXPECT_EQ(contentRequests(), 0u);

    // A part number no spotlight has: the alert, nothing asked.
    closeEverything();
    NUVDeepLinkRouter::openSpotlight("SPT-99");
    settleLink();
    EXPECT_EQ(unavailableAlertChoices(), 2u);
    EXPECT_EQ(backend().requests().size(), 0u);
}

TEST_F(SpotlightTargetTest, ASpotlightMissingOneOfItsFourIDsOpensNothingAndRecordsNothing) {
    showMainScreen();
    closeEverything();
    const auto& main = store_->mainObjectContext();
    for (const char* missing : {"entityID", "entityType", "spotlightID", "principalID"}) {
        SCOPED_TRACE(missing);
        std::shared_ptr<zova::NUVSpotlight> spotlight;
        main->performAndWait([&] {
            spotlight = main->insert<zova::NUVSpotlight>();
            spotlight->setEntityID(std::string(missing) == "entityID" ? std::nullopt : std::optional<std::int64_t>(5));
            spotlight->setEntityType(std::string(missing) == "entityType" ? std::nullopt : std::optional<std::string>("EVENT"));
            spotlight->setSpotlightID(std::string(missing) == "spotlightID" ? std::nullopt : std::optional<std::int64_t>(6));
            spotlight->setPrincipalID(std::string(missing) == "principalID" ? std::nullopt : std::optional<std::int64_t>(7));
        });
        NUVDeepLinkRouter::presentSpotlight(spotlight);
        settle([] { return false; }, 1);
        EXPECT_EQ(shownDetail(), "");
        EXPECT_FALSE(root()->presentedViewController()) << presentedClass();
    }
    EXPECT_TRUE(storedSpotlightEvents().empty());
}

TEST_F(ContentTargetsTest, AnEntityOpensFromTheVisibleScreensNavigationController) {
    showMainScreen();
    storeAssets(StoredAssets);
    storeCollections();
    closeEverything();
    auto discover = discoverNavigation();
    ASSERT_TRUE(discover);

    // The stored events stay to be read, not uploaded.
    metrics().stopMonitoringEventCreation();

    // From the tab: modal presents over the tab's stack, the object handed over being the one shown.
    auto collection = zova::NUVLearnPersistentService::fetchRecommendationForID(8202);
    ASSERT_TRUE(collection);
    NUVDeepLinkRouter::presentEntity("RECOMMENDATION", 31, collection, true);
    ASSERT_TRUE(settle([&] { return shownDetail() == "RECOMMENDATION 8202"; }));
    auto presented = std::dynamic_pointer_cast<NavigationController>(discover->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->topViewController(), shownScreen());
    EXPECT_EQ(presented->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FullScreen);

    // Now the presented stack is the visible one: a pushed detail lands on it, with its origin.
    NUVDeepLinkRouter::presentEntity("recommendation", 8201, {}, false, "Discover", 4);
    ASSERT_TRUE(settle([&] { return presented->viewControllers().size() == 2; }));
    EXPECT_EQ(shownDetail(), "RECOMMENDATION 8201");
    EXPECT_EQ(presented->topViewController(), shownScreen());
    ASSERT_TRUE(settle([&] { return storedEvents("CollectionTappedEvent").size() == 2; }, 10));
    auto tapped = storedEvents("CollectionTappedEvent");
    if (tapped[0]["recommendationID"] != platform::Value(8201)) std::swap(tapped[0], tapped[1]);
    EXPECT_EQ(tapped[0]["recommendationID"], platform::Value(8201));
    EXPECT_EQ(tapped[0]["eventFrom"], platform::Value("Discover"));
    EXPECT_EQ(tapped[0]["eventFromID"], platform::Value(4));
    EXPECT_EQ(discover->viewControllers().size(), 1u) << "the tab's own stack is left alone";
}

TEST_F(ContentTargetsTest, ASessionsInfoCarriesTheEventAndTheWorkWord) {
    showMainScreen();
    // Made in the main context (never saved): the sheet's screens read them there.
    const auto& main = store_->mainObjectContext();
    auto event = main->insert<zova::NUVTrainingEvent>();
    event->setEventID(12);
    event->setTitle(std::string("Linked Day"));
    auto session = main->insert<zova::NUVTrainingSession>();
    session->setSessionID(34);
    session->setTitle(std::string("Linked Session"));
    struct Case {
        const char* name;
        std::shared_ptr<zova::NUVTrainingEvent> event;
        std::shared_ptr<zova::NUVTrainingSession> session;
        std::optional<std::string> workWord;
        std::vector<std::string> sheet;  // empty: the content-unavailable alert
    };
    const std::vector<std::string> three{ContentScreenHooks::EventDetailClass, ContentScreenHooks::EventScheduleClass,
                                         ContentScreenHooks::SessionDetailClass};
    auto withWork = three;
    withWork.push_back(ContentScreenHooks::CourseWorkClass);
    const std::vector<Case> cases{
        {"everything", event, session, "postwork", withWork},
        {"no work word", event, session, std::nullopt, three},
        {"no objects", nullptr, nullptr, "postwork", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        closeEverything();
        NUVDeepLinkRouter::presentEventSession(12, c.event, 34, c.session, true, "", 0, c.workWord);
        settleLink();
        if (c.sheet.empty()) {
            EXPECT_EQ(unavailableAlertChoices(), 2u) << presentedClass();
            continue;
        }
        auto top = shownScreen();
        ASSERT_TRUE(top) << presentedClass();
        auto sheet = std::dynamic_pointer_cast<NavigationController>(top->navigationController());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FormSheet);
        std::vector<std::string> screens;
        // Each screen as the app installed it, or the stand-in of one not built yet.
        for (const auto& screen : sheet->viewControllers())
            if (auto standIn = std::dynamic_pointer_cast<ContentStandInViewController>(screen)) screens.push_back(standIn->destination());
            else screens.emplace_back(screen->className());
        ASSERT_EQ(screens, c.sheet);
        auto sessionScreen = std::dynamic_pointer_cast<zova::EventSessionDetailViewController>(sheet->viewControllers()[2]);
        ASSERT_TRUE(sessionScreen && sessionScreen->session);
        EXPECT_EQ(sessionScreen->session->sessionID(), 34);
        EXPECT_EQ(sessionScreen->session->title(), "Linked Session");
        if (c.workWord) {
            const auto& last = sheet->viewControllers().back();
            if (auto work = std::dynamic_pointer_cast<ContentStandInViewController>(last)) EXPECT_EQ(work->fact("kind"), *c.workWord);
            else if (auto built = std::dynamic_pointer_cast<zova::CourseWorkCollectionViewController>(last))
                EXPECT_EQ(built->config.type, *c.workWord == "postwork" ? zova::CourseWorkType::Post : zova::CourseWorkType::Pre);
            else ADD_FAILURE() << last->className();
        }
    }
}

}  // namespace
}  // namespace contenttargetstest
