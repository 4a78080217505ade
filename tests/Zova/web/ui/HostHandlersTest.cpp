// What web content opens natively: the in-app browser, the shared video player, the PDF screen and
// deep links, reached as a host reaches them from its navigation policy, and the two routes that
// show nothing. The screens come from factories the tests install, which record what they got.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/scripted/ScriptedEngine.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/kit/DeepLinkRouting.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/media/ui/NUVAVPlayerController.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/web/browser/InAppBrowserController.hpp"
#include "Zova/web/ui/NUVBrowserRequestHandler.hpp"
#include "Zova/web/ui/NUVChapterRefreshProtocol.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "Zova/web/ui/NUVNavigationRequestHandler.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/web/ui/NUVPDFPlayerViewController.hpp"
#include "Zova/web/ui/NUVPDFRequestHandler.hpp"
#include "Zova/web/ui/NUVSavoroBrowserViewController.hpp"
#include "Zova/web/ui/NUVVideoRequestHandler.hpp"
#include "Zova/web/ui/NUVWebContentScreens.hpp"
#include "Zova/web/ui/WebScreensRegistration.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"

namespace {

using platform::NavigationPolicy;
using zova::NUVCommunicationAssetUserData;
using zova::NUVContentRequestHandler;
using zova::NUVLearnAssetUserData;
using zova::NUVWebContentScreens;

// The host's screen; it can adopt the chapter refresh.
class HostHandlersHost : public platform::ViewController {
public:
    std::string_view className() const override { return "HostHandlersHost"; }
};
// Handlers receive this object through a plain ViewController pointer, the same static type as the
// plain host, so the second base class is what sets it apart at run time.
class HostHandlersRefreshingHost : public HostHandlersHost, public zova::NUVChapterRefreshProtocol {
public:
    void refreshChapters() override { ++refreshes; }
    // A count rather than a flag, so that an unwanted second refresh would show up as 2 instead of
    // an unchanged true.
    int refreshes = 0;
};

// Gives the tests a store for asset records and a host screen inside a navigation controller. The
// window, the driver and the web view come from the base fixture, so its SetUp has to run first
// and its TearDown last.
class HostHandlersTest : public zovatest::WebTest {
protected:
    void SetUp() override {
        zovatest::WebTest::SetUp();
        // The entities are registered before the store is built from the builder, because
        // learnAsset() and communication() insert records of these types. A failed ASSERT returns
        // from SetUp and GoogleTest then skips the test body, but TearDown still runs, so it has
        // to cope with a null store, host and navigation.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerCommunicationsEntities(builder));
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        showHost(std::make_shared<HostHandlersHost>());
    }
    void TearDown() override {
        // The screen factories, the link hook and the default media engine are static state that
        // outlives the fixture, so they are cleared here even if a test stopped early at an
        // ASSERT. Screens can hold records that came from the store, which is why navigation and
        // host are released before it.
        NUVWebContentScreens::resetForTesting();
        zova::DeepLinkRouting::routeLinkHook().reset();
        platform::MediaEngine::setDefault(nullptr);
        navigation.reset();
        host.reset();
        store.reset();
        zovatest::WebTest::TearDown();
    }

    // The host in a navigation controller, the window's root, its view holding the web view.
    void showHost(std::shared_ptr<HostHandlersHost> screen) {
        // The navigation controller is made the window's root and the driver runs until idle
        // before the host's view is used, then runs again after the web view is added. A test may
        // call this a second time to swap in another host; host, navigation and the root are then
        // replaced together.
        host = std::move(screen);
        navigation = platform::NavigationController::withRoot(host);
        window->setRootViewController(navigation);
        driver->runUntilIdle();
        host->view()->addSubview(web);
        driver->runUntilIdle();
    }

    // The principal ID is set on the metadata alone, so a test that reads it needs both objects
    // inserted and linked. The asset ID is written to both.
    std::shared_ptr<NUVLearnAssetUserData> learnAsset(std::int64_t assetID, std::int64_t principalID) {
        auto record = store->mainObjectContext()->insert<NUVLearnAssetUserData>();
        record->setAssetID(assetID);
        auto metaData = store->mainObjectContext()->insert<zova::NUVLearnAssetMetaData>();
        metaData->setAssetID(assetID);
        metaData->setPrincipalAssetID(principalID);
        record->setMetaData(metaData);
        return record;
    }
    // Built like learnAsset(). The tests number learn records from 2001 and communications from
    // 3001, so an ID taken from the wrong record cannot match by chance.
    std::shared_ptr<NUVCommunicationAssetUserData> communication(std::int64_t assetID, std::int64_t principalID) {
        auto record = store->mainObjectContext()->insert<NUVCommunicationAssetUserData>();
        record->setAssetID(assetID);
        auto metaData = store->mainObjectContext()->insert<zova::NUVCommunicationAssetMetaData>();
        metaData->setAssetID(assetID);
        metaData->setPrincipalAssetID(principalID);
        record->setMetaData(metaData);
        return record;
    }

    // Asks the navigation controller and not the host, although the handlers are mostly given the
    // host: the screens are expected to end up presented from there. Null means that nothing is
    // shown.
    std::shared_ptr<platform::ViewController> presented() const { return navigation->presentedViewController(); }
    // Lets a presentation or dismissal run to its end.
    void settle() { advance(1); }
    // Clears the way for the next case, which could otherwise find the previous case's screen. An
    // ASSERT that fails in here marks the test as failed but returns from this helper alone, so
    // the caller carries on.
    void dismissPresented() {
        ASSERT_TRUE(presented());
        presented()->dismiss(false);
        settle();
        ASSERT_FALSE(presented());
    }

    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<HostHandlersHost> host;
    std::shared_ptr<platform::NavigationController> navigation;
};

// Links that leave the content: the outside markers open outside the app and show no browser;
// "/zova/handleExternalLink/" shows its "url" (or, with a null "url", the request's own web
// address) in the in-app browser with the app's tint, from the host's navigation controller; a
// target that is no web address shows nothing.
TEST_F(HostHandlersTest, BrowserOpensOutsideOrInTheAppWithTheTint) {
    std::vector<std::string> openedOutside;
    // Records the address instead of opening it, and answers true as if it had been opened.
    platform::Application::externalOpenerHook().install([&](const std::string& address) {
        openedOutside.push_back(address);
        return true;
    });
    auto learn = learnAsset(2005, 2005);
    auto message = communication(3005, 3005);
    const std::string external = "https://content.example/zova/handleExternalLink/";
    // The second pass encodes the percent signs of the first: "{" becomes "%7B" and then "%257B",
    // the same form as the literal payloads written out in these tests.
    auto twice = [](const std::string& json) {
        using platform::percentEncode;
        using platform::URLCharacterSet;
        return percentEncode(percentEncode(json, URLCharacterSet::PathSegment), URLCharacterSet::PathSegment);
    };
    // At most one of the two addresses is set. With neither, the case expects no screen, nothing
    // opened outside and one "web" log line.
    struct Case {
        const char* name;
        std::string request;
        std::optional<std::string> outside;  // opened outside the app
        std::optional<std::string> shown;    // shown in the in-app browser
    };
    // The store link shows that an outside marker in the query wins over a readable "url" in the
    // payload, and the whole request address is what gets opened. "%257Bnope" decodes to "{nope",
    // which is not JSON, and falls back to the request address just as a null "url" does. The
    // mailto case has no such fallback: a "url" that is present but unusable ends the request. The
    // last case has nothing to fall back to, since its own address is a file one.
    const std::vector<Case> cases = {
        {"a conferencing link", "https://meet.conference.invalid/j/42", "https://meet.conference.invalid/j/42", std::nullopt},
        {"a store link inside the bridge call", external + twice(R"({"url":"https://x.example"})") + "?at=apps.storvex.invalid/app",
         external + twice(R"({"url":"https://x.example"})") + "?at=apps.storvex.invalid/app", std::nullopt},
        {"its url", external + twice(R"({"url":"https://help.example/a?b=1"})"), std::nullopt, "https://help.example/a?b=1"},
        {"a null url", external + twice(R"({"url":null})"), std::nullopt, external + twice(R"({"url":null})")},
        {"a payload that does not parse", external + "%257Bnope", std::nullopt, external + "%257Bnope"},
        {"a plain web link", "https://help.example/page", std::nullopt, "https://help.example/page"},
        {"a url that is no web address", external + twice(R"({"url":"mailto:team@example.com"})"), std::nullopt, std::nullopt},
        {"a bridge address without url", "file:///zova/handleExternalLink/", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openedOutside.clear();
        // Created anew in the loop so that the count below covers this case's lines alone.
        platform::LogCapture log;
        zova::NUVBrowserRequestHandler::handleBrowserRequest(platform::URLRequest(url(c.request)), message, learn, web, host);
        settle();
        // Compares the whole list, so a second opening, or one in a case that should stay inside
        // the app, fails as well.
        EXPECT_EQ(openedOutside, c.outside ? std::vector<std::string>{*c.outside} : std::vector<std::string>{});
        if (!c.shown) {
            EXPECT_FALSE(presented());
            // The log line is required just where nothing opened at all; for an outside opening
            // the log is left unchecked.
            if (!c.outside) {
                EXPECT_EQ(log.countContaining("", "web"), 1u);
            }
            continue;
        }
        // The cast gives null both when nothing is presented and when the screen is of another
        // class, so one check covers both.
        auto browser = std::dynamic_pointer_cast<zova::NUVSavoroBrowserViewController>(presented());
        ASSERT_TRUE(browser);
        EXPECT_EQ(browser->initialURL().absoluteString(), *c.shown);
        // The browser keeps both records side by side, unlike the video player and the PDF screen,
        // which drop the learn asset when a communication is given.
        EXPECT_EQ(browser->learnAsset(), learn);
        EXPECT_EQ(browser->communicationAsset(), message);
        EXPECT_EQ(browser->presentingViewController(), navigation);
        EXPECT_EQ(browser->controlTint(), platform::Color::named("GlobalTint"));
        dismissPresented();
    }
    platform::Application::externalOpenerHook().reset();
}

// The shared player gets the communication's IDs when one is given, else the learn asset's, else
// 0s, and is presented over the host in every case.
TEST_F(HostHandlersTest, VideoPlayerTakesTheCommunicationThenTheLearnAsset) {
    // The handler creates and presents the player itself, so the scripted engine has to be the
    // default, with the clip's address known to it, before the first request.
    auto engine = platform::ScriptedEngine::make();
    platform::MediaEngine::setDefault(engine);
    // The upper-case extension and the trailing query are deliberate: the address must still count
    // as a video, and the player must get it unchanged.
    const char* clip = "https://cdn.example/media/clip.MP4?x=1";
    engine->script(clip, platform::ScriptedEngine::Asset{});
    auto learn = learnAsset(2001, 2100);
    auto message = communication(3001, 3100);
    // Asset and principal IDs differ within a record, 3001 against 3100, so a player that swapped
    // the two would fail.
    struct Case {
        const char* name;
        std::shared_ptr<NUVCommunicationAssetUserData> communication;
        std::shared_ptr<NUVLearnAssetUserData> learnAsset;
        std::int64_t assetID, principalAssetID;
        bool isCommunication;
    };
    const std::vector<Case> cases = {
        {"both", message, learn, 3001, 3100, true},
        {"the learn asset alone", nullptr, learn, 2001, 2100, false},
        {"neither", nullptr, nullptr, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = platform::URLRequest(url(clip));
        ASSERT_TRUE(NUVContentRequestHandler::isVideoRequest(request));
        zova::NUVVideoRequestHandler::handleVideoRequest(request, c.communication, c.learnAsset, web, host);
        settle();
        auto player = std::dynamic_pointer_cast<zova::NUVAVPlayerController>(presented());
        ASSERT_TRUE(player);
        EXPECT_EQ(player->url(), request.url);
        EXPECT_EQ(player->assetID(), c.assetID);
        EXPECT_EQ(player->principalAssetID(), c.principalAssetID);
        EXPECT_EQ(player->isCommunciationAsset(), c.isCommunication);
        EXPECT_EQ(player->communicationAsset(), c.communication);
        // In the "both" case a learn asset was passed in but must not be kept, so the player
        // refers to one record at most.
        EXPECT_EQ(player->learnAsset(), c.communication ? nullptr : c.learnAsset);
        dismissPresented();
    }
}

// The PDF screen gets a file address and the communication, or else the learn asset.
TEST_F(HostHandlersTest, PDFScreenIsPresentedOnAFileAddress) {
    // The player comes from the "Learn" scene, inside its navigation controller.
    zova::NUVStoryboardAdditions::resetForTesting();
    zova::registerWebScreens();
    // What is presented is the navigation controller, and the player is its top screen. Either
    // cast may fail, and the result is then null, so callers need a single check.
    auto presentedPlayer = [this]() -> std::shared_ptr<zova::NUVPDFPlayerViewController> {
        auto stack = std::dynamic_pointer_cast<platform::NavigationController>(presented());
        return stack ? std::dynamic_pointer_cast<zova::NUVPDFPlayerViewController>(stack->topViewController()) : nullptr;
    };
    auto learn = learnAsset(2002, 2002);
    auto message = communication(3002, 3002);

    zova::NUVPDFRequestHandler::handlePDFRequest(platform::URLRequest(url("file:///pkg/docs/a.PDF")), message, learn, host);
    settle();
    auto player = presentedPlayer();
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->pdfURL());
    EXPECT_EQ(player->pdfURL()->absoluteString(), "file:///pkg/docs/a.PDF");
    EXPECT_EQ(player->communicationAsset(), message);
    EXPECT_EQ(player->learnAsset(), nullptr);
    // Drops the test's own reference first, so that it does not keep the player alive past its
    // dismissal.
    player.reset();
    dismissPresented();

    // Any other address names a file path.
    zova::NUVPDFRequestHandler::handlePDFRequest(platform::URLRequest(url("/pkg/docs/b.pdf")), nullptr, learn, host);
    settle();
    player = presentedPlayer();
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->pdfURL());
    // "/pkg/docs/b.pdf" has no scheme, so the handler has to build the file address itself; the
    // path must come through unchanged.
    EXPECT_TRUE(player->pdfURL()->isFileURL());
    EXPECT_EQ(player->pdfURL()->path(), "/pkg/docs/b.pdf");
    EXPECT_EQ(player->learnAsset(), learn);
    EXPECT_EQ(player->communicationAsset(), nullptr);
    player.reset();
    dismissPresented();
    zova::NUVStoryboardAdditions::resetForTesting();
}

// An in-app link reaches the deep-link router as a followed link: the annotation holds exactly
// {"switchTab": false}, and it is no cold launch.
TEST_F(HostHandlersTest, InAppLinksReachTheDeepLinkRouter) {
    struct Routed {
        std::string link;
        // Optional, so that a link routed without an annotation can be told from one with an empty
        // dictionary.
        std::optional<platform::Dictionary> annotation;
        bool coldLaunch;
    };
    std::vector<Routed> routed;
    zova::DeepLinkRouting::routeLinkHook().install(
        [&](const std::string& link, const std::optional<platform::Dictionary>& annotation, bool coldLaunch) {
            routed.push_back({link, annotation, coldLaunch});
        });
    // The host's part: deep-link kinds go to the router, and the navigation is cancelled.
    delegate->decide = [this](platform::WebView&, const platform::NavigationAction& action, auto& handler) {
        // The policy handler is to be answered once per navigation, hence the return after Cancel:
        // without it a deep link would go on to Allow as well.
        if (NUVContentRequestHandler::isNavigationRequest(action.request)) {
            zova::NUVNavigationRequestHandler::handleNavigationRequest(action.request, web, navigation);
            handler(NavigationPolicy::Cancel);
            return;
        }
        handler(NavigationPolicy::Allow);
    };
    loadFinishedPage();
    for (const std::string link : {"zova://program/7", "zova://profile/badges"}) {
        // Emptied for each link, so the size check below means one routing per link and makes
        // routed[0] valid to read.
        routed.clear();
        auto answer = engine().raiseNavigation(
            *web, action(link, platform::NavigationType::Link, platform::NavigationTarget::MainFrame));
        EXPECT_EQ(answer, NavigationPolicy::Cancel) << link;
        ASSERT_EQ(routed.size(), 1u) << link;
        EXPECT_EQ(routed[0].link, link);
        EXPECT_EQ(routed[0].annotation, (platform::Dictionary{{"switchTab", false}}));
        EXPECT_FALSE(routed[0].coldLaunch);
    }
}

// With no factory installed, each opening logs one line under "web" and shows nothing; so does a
// video without a screen to present it from.
TEST_F(HostHandlersTest, WithoutAScreenNothingShowsAndOneLineIsLogged) {
    platform::LogCapture log;
    auto learn = learnAsset(2003, 2003);
    // The null controller leaves the video without a presenter. The PDF and deep-link calls below
    // do get a controller, but no scene or router is installed for them.
    zova::NUVVideoRequestHandler::handleVideoRequest(platform::URLRequest(url("https://cdn.example/a.mp4")), nullptr,
                                                     learn, web, nullptr);
    zova::NUVPDFRequestHandler::handlePDFRequest(platform::URLRequest(url("file:///pkg/a.pdf")), nullptr, learn, host);
    zova::NUVNavigationRequestHandler::handleNavigationRequest(platform::URLRequest(url("zova://program/7")), web,
                                                               navigation);
    // Time has to pass before the check, or a screen still on its way in would be missed.
    settle();
    EXPECT_FALSE(presented());
    // From here on this counter hides the fixture's web view of the same name, so calls that need
    // the view have to come earlier. Lines of other categories are not counted.
    std::size_t web = 0;
    for (const auto& entry : log.entries()) web += entry.category == "web" ? 1 : 0;
    EXPECT_EQ(web, 3u);
}

// "/zova/refreshchapters/" refreshes only a host that adopts the chapter refresh;
// "/zova/toggleChrome/" changes nothing. Neither calls the page back.
TEST_F(HostHandlersTest, RefreshAndTapRoutesOnlyReachAnAdoptingHost) {
    auto refreshing = std::make_shared<HostHandlersRefreshingHost>();
    showHost(refreshing);
    loadFinishedPage();
    auto learn = learnAsset(2004, 2004);
    // Taken after the page has loaded, so scripts run while loading do not count as calls back to
    // the page.
    const auto evaluationsBefore = page().evaluations.size();
    // The controller is a parameter because the test also sends a request for a host that is not
    // on screen. Running until idle lets deferred work finish before the counts are read.
    auto dispatch = [&](const std::shared_ptr<platform::ViewController>& controller, const std::string& address) {
        zova::NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(
            platform::URLRequest(url(address)), learn, std::nullopt, web, controller);
        driver->runUntilIdle();
    };

    dispatch(refreshing, "file:///zova/refreshchapters/%257B%257D");
    EXPECT_EQ(refreshing->refreshes, 1);
    // This host does not adopt the refresh and is not in the window. The count staying at 1 shows
    // that the adopting host, still on screen, is not refreshed in its place.
    dispatch(std::make_shared<HostHandlersHost>(), "file:///zova/refreshchapters/");
    EXPECT_EQ(refreshing->refreshes, 1);
    // Sent to the adopting host, so the unchanged count shows that this route is not taken for a
    // refresh.
    dispatch(refreshing, "https://content.example/zova/toggleChrome/%257B%257D");
    EXPECT_EQ(refreshing->refreshes, 1);

    EXPECT_EQ(page().evaluations.size(), evaluationsBefore);
    EXPECT_FALSE(presented());
    // A pushed screen would not appear in presented(), so the stack is checked too: it still holds
    // just the host.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

}  // namespace
