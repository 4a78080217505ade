// Video and audio assets opened in the content viewer: the hosted-video player over the empty
// viewer, from the catalogue (a video id) or from the asset's stream URL (none), the asset noted
// as viewed and streamed once the player is up, the unavailable path for every miss, and the
// viewer closing behind the player. The catalogue answers on its own queue and the stream URL on
// the HTTP completion queue: everything the viewer does must come on main (the toolkit refuses
// a presentation from any other thread).

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/ActivityIndicatorView.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/tasks/NUVCommonAlerts.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"
#include "tests/Zova/media/ui/hosted/HostedPlayerTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/LearnRoutes.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace webviewervideotest {
namespace {

using hostedplayertest::HostedPlayerTest;
using storedeventstest::StoredEvent;
using platform::NavigationController;
using platform::ViewController;
using zova::NUVMetricsEvent;
using zova::WebViewViewController;
using zova::backend::BackendReply;

class WebViewerVideoTest : public HostedPlayerTest {
protected:
    // Not an asset of the demo tenant, whose podcast case installs its routes on the same back end.
    static constexpr std::int64_t StreamAsset = 4004;

    void TearDown() override {
        setStaging(false);
        if (stack && stack->presentingViewController()) stack->dismiss(false);
        if (auto shown = viewer ? viewer->videoPlayer() : nullptr; shown && shown->presentingViewController())
            shown->dismiss(false);
        driver->runUntilIdle();
        stack.reset();
        viewer.reset();
        HostedPlayerTest::TearDown();
    }

    static void setStaging(bool on) {
        std::shared_ptr<zova::NUVProfileStagingAudienceSelection> selection;
        if (on) {
            selection = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
            selection->isStagingOn = true;
        }
        zova::NUVAppSession::sharedSession().setUserSelectedAudiences(selection);
    }

    // A stored record of the learner: a video (or the content type given) with that video id.
    std::shared_ptr<learntest::NUVLearnAssetUserData> videoAsset(std::int64_t assetID, std::optional<std::int64_t> videoID,
                                                                 const std::string& type = "VIDEO") {
        auto record = learnAsset(assetID, videoID);
        record->metaData()->setAssetContentType(type);
        EXPECT_TRUE(main()->save());
        return record;
    }

    // The viewer in a stack of its own presented over the host, as the detail router opens content.
    void openModally(const std::shared_ptr<learntest::NUVLearnAssetUserData>& asset) {
        viewer = WebViewViewController::makeForAsset(asset);
        stack = NavigationController::withRoot(viewer);
        stack->setModalPresentationStyle(ViewController::ModalPresentationStyle::FullScreen);
        host->present(stack, false);
        driver->runUntilIdle();
    }
    // Pushed above the host, as program screens open content.
    void openPushed(const std::shared_ptr<learntest::NUVLearnAssetUserData>& asset) {
        viewer = WebViewViewController::makeForAsset(asset);
        navigation->pushViewController(viewer, false);
        driver->runUntilIdle();
    }

    // Main runs (the replies' hops arrive there) and the manual clock moves the animations on.
    bool until(const std::function<bool()>& condition) {
        return platform::RunLoop::main().runUntil(
            [&] {
                driver->settle();
                return condition();
            },
            20);
    }
    // The player over the viewer, its presentation completed (the cover gone with it).
    bool playerUp() {
        auto shown = viewer ? viewer->videoPlayer() : nullptr;
        return shown && shown->presentingViewController() && !shown->isBeingPresented() && !viewer->activityIndicatorView();
    }
    bool unavailableAlertShown() {
        auto alert = driver->alert();
        return alert.dialog && alert.title == zova::NUVCommonAlerts::contentUnavailableAlert(false)->alertTitle();
    }
    const platform::ScriptedWebEngine::Page& page(const WebViewViewController& shown) {
        return *webEngine.engine().page(*shown.webView());
    }
    std::size_t streamRequests(std::int64_t assetID) {
        std::size_t count = 0;
        for (const auto& request : api.requests())
            if (request.path == "/NUVService/assets/asset/url/" + std::to_string(assetID)) ++count;
        return count;
    }
    // The viewer's unavailable events of that asset (the catalogue's own miss event names the video).
    std::vector<StoredEvent> unavailableEvents(std::int64_t assetID) {
        std::vector<StoredEvent> found;
        for (auto& event : storedEvents(NUVMetricsEvent::eventName(NUVMetricsEvent::ContentUnavailableEventType)))
            if (event.attributes["AssetID"].integerValue() == assetID) found.push_back(std::move(event));
        return found;
    }

    zovatest::LearnRoutes learnRoutes{api};
    platform::ScriptedWebEngine::Installation webEngine;
    std::shared_ptr<WebViewViewController> viewer;
    std::shared_ptr<NavigationController> stack;
};

TEST_F(WebViewerVideoTest, AHostedVideoPlaysOverTheEmptyViewerAndIsNotedAsStreamed) {
    learnRoutes.streamURL(Asset, clipURL(), "");
    auto record = videoAsset(Asset, Video);
    const std::int64_t before = zova::NUVDateAdditions::currentTimeInMilliseconds();
    platform::LogCapture log;
    openModally(record);
    EXPECT_TRUE(viewer->activityIndicatorView()) << "covered while the catalogue looks the video up";
    ASSERT_TRUE(until([&] { return playerUp(); }));

    auto shown = viewer->videoPlayer();
    EXPECT_EQ(streamRequests(Asset), 0u) << "a hosted video needs no stream URL";
    ASSERT_TRUE(viewer->webView());
    EXPECT_FALSE(viewer->webView()->superview()) << "the web view is taken off the screen";
    driver->settle();
    EXPECT_EQ(log.countContaining("conflicts with its constraints", "ui"), 0u) << "its pins went with it";
    EXPECT_TRUE(page(*viewer).loads.empty());
    EXPECT_FALSE(shown->url()) << "the player plays the catalogue's video, not an address";
    EXPECT_EQ(shown->assetID(), Asset);
    EXPECT_EQ(shown->principalAssetID(), Asset + 9000);
    EXPECT_EQ(shown->learnAsset(), record);
    EXPECT_FALSE(shown->isCommunciationAsset());
    EXPECT_EQ(shown->presentingDelegate().get(), static_cast<zova::BrightCovePlayerPresenting*>(viewer.get()));
    EXPECT_EQ(shown->presentingViewController(), stack);

    const std::int64_t after = zova::NUVDateAdditions::currentTimeInMilliseconds();
    ASSERT_TRUE(until([&] { return record->isStreamed().value_or(false); }));
    auto viewed = record->recentlyViewedTimestamp();
    ASSERT_TRUE(viewed);
    EXPECT_GE(*viewed, before);
    EXPECT_LE(*viewed, after);
    auto started = waitForEvents(1, NUVMetricsEvent::eventName(NUVMetricsEvent::ContentStreamStartedEvent));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].attributes["assetID"].integerValue(), Asset);
    EXPECT_EQ(started[0].attributes["principalAssetID"].integerValue(), Asset + 9000);
    EXPECT_FALSE(unavailableAlertShown());

    // The player plays the catalogue's video on a player of its own (the filtered master), so
    // nothing is still fetched from the media host when the test ends.
    ASSERT_TRUE(until([&] {
        auto playing = shown->player();
        auto item = playing ? playing->currentItem() : nullptr;
        return shown->isPlaybackControllerGone() && item && item->status() != platform::PlayerItem::Status::Unknown;
    }));
    EXPECT_EQ(shown->player()->currentItem()->status(), platform::PlayerItem::Status::ReadyToPlay);
}

// Video id 0: the stream URL of the asset, with the staging suffix appended to its text
// when staging is on (no "?" added, also without a query). Audio takes the same road.
TEST_F(WebViewerVideoTest, AStreamVideoPlaysFromItsStreamURL) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> videoID;
        const char* type;
        bool staging;
        std::string reply;
        std::string played;
    };
    const std::string clip = clipURL();
    const std::vector<Case> cases = {
        {"video id 0", 0, "VIDEO", false, clip, clip},
        {"audio", 0, "AUDIO", false, clip, clip},
        {"staging, a query", 0, "VIDEO", true, clip + "?token=abc", clip + "?token=abc&disposition=preview"},
        {"staging, no query", 0, "AUDIO", true, clip, clip + "&disposition=preview"},
    };
    std::int64_t assetID = StreamAsset;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++assetID;
        setStaging(c.staging);
        learnRoutes.streamURL(assetID, c.reply, "ZovaStream=" + std::to_string(assetID) + "; Path=/");
        auto record = videoAsset(assetID, c.videoID, c.type);
        openModally(record);
        ASSERT_TRUE(until([&] { return playerUp(); }));
        EXPECT_EQ(streamRequests(assetID), 1u);
        auto shown = viewer->videoPlayer();
        ASSERT_TRUE(shown->url());
        EXPECT_EQ(shown->url()->absoluteString(), c.played);
        EXPECT_EQ(shown->assetID(), assetID);
        EXPECT_EQ(viewer->webView()->superview(), viewer->view()) << "the web view stays, empty";
        EXPECT_TRUE(page(*viewer).loads.empty());
        EXPECT_FALSE(unavailableAlertShown());
        shown->dismiss(false);
        ASSERT_TRUE(until([&] { return !host->presentedViewController(); }));
        stack.reset();
        viewer.reset();
    }
}

// Every miss ends the same way: no player, event 24 with the asset id and part number, and the
// content-unavailable alert over the empty viewer, which stays.
TEST_F(WebViewerVideoTest, AMissReportsTheAssetUnavailable) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> videoID;
        std::function<void(std::int64_t assetID)> reply;
    };
    const std::vector<Case> cases = {
        {"the catalogue has no such video", 99999, [](std::int64_t) {}},
        {"the stream URL fails",
         0, [&](std::int64_t assetID) { learnRoutes.streamURL(assetID, BackendReply::json(R"({"errorCode":"BOOM"})", 500)); }},
        {"no video id: the player could not play it", std::nullopt, [&](std::int64_t assetID) {
             learnRoutes.streamURL(assetID, clipURL(), "");
         }},
        {"the stream URL names nothing playable",
         0, [&](std::int64_t assetID) { learnRoutes.streamURL(assetID, BackendReply::json(R"({"assetURL":"stream.m3u8"})")); }},
    };
    std::int64_t assetID = 3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++assetID;
        c.reply(assetID);
        openModally(videoAsset(assetID, c.videoID));
        ASSERT_TRUE(until([&] { return unavailableAlertShown(); }));
        EXPECT_FALSE(viewer->videoPlayer());
        EXPECT_FALSE(viewer->activityIndicatorView());
        EXPECT_EQ(driver->alert().dialog->presentingViewController(), stack) << "over the viewer";
        EXPECT_EQ(stack->topViewController(), viewer);

        std::vector<StoredEvent> unavailable;
        ASSERT_TRUE(until([&] {
            unavailable = unavailableEvents(assetID);
            return !unavailable.empty();
        }));
        ASSERT_EQ(unavailable.size(), 1u);
        EXPECT_EQ(unavailable[0].attributes["partNumber"].textValue(), "P-" + std::to_string(assetID));

        ASSERT_TRUE(driver->tapAlertAction(driver->alert().actions.back()));
        driver->settle();
        host->dismiss(false);
        driver->runUntilIdle();
        stack.reset();
        viewer.reset();
    }
}

// The player going away closes the viewer behind it: a modal viewer dismisses itself, animated; a
// pushed one is popped at once. The viewer's dismiss block is not the player's to run.
TEST_F(WebViewerVideoTest, ThePlayerGoingAwayClosesTheViewer) {
    for (bool modal : {true, false}) {
        SCOPED_TRACE(modal ? "presented" : "pushed");
        const std::int64_t assetID = modal ? StreamAsset : StreamAsset + 100;
        learnRoutes.streamURL(assetID, clipURL(), "");
        auto record = videoAsset(assetID, 0);
        if (modal)
            openModally(record);
        else
            openPushed(record);
        int dismissBlocks = 0;
        viewer->setDismissBlock([&dismissBlocks] { ++dismissBlocks; });
        ASSERT_TRUE(until([&] { return playerUp(); }));

        auto shown = viewer->videoPlayer();
        shown->dismiss(true);
        driver->advance(ViewController::DismissDuration);
        EXPECT_FALSE(shown->presentingViewController());
        if (modal) {
            EXPECT_EQ(host->presentedViewController(), stack);
            EXPECT_TRUE(stack->isBeingDismissed()) << "the viewer leaves animated";
            driver->advance(ViewController::DismissDuration);
            EXPECT_FALSE(host->presentedViewController());
        } else {
            EXPECT_EQ(navigation->topViewController(), host) << "popped without an animation";
            EXPECT_EQ(navigation->viewControllers().size(), 1u);
        }
        driver->settle();
        EXPECT_EQ(dismissBlocks, 0);
        stack.reset();
        viewer.reset();
    }
}

// The demo tenant's podcast 2004 as the app stores it from the tenant's asset list (a stream
// video: video id 0): the player gets the tenant's stream and plays it.
TEST_F(WebViewerVideoTest, TheTenantsPodcastPlaysFromTheTenantsStream) {
    constexpr std::int64_t Podcast = 2004;
    zova::backend::DemoTenant tenant;
    tenant.install(api);
    auto details = std::make_shared<zova::NUVLearnerDetails>();
    details->learnerID = LearnerA;
    details->authToken = tenant.authToken();
    details->preferredLocaleCode = "en_US";
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    const std::string stream = api.baseURL() + "/media/stream/2004.m3u8";
    platform::ScriptedEngine::Asset audio;
    audio.duration = 3;
    audio.hasVideo = false;
    engine->script(stream, audio);

    auto reply = platform::JSON::parse(zovatest::LearnRoutes::demoAssetsReply());
    ASSERT_TRUE(reply);
    platform::Array podcast;
    for (const auto& asset : *(*reply)["assets"].array())
        if (asset["assetID"].integerValue() == Podcast) podcast.push_back(asset);
    ASSERT_EQ(podcast.size(), 1u);
    std::atomic<bool> saved{false};
    const auto categories = (*reply)["categories"].dictionary() ? *(*reply)["categories"].dictionary() : platform::Dictionary{};
    zova::NUVLearnPersistentService::saveAssetData(categories, podcast, std::nullopt, std::nullopt,
                                                   [&saved](const auto&) { saved = true; });
    ASSERT_TRUE(until([&] { return saved.load(); }));
    std::shared_ptr<learntest::NUVLearnAssetUserData> record;
    ASSERT_TRUE(until([&] {
        auto found = main()->first(learntest::NUVLearnAssetUserData::assetIDKey == Podcast &&
                                   learntest::NUVLearnAssetUserData::learnerIDKey == LearnerA);
        if (found && *found) record = *found;
        return record && record->metaData();
    })) << "the import stored no record of the podcast";

    openModally(record);
    ASSERT_TRUE(until([&] { return playerUp(); })) << "the player over the viewer";
    auto shown = viewer->videoPlayer();
    ASSERT_TRUE(shown->url());
    EXPECT_EQ(shown->url()->absoluteString(), stream);
    ASSERT_TRUE(until([&] {
        auto playing = shown->player();
        auto item = playing ? playing->currentItem() : nullptr;
        return item && item->status() != platform::PlayerItem::Status::Unknown;
    }));
    EXPECT_EQ(shown->player()->currentItem()->status(), platform::PlayerItem::Status::ReadyToPlay);
    EXPECT_EQ(shown->player()->currentItem()->asset()->url().absoluteString(), stream);
    EXPECT_FALSE(unavailableAlertShown());
}

// A viewer closed before its reply came is held by nothing: the reply presents nothing.
TEST_F(WebViewerVideoTest, AReplyForAViewerThatIsGonePresentsNothing) {
    zovatest::HoldGate gate;
    const std::string reply = std::string(R"({"assetURL":")") + clipURL() + "\"}";
    api.setHandler("GET", "/NUVService/assets/asset/url/" + std::to_string(StreamAsset),
                   gate.holding([reply](const zova::backend::RecordedRequest&) { return BackendReply::json(reply); }));
    openModally(videoAsset(StreamAsset, 0));
    ASSERT_TRUE(gate.waitForArrivals(1));
    std::weak_ptr<WebViewViewController> gone = viewer;
    host->dismiss(false);
    stack.reset();
    viewer.reset();
    EXPECT_TRUE(gone.expired()) << "the request holds the viewer";
    gate.releaseAll();
    ASSERT_TRUE(waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }));
    driver->settle();
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_FALSE(navigation->presentedViewController());
}

}  // namespace
}  // namespace webviewervideotest
