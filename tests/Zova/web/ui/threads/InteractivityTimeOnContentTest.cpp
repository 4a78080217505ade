// Time on content in the interactivity player, read back from the metrics store: a player the app
// opened directly for a learn asset records content viewed on each appearance and the time spent
// at its close, when the app resigns (a pause, sent at the close), on termination after content
// was left in the background, and around the feedback screen; one opened from a page records none.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/foundation/NUVFeedbackNotifications.hpp"
#include "Zova/foundation/NUVCommonContentUsage.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityViewController.hpp"
#include "Zova/web/ui/WebScreensRegistration.hpp"
#include "tests/Zova/web/ui/CompletionAndFetchAssetTestSupport.hpp"

namespace interactivitytimetest {

using zova::NUVHTMLInteractivityViewController;

// The fixture shows the real player screen in an application, window and navigation controller of
// its own, with a test driver that moves time on. present() opens a player, post() sends it the
// app's notifications, and eventsOf() reads back what reached the metrics store. Expected times
// are in milliseconds and include the second that present() lets pass.
class InteractivityTimeOnContentTest : public webbridgetest::CompletionAndFetchAssetTest {
protected:
    void SetUp() override {
        CompletionAndFetchAssetTest::SetUp();
        // The hook carries content usage into the metrics store that the tests read. TearDown
        // resets it, since it would otherwise outlive the fixture.
        zova::NUVMetricsEvent::installContentUsageHook();
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        // Earlier screen registrations are dropped before the web screens are registered, because
        // present() gets its player from this registry.
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerWebScreens();
        std::string folder = platform::AppContainer::temporaryPath() + "/package";
        ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(folder, true));
        chapter = folder + "/chapter1.html";
        const std::string html = "<html><head></head></html>";
        ASSERT_TRUE(platform::writeFileAtomically(chapter, platform::Data(html.begin(), html.end())));
    }
    void TearDown() override {
        // The screens are released first and the driver then runs until idle, so that work they
        // left behind is done while the application and window still exist. The shared pointer to
        // the application is cleared before the last one held here.
        player.reset();
        navigation.reset();
        host.reset();
        driver->runUntilIdle();
        driver.reset();
        window.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        drain();
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::NUVCommonContentUsage::metricsEventHook().reset();
        // The flag lives in the shared session, so a test that leaves it set would change what
        // termination does in the next one.
        zova::NUVAppSession::sharedSession().setEnteredBackgroundViewingContent(false);
        CompletionAndFetchAssetTest::TearDown();
    }

    std::shared_ptr<learntest::NUVLearnAssetUserData> learnAsset(std::int64_t assetID) {
        auto record = main()->insert<learntest::NUVLearnAssetUserData>();
        auto asset = main()->insert<learntest::NUVLearnAssetMetaData>();
        asset->setAssetID(assetID);
        // The principal ID differs from the asset ID, 9041 for asset 41, so an event stored under
        // the wrong one would not be found by eventsOf().
        asset->setPrincipalAssetID(assetID + 9000);
        record->setAssetID(assetID);
        record->setLearnerID(LearnerA);
        record->setMetaData(asset);
        EXPECT_TRUE(main()->save());
        return record;
    }

    void present(std::int64_t assetID, bool launchedDirectly, bool withLearnAsset = true) {
        host = std::make_shared<platform::ViewController>();
        navigation = platform::NavigationController::withRoot(host);
        window->setRootViewController(navigation);
        driver->runUntilIdle();
        // The cast gives null if the registry returns another kind of controller. The assertion
        // then leaves only this helper, and the test itself goes on.
        player = std::dynamic_pointer_cast<NUVHTMLInteractivityViewController>(
            zova::NUVStoryboardAdditions::instantiateContentPlayersHTMLInteractivityVC());
        ASSERT_TRUE(player);
        player->setAssetID(assetID);
        if (withLearnAsset) player->setLearnAsset(learnAsset(assetID));
        player->setLaunchedDirectly(launchedDirectly);
        player->setContainingController(host);
        player->setChapterPaths({chapter});
        player->configureSupportedInterfaceOrientations();
        navigation->present(player, false);
        // The player is on screen for one second before present() returns, so each time measured
        // from its appearance starts at 1000 ms.
        driver->advance(1);
    }
    void post(const char* name) {
        platform::NotificationCenter::defaultCenter().post(name);
        driver->runUntilIdle();
    }
    // The events of an asset, in the order stored, as "name" or "name <time spent>".
    std::vector<std::string> eventsOf(std::int64_t assetID, int expectedTotal) {
        std::vector<std::string> found;
        // expectedTotal counts the events of all assets in the store, not just those of assetID;
        // the filter is applied afterwards.
        for (const auto& event : storedEvents(expectedTotal)) {
            if (event.attributes["assetID"] != platform::Value(assetID)) continue;
            std::string line = event.name.value_or("?");
            if (auto spent = event.attributes["timeSpent"].integerValue()) line += " " + std::to_string(*spent);
            found.push_back(line);
        }
        // Sorting makes the comparison independent of the order of storage, so expected lists must
        // be written in alphabetical order and cannot prove which event came first.
        std::sort(found.begin(), found.end());
        return found;
    }

    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
    std::string chapter;
    std::shared_ptr<platform::ViewController> host;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<NUVHTMLInteractivityViewController> player;
};

TEST_F(InteractivityTimeOnContentTest, ADirectlyOpenedPlayerRecordsViewingAndTheTimeSpentAtItsClose) {
    present(41, true);
    // Five seconds here and the one from present() make the 6000 ms expected after the close.
    driver->advance(5);
    player->dismiss();
    driver->advance(1);
    EXPECT_EQ(eventsOf(41, 2), (std::vector<std::string>{"ContentViewedEvent", "SpentTimeOnContentEvent 6000"}));
}

TEST_F(InteractivityTimeOnContentTest, APauseAddsUpAndTheFeedbackScreenEndsAndOnATabletRestartsTheViewing) {
    present(42, true);
    driver->advance(4);
    post(platform::Application::WillResignActiveNotification);
    EXPECT_TRUE(zova::NUVAppSession::sharedSession().enteredBackgroundViewingContent());
    // The total at the pause is 1 s and 4 s, so 5000 ms. If the time away counted, 105000 ms would
    // be expected below.
    driver->advance(100);  // away: not counted
    post(platform::Application::DidBecomeActiveNotification);
    driver->advance(3);
    post(zova::NUVFeedbackNotifications::FeedbackModalPresentedNotification);
    // The running total kept at the pause (shown 1 s, then 4 s) is what goes out.
    EXPECT_EQ(eventsOf(42, 2), (std::vector<std::string>{"ContentViewedEvent", "SpentTimeOnContentEvent 5000"}));

    // On a phone the feedback screen's dismissal restarts nothing; on a tablet the viewing starts again.
    post(zova::NUVFeedbackNotifications::FeedbackModalDismissedNotification);
    // The drain gives an event recorded by mistake time to reach the store; counting at once could
    // miss it.
    drain();
    EXPECT_EQ(storedCount(), 2);
    // The profile is switched while the same player is still shown, so the second dismissal
    // differs from the first in the device alone.
    app->applyProfile(platform::DeviceProfile::tablet());
    post(zova::NUVFeedbackNotifications::FeedbackModalDismissedNotification);
    EXPECT_EQ(eventsOf(42, 3), (std::vector<std::string>{"ContentViewedEvent", "ContentViewedEvent",
                                                           "SpentTimeOnContentEvent 5000"}));
}

TEST_F(InteractivityTimeOnContentTest, TerminationAfterContentWasLeftInTheBackgroundSendsTheTotal) {
    present(43, true);
    driver->advance(2);
    post(platform::Application::WillResignActiveNotification);
    // The app ends without becoming active again. The pause has only kept its 3000 ms, 1 s from
    // present() and 2 s here, and the single time event shows that the total goes out once.
    post(platform::Application::WillTerminateNotification);
    EXPECT_EQ(eventsOf(43, 2), (std::vector<std::string>{"ContentViewedEvent", "SpentTimeOnContentEvent 3000"}));
}

// Termination asks only whether content was left in the background and the player was opened
// directly: a player without its learn asset still sends the total kept for its asset.
TEST_F(InteractivityTimeOnContentTest, TerminationDoesNotAskForTheLearnAsset) {
    struct Case {
        const char* name;
        bool withLearnAsset;
        bool launchedDirectly;
        bool leftInBackground;
        std::vector<std::string> events;
    };
    // Each row gets an asset ID of its own, 61 to 64, so kept totals and events of one row cannot
    // be taken for those of another.
    std::int64_t assetID = 60;
    // The store is not emptied between rows, so the expected count grows to 2, 3, 4 and stays at 4
    // for the last row.
    int total = 0;  // events stored over all cases so far
    for (const Case& c : {Case{"learn asset, left in the background", true, true, true,
                               {"ContentViewedEvent", "SpentTimeOnContentEvent 2000"}},
                          Case{"no learn asset, left in the background", false, true, true, {"SpentTimeOnContentEvent 2000"}},
                          Case{"learn asset, never left", true, true, false, {"ContentViewedEvent"}},
                          Case{"no learn asset, opened from a page", false, false, true, {}}}) {
        SCOPED_TRACE(c.name);
        ++assetID;
        // The player is already on screen when the kept total is set to 2000. That 2000 is also
        // what is expected, so the second shown in present() must not be added to it.
        present(assetID, c.launchedDirectly, c.withLearnAsset);
        // The total an earlier pause kept for this asset.
        zova::NUVCommonContentUsage::saveTotalTimeOnAssetID(assetID, 2000);
        zova::NUVAppSession::sharedSession().setEnteredBackgroundViewingContent(c.leftInBackground);
        post(platform::Application::WillTerminateNotification);
        total += int(c.events.size());
        EXPECT_EQ(eventsOf(assetID, total), c.events);
        drain();
        EXPECT_EQ(storedCount(), total);
        navigation->dismiss(false);
        driver->advance(1);
        zova::NUVAppSession::sharedSession().setEnteredBackgroundViewingContent(false);
    }
}

TEST_F(InteractivityTimeOnContentTest, APlayerOpenedFromAPageRecordsNothing) {
    present(44, false);
    driver->advance(3);
    post(platform::Application::WillResignActiveNotification);
    post(platform::Application::DidBecomeActiveNotification);
    post(zova::NUVFeedbackNotifications::FeedbackModalPresentedNotification);
    // The flag is set by hand so that termination finds content left in the background. Only the
    // player's not having been opened directly is then left to keep the time from being sent.
    zova::NUVAppSession::sharedSession().setEnteredBackgroundViewingContent(true);
    post(platform::Application::WillTerminateNotification);
    player->dismiss();
    driver->advance(2);
    drain();
    EXPECT_EQ(storedCount(), 0);
    EXPECT_EQ(zova::NUVCommonContentUsage::totalSpentTimeOnContentForAsset(44), 0) << "no running total either";
}

}  // namespace interactivitytimetest
