// The PDF player on the scripted engine, against the real store: completion on every finish, its
// navigation policy (mail, links, bridge calls and their trust), Done, the feedback form and the
// application's notifications, and what a communication gets.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVFeedbackNotifications.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/web/ui/NUVPDFPlayerViewController.hpp"
#include "Zova/web/ui/WebScreensRegistration.hpp"
#include "tests/Zova/web/ui/WebViewPolicyTestSupport.hpp"

namespace pdfplayertest {

using platform::NavigationPolicy;
using platform::NavigationTarget;
using platform::NavigationType;
using webviewpolicytest::AssetID;
using webviewpolicytest::PrincipalAssetID;
using zova::NUVPDFPlayerViewController;

// Puts the player on screen in a chosen state and gives the tests their ways to act on it:
// finishing a load, raising a navigation, posting a notification. The engine, the store, the clock
// and the lists of opened addresses, browsed addresses and time events come from the base fixture.
class PDFPlayerTest : public webviewpolicytest::WebViewPolicyTest {
protected:
    void SetUp() override {
        webviewpolicytest::WebViewPolicyTest::SetUp();
        // With a locale, so the learner has package folders.
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = webviewpolicytest::Learner;
        details->productAnalyticsEnabled = true;
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // Scenes are reset before the web screens are registered, and again in TearDown, so that
        // no registration passes from one test to the next. The registration has to precede
        // present(), which instantiates the PDF scene.
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerWebScreens();
        host = std::make_shared<platform::ViewController>();
        window->setRootViewController(host);
        driver->runUntilIdle();
        // The document lies in the asset's package folder. Its address is also the source from
        // which the policy test raises its trusted navigations.
        document = platform::URL::fileURL(packageFolder + "/guide.pdf");
    }
    void TearDown() override {
        // A transition may still be running when a test ends, so the clock moves on before the
        // dismissal and again after it.
        advance(1);
        if (host && host->presentedViewController()) {
            host->presentedViewController()->dismiss(false);
            advance(1);
        }
        player.reset();
        stack.reset();
        // The window holds the host as its root, so it has to let go as well before resetting the
        // host can release it.
        window->setRootViewController(nullptr);
        host.reset();
        driver->runUntilIdle();
        zova::NUVStoryboardAdditions::resetForTesting();
        webviewpolicytest::WebViewPolicyTest::TearDown();
    }

    // The player from the "Learn" scene with the document, presented over the host; the document
    // committed and, unless told otherwise, finished.
    void present(std::shared_ptr<zova::NUVLearnAssetUserData> learn,
                 std::shared_ptr<zova::NUVCommunicationAssetUserData> communication = nullptr, bool finish = true) {
        // The scene's outermost controller is a navigation controller with the player on top. The
        // tests need both: the stack is what the host presents, the player is what they question.
        stack = std::dynamic_pointer_cast<platform::NavigationController>(zova::NUVStoryboardAdditions::instantiatePDFVC());
        ASSERT_TRUE(stack);
        player = std::dynamic_pointer_cast<NUVPDFPlayerViewController>(stack->topViewController());
        ASSERT_TRUE(player);
        // The document and the assets are handed over before the presentation, because that brings
        // up the web view and starts the load.
        player->setPdfURL(document);
        player->setLearnAsset(std::move(learn));
        player->setCommunicationAsset(std::move(communication));
        host->present(stack, true);
        // The presentation is animated, so the clock has to move before the stack counts as
        // presented.
        advance(1);
        ASSERT_EQ(host->presentedViewController(), stack);
        ASSERT_TRUE(player->webView());
        // The scripted engine commits and finishes a load when told to. With finish false the page
        // stays between the two, and the test calls finishLoad() itself.
        ASSERT_TRUE(engine().commit(*player->webView()));
        if (finish) finishLoad();
    }
    void finishLoad() {
        ASSERT_TRUE(engine().finish(*player->webView()));
        driver->runUntilIdle();
    }
    // Builds the navigation by hand and returns the player's decision. The address of the page
    // that asks is a parameter, because the policy depends on the source as well as the
    // destination. A link counts as a user's tap, any other kind does not.
    std::optional<NavigationPolicy> raiseInPlayer(const std::string& address, NavigationType kind,
                                                  const std::string& from) {
        platform::NavigationAction made;
        made.request = platform::URLRequest(*platform::URL::parse(address));
        made.kind = kind;
        made.target = NavigationTarget::MainFrame;
        made.source = platform::PageFrame::main(*platform::URL::parse(from));
        made.userGesture = kind == NavigationType::Link;
        return engine().raiseNavigation(*player->webView(), made);
    }
    // Needs a presented player: both the web view and its page are dereferenced unchecked.
    const platform::ScriptedWebEngine::Page& playerPage() { return *engine().page(*player->webView()); }
    void post(const char* name) {
        platform::NotificationCenter::defaultCenter().post(name, nullptr, platform::Value());
        driver->runUntilIdle();
    }
    // Names of the stored events once count of them are stored.
    std::vector<std::string> storedNames(int count) {
        std::vector<std::string> names;
        // An event without a name still takes a place in the list, as an empty string, so the
        // counts stay true.
        for (const auto& event : storedEvents(count)) names.push_back(event.name.value_or(""));
        return names;
    }
    bool storedAssetCompleted() {
        // Pending work is drained first, so that the fetch sees what it has written.
        drain();
        auto records = store->mainObjectContext()->fetch<zova::NUVLearnAssetUserData>(
            platform::Fetch<zova::NUVLearnAssetUserData>(zova::NUVLearnAssetUserData::assetIDKey == AssetID));
        // A failed fetch, a missing record and a flag that was never set all read as not
        // completed.
        return records && !records->empty() && records->front()->isCompleted().value_or(false);
    }
    static std::int64_t now() { return zova::NUVDateAdditions::currentGMTInMilliseconds(); }

    std::shared_ptr<platform::ViewController> host;
    std::shared_ptr<platform::NavigationController> stack;
    std::shared_ptr<NUVPDFPlayerViewController> player;
    platform::URL document;
};

TEST_F(PDFPlayerTest, APDFAssetCompletesAsSoonAsItsDocumentFinishesAndOnEveryFinish) {
    present(makeAsset("PDF"), nullptr, false);
    EXPECT_FALSE(storedAssetCompleted()) << "committed is not loaded";
    finishLoad();
    EXPECT_TRUE(storedAssetCompleted()) << "complete before any scroll";
    // The reload runs through a commit and a finish of its own, which gives the second completion
    // for the same asset.
    player->webView()->reload();
    driver->runUntilIdle();
    ASSERT_TRUE(engine().commit(*player->webView()));
    finishLoad();
    // The content view on appearing, then one completion per finish.
    auto names = storedNames(3);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ContentViewedEvent"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ContentCompletedEvent"), 2);
    for (const auto& event : storedEvents(3)) {
        // The content view is among the three events and is skipped; the IDs are checked on the
        // two completions.
        if (event.name != "ContentCompletedEvent") continue;
        EXPECT_EQ(event.attributes.find("assetID")->integerValue(), AssetID);
        EXPECT_EQ(event.attributes.find("principalAssetID")->integerValue(), PrincipalAssetID);
    }
}

TEST_F(PDFPlayerTest, OnlyALearnAssetOfThePDFKindCompletes) {
    struct Case {
        const char* what;
        bool learn, communication;
        const char* contentType;
    } cases[] = {
        {"a learn asset of another kind", true, false, "HTML"},
        {"a communication's document", false, true, "PDF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto learn = c.learn ? makeAsset(c.contentType) : nullptr;
        std::shared_ptr<zova::NUVCommunicationAssetUserData> message;
        if (c.communication) {
            message = store->mainObjectContext()->insert<zova::NUVCommunicationAssetUserData>();
            message->setAssetID(3006);
        }
        // The load is finished inside present(), so the check that follows is made after the
        // moment at which a PDF asset would complete.
        present(learn, message);
        EXPECT_FALSE(storedAssetCompleted());
        // Both ways end in a dismissal, so the next case presents over the host again.
        host->presentedViewController()->dismiss(false);
        advance(1);
    }
    // The one stored event is the learn asset's view: a communication records none.
    EXPECT_EQ(storedNames(1), std::vector<std::string>{"ContentViewedEvent"});
}

TEST_F(PDFPlayerTest, MailLinksLinksAndBridgeCallsEachTakeTheirRoad) {
    const std::string trusted = document.absoluteString();
    // The payload is encoded twice: "%257B" decodes to "%7B" and then to "{". Decoded in full it
    // is {"successCallback":"done"}, which is why the answer is a call of done.
    const std::string completedCall = "file:///zova/isAssetCompleted/%257B%2522successCallback%2522%253A%2522done%2522%257D";
    // One navigation with all it may cause: the policy, an address opened outside or given to the
    // browser handler, a script in the page, and a recorded stay. Empty fields are expectations
    // too.
    struct Case {
        const char* what;
        std::string address;
        NavigationType kind;
        std::string from;
        NavigationPolicy policy;
        std::vector<std::string> opened, browsed;
        std::optional<std::string> answer;  // the one script the page got back
        bool timeRecorded;
    } cases[] = {
        {"a mail link opens outside", "mailto:coach@zova.example?subject=Team", NavigationType::Link, trusted,
         NavigationPolicy::Cancel, {"mailto:coach@zova.example?subject=Team"}, {}, std::nullopt, false},
        {"a tapped web link goes to the browser handler", "https://coaching.zova.example/more", NavigationType::Link,
         trusted, NavigationPolicy::Cancel, {}, {"https://coaching.zova.example/more"}, std::nullopt, true},
        {"a bridge call from the document reaches the bridge", completedCall, NavigationType::Other, trusted,
         NavigationPolicy::Allow, {}, {}, "done(true);", false},
        {"a bridge call from an outside page is refused", completedCall, NavigationType::Other,
         "https://outside.example/page", NavigationPolicy::Cancel, {}, {}, std::nullopt, false},
        {"any other navigation loads", "https://coaching.zova.example/frame", NavigationType::Other, trusted,
         NavigationPolicy::Allow, {}, {}, std::nullopt, false},
    };
    // One player serves all the rows. Its load has finished, so the asset is complete and the
    // bridge answers done(true).
    present(makeAsset("PDF"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        browsed.clear();
        timeEvents.clear();
        auto before = playerPage().evaluations.size();
        platform::LogCapture log;
        // Five seconds on the clock are at least 5,000 ms of stay for the row that records time.
        // The bound is a lower one, since the view began before this row.
        advance(5);
        EXPECT_EQ(raiseInPlayer(c.address, c.kind, c.from), c.policy);
        driver->runUntilIdle();
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(browsed, c.browsed);
        std::vector<std::string> scripts;
        for (auto at = before; at < playerPage().evaluations.size(); ++at) scripts.push_back(playerPage().evaluations[at].script);
        EXPECT_EQ(scripts, c.answer ? std::vector<std::string>{*c.answer} : std::vector<std::string>{});
        // A cancelled navigation that went nowhere was refused, and here that is the outside
        // page's call. The mail and web links are cancelled as well, but they reached a handler.
        if (c.policy == NavigationPolicy::Cancel && c.opened.empty() && c.browsed.empty()) {
            EXPECT_EQ(log.countContaining("not a trusted page", "web"), 1u);
        }
        ASSERT_EQ(timeEvents.size(), c.timeRecorded ? 1u : 0u);
        if (c.timeRecorded) {
            EXPECT_EQ(timeEvents[0].assetID, AssetID);
            EXPECT_EQ(timeEvents[0].principalAssetID, PrincipalAssetID);
            EXPECT_GE(timeEvents[0].timeSpent, 5'000);
        }
        // The document stays on show; a browser over it goes again.
        EXPECT_EQ(host->presentedViewController(), stack);
        EXPECT_EQ(stack->topViewController(), player);
        // The tapped web link may leave a browser over the stack. It is closed here so that the
        // next row starts with the player uncovered.
        if (stack->presentedViewController()) {
            advance(1);
            stack->presentedViewController()->dismiss(false);
            advance(1);
        }
    }
    EXPECT_EQ(player->assetData()["assetID"].integerValue(), AssetID) << "the bridge's parameters: the asset's record";
}

TEST_F(PDFPlayerTest, DoneRecordsTheStayAndDismissesAndTheCloseIsPosted) {
    present(makeAsset("PDF"));
    int closes = 0;
    auto closed = platform::NotificationCenter::defaultCenter().observe(
        NUVPDFPlayerViewController::MediaPlayerDidCloseNotification, nullptr, nullptr,
        [&](const platform::Notification&) { ++closes; });
    advance(8);
    // Measured before the tap, so the recorded time can be a little longer but not shorter.
    const std::int64_t stay = now() - player->currentAssetViewStartTimestamp();
    ASSERT_TRUE(player->doneButton());
    ASSERT_TRUE(driver->tapBarItem(player->doneButton()->title()));
    advance(1);
    EXPECT_FALSE(host->presentedViewController());
    ASSERT_EQ(timeEvents.size(), 1u);
    // The tap itself takes a few frames of the clock.
    EXPECT_GE(timeEvents[0].timeSpent, stay);
    EXPECT_LT(timeEvents[0].timeSpent, stay + 500);
    EXPECT_EQ(closes, 1) << "posted after it disappeared";
    // Gone from the notification centre: the application's notices reach it no more.
    timeEvents.clear();
    post(zova::NUVFeedbackNotifications::FeedbackModalPresentedNotification);
    EXPECT_TRUE(timeEvents.empty());
}

TEST_F(PDFPlayerTest, TheFeedbackFormRecordsTheStayAndOnlyATabletStartsANewView) {
    struct Case {
        const char* what;
        bool tablet;
        bool newView;
    } cases[] = {
        {"a phone", false, false},
        {"a tablet", true, true},
    };
    // Counts the views over both devices: one on the phone, two on the tablet, three in all.
    int viewed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The profile is applied before the player is created, so the player meets its device from
        // the start.
        app->applyProfile(c.tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone());
        present(makeAsset("PDF"));
        ++viewed;
        const auto started = player->currentAssetViewStartTimestamp();
        timeEvents.clear();
        advance(3);
        post(zova::NUVFeedbackNotifications::FeedbackModalPresentedNotification);
        ASSERT_EQ(timeEvents.size(), 1u) << "the stay so far";
        // Exact, unlike the Done test: posting does not move the clock, while a tap does.
        EXPECT_EQ(timeEvents[0].timeSpent, now() - started);
        EXPECT_EQ(host->presentedViewController(), stack) << "the player stays open";
        advance(2);
        post(zova::NUVFeedbackNotifications::FeedbackModalDismissedNotification);
        if (c.newView) ++viewed;
        // On the phone the first start stands, so time spent in the form belongs to the same view.
        // On the tablet the view starts at the moment the form closes.
        EXPECT_EQ(player->currentAssetViewStartTimestamp(), c.newView ? now() : started);
        host->presentedViewController()->dismiss(false);
        advance(1);
    }
    // The two extra events are the completions, one for each player's finished load: three views
    // and two completions make five.
    auto names = storedNames(viewed + 2);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ContentViewedEvent"), viewed);
}

TEST_F(PDFPlayerTest, TheBackgroundParksTheStayAndTerminationRecordsIt) {
    present(makeAsset("PDF"));
    advance(4);
    // The four seconds plus whatever the clock ran during the presentation.
    const std::int64_t stay = now() - player->currentAssetViewStartTimestamp();
    post(platform::Application::WillResignActiveNotification);
    EXPECT_EQ(zova::NUVCommonContentUsage::totalSpentTimeOnContentForAsset(AssetID), stay) << "the partial time parked";
    EXPECT_TRUE(zova::NUVAppSession::sharedSession().enteredBackgroundViewingContent());
    EXPECT_TRUE(timeEvents.empty());
    advance(60);
    post(platform::Application::DidBecomeActiveNotification);
    EXPECT_EQ(player->currentAssetViewStartTimestamp(), now()) << "active again: a new start";
    // No time passes between becoming active and terminating, so the new view adds 0 ms and the
    // recorded time is the parked stay alone.
    post(platform::Application::WillTerminateNotification);
    ASSERT_EQ(timeEvents.size(), 1u);
    EXPECT_EQ(timeEvents[0].timeSpent, stay) << "the parked time, not the minute away";
}

// Feedback, resigning active and Done each record or park time for a learn asset. All three are
// tried here with the learn asset null.
TEST_F(PDFPlayerTest, ACommunicationRecordsNothingAndAnswersTheFolderOfAssetZero) {
    auto message = store->mainObjectContext()->insert<zova::NUVCommunicationAssetUserData>();
    message->setAssetID(3006);
    present(nullptr, message);
    advance(5);
    post(zova::NUVFeedbackNotifications::FeedbackModalPresentedNotification);
    post(platform::Application::WillResignActiveNotification);
    ASSERT_TRUE(driver->tapBarItem(player->doneButton()->title()));
    advance(1);
    EXPECT_TRUE(timeEvents.empty());
    // A missing folder path turns into "?", so it cannot match the player's path by both being
    // empty.
    EXPECT_EQ(player->assetPackagePath(), zova::NUVPersistentService::learnAssetPackageFolderPath(0).value_or("?"));
    EXPECT_TRUE(player->assetPackagePath().ends_with("/0/Package")) << player->assetPackagePath();
    // The two answers have different sources: the folder follows the learn asset, with 0 when
    // there is none, and the parameters follow the communication.
    EXPECT_EQ(player->assetData()["assetID"].integerValue(), 3006) << "its parameters are the communication's";
}

TEST_F(PDFPlayerTest, TheBarShowsTheTitleAndDone) {
    present(makeAsset("PDF"));
    EXPECT_EQ(player->navigationItem()->title(), std::optional<std::string>("Inventory Counts Simulation"));
    ASSERT_TRUE(player->doneButton());
    EXPECT_EQ(player->doneButton()->style(), platform::BarButtonItem::Style::Plain);
    // With a learn asset the folder carries its ID. The suffix checked next pins the number
    // itself, so the test does not rest on the helper alone.
    EXPECT_EQ(player->assetPackagePath(), zova::NUVPersistentService::learnAssetPackageFolderPath(AssetID).value_or("?"));
    EXPECT_TRUE(player->assetPackagePath().ends_with("/2008/Package")) << player->assetPackagePath();
    // One load in all: presenting the player requests the document once and nothing else.
    ASSERT_EQ(playerPage().loads.size(), 1u);
    EXPECT_EQ(playerPage().loads[0].request.url, document);
}

}  // namespace pdfplayertest
