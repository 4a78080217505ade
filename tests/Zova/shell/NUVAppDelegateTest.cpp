// The application delegate's own rules: which link a user activity stands for, when the router
// keeps a link for later, the push token and responses, background transfer events, the shake,
// the training-mode idle timer and the per-learner training time.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/services/NotificationResponse.hpp"
#include "Platform/services/UserActivity.hpp"
#include "Platform/ui/core/Event.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "ShellTestSupport.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/shell/NUVWindow.hpp"
#include "Zova/upload/data/UploadManager.hpp"

namespace shelltest {
namespace {

using zova::NUVAppDelegate;
using zova::NUVDeepLinkRouter;

// One activity and what is expected of it. The link is the one the delegate should derive, and it
// is empty in exactly the rows where continuing must answer false.
struct ActivityCase {
    const char* name;
    std::string type;
    platform::Dictionary userInfo;
    std::optional<std::string> webpage;
    bool continued;
    std::optional<std::string> link;
};

std::vector<ActivityCase> activityCases() {
    const std::string web = platform::UserActivity::BrowsingWebType;
    const std::string search = platform::UserActivity::SearchableItemActionType;
    return {
        {"app marker", web, {}, "https://learn.example.com/app/#/event/42", true, "zova://event/42"},
        {"registration marker", web, {}, "https://learn.example.com/app/registration/#/program/7", true, "zova://program/7"},
        {"home marker", web, {}, "https://learn.example.com/home/discover", true, "zova://discover"},
        {"last of several markers", web, {}, "https://a.example.com/home/x/home/resource/PN1", true, "zova://resource/PN1"},
        {"no marker", web, {}, "https://learn.example.com/about", true, "zova://https://learn.example.com/about"},
        {"web without page", web, {}, std::nullopt, false, std::nullopt},
        {"asset with id", NUVAppDelegate::AssetActivityType, {{"id", "zova://asset/part/PN9"}}, std::nullopt, true,
         "zova://asset/part/PN9"},
        {"communication with id", NUVAppDelegate::CommunicationActivityType, {{"id", "zova://communication/12"}},
         std::nullopt, true, "zova://communication/12"},
        {"asset without id", NUVAppDelegate::AssetActivityType, {{"identifier", "zova://asset/part/PN9"}}, std::nullopt,
         false, std::nullopt},
        {"communication without id", NUVAppDelegate::CommunicationActivityType, {}, std::nullopt, false, std::nullopt},
        {"searchable item", search, {{platform::UserActivity::SearchableItemIdentifierKey, "zova://asset/part/PN3"}},
         std::nullopt, true, "zova://asset/part/PN3"},
        {"searchable item without identifier", search, {{"id", "zova://asset/part/PN3"}}, std::nullopt, false, std::nullopt},
        {"unknown type", "com.example.other", {{"id", "zova://asset/part/PN9"}}, "https://x.example.com/home/a", false,
         std::nullopt},
    };
}

using UserActivityTest = DelegateTest;

// Before the launch has finished, a continued activity is a cold launch: the router keeps it even
// with a learner signed in.
TEST_F(UserActivityTest, EachKindOfActivityRoutesItsLinkOrAnswersFalse) {
    signIn();
    for (const auto& c : activityCases()) {
        // Emptied for each case, because a case without a link leaves the slot alone and would
        // otherwise find the previous case's link there.
        NUVDeepLinkRouter::deferredURL().reset();
        platform::UserActivity activity(c.type);
        activity.userInfo = c.userInfo;
        activity.webpageURL = c.webpage;
        // The derivation is checked by itself first and then through the delegate, so a failure
        // shows whether the link or its routing went wrong.
        EXPECT_EQ(NUVAppDelegate::linkForUserActivity(activity), c.link) << c.name;
        EXPECT_EQ(delegate->continueActivity(activity), c.continued) << c.name;
        EXPECT_EQ(deferredLink(), c.link) << c.name << ": routed as a cold launch, so kept";
    }
}

// One call to the router. The answer and the kept flag agree in every row: the router answers true
// when it has put the link away for later, and false both when there is no link and when it routes
// the link at once.
struct RouteCase {
    const char* name;
    std::optional<std::string> link;
    bool signedIn;
    bool coldLaunch;
    bool answer;
    bool kept;
};

// A missing link is refused even where the other conditions would keep one. Being signed out or
// starting up is each enough to keep a link, and a link without a host is kept as well. Only a
// signed-in learner in a running app gets past the slot.
TEST_F(UserActivityTest, TheRouterKeepsLinksWhileNobodyIsSignedInOrTheAppIsStarting) {
    for (const auto& c : std::vector<RouteCase>{
             {"no link", std::nullopt, false, true, false, false},
             {"signed out", "zova://event/12", false, false, true, true},
             {"signed out, no host", "zova:/event", false, false, true, true},
             {"cold launch", "zova://event/12", true, true, true, true},
             {"signed in, warm", "zova://event/12", true, false, false, false},
         }) {
        NUVDeepLinkRouter::deferredURL().reset();
        // Signed out before each case, since an earlier case may have signed a learner in.
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        if (c.signedIn) signIn();
        std::optional<platform::URL> url;
        if (c.link) url = platform::URL::parse(*c.link);
        EXPECT_EQ(NUVDeepLinkRouter::routeURL(url, delegate, std::nullopt, std::nullopt, c.coldLaunch), c.answer) << c.name;
        // The expected slot is the link itself or nothing, so a kept link also has to come back
        // unchanged.
        EXPECT_EQ(deferredLink(), c.kept ? c.link : std::nullopt) << c.name;
    }
}

// The slot holds a single link. A replay sends it through the router again under the conditions of
// that moment, so it may end up in the slot once more.
TEST_F(UserActivityTest, TheKeptLinkIsTheLatestAndItsReplayEmptiesTheSlot) {
    EXPECT_FALSE(NUVDeepLinkRouter::routeDeferredURL()) << "nothing kept";
    EXPECT_TRUE(NUVDeepLinkRouter::routeURL(platform::URL::parse("zova://event/1"), delegate, "mail", std::nullopt, true));
    EXPECT_TRUE(NUVDeepLinkRouter::routeURL(platform::URL::parse("zova://event/2"), delegate, std::nullopt, std::nullopt, true));
    EXPECT_EQ(deferredLink(), "zova://event/2") << "a newer link replaces the kept one";
    // Replayed while still signed out: kept again.
    EXPECT_TRUE(NUVDeepLinkRouter::routeDeferredURL());
    EXPECT_EQ(deferredLink(), "zova://event/2");
    // Replayed once a learner is in: routed (not as a cold launch) and gone.
    signIn();
    // False means that the link was not kept again. An empty slot gives the same answer two lines
    // down, so the slot is checked in between to tell that the link has gone.
    EXPECT_FALSE(NUVDeepLinkRouter::routeDeferredURL());
    EXPECT_FALSE(deferredLink());
    EXPECT_FALSE(NUVDeepLinkRouter::routeDeferredURL());
}

// The two links differ only in their scheme, so the scheme alone must decide whether the offer
// survives. The flag is set again for each link, because nothing here turns it back on.
TEST_F(UserActivityTest, OpenedPublicLinksSwitchTheDeleteOfferOff) {
    signIn();
    for (const auto& [link, offerAfter] : std::vector<std::pair<std::string, bool>>{
             {"zova://discover", true}, {"zovapublic://discover", false}}) {
        delegate->shouldShowDeleteEnterpriseAppView = true;
        EXPECT_FALSE(delegate->receiveURL(link)) << link << ": routed, not kept";
        EXPECT_EQ(delegate->shouldShowDeleteEnterpriseAppView, offerAfter) << link;
    }
}

using PushTest = DelegateTest;

// Each byte has to give two digits: 0x0a becomes "0A" and 0x00 becomes "00". Dropping a leading
// zero would shorten the five-byte token to fewer than ten characters.
TEST_F(PushTest, TheTokenIsStoredAsUpperCaseHex) {
    delegate->didRegisterForRemoteNotifications(platform::Data{0x0a, 0xff, 0x10, 0x00, 0xb7});
    EXPECT_EQ(zova::NUVRemoteNotificationController::sharedController().retrieveToken(), "0AFF1000B7");
}

// A default action (the learner opened the notification) is processed after the completion, on a
// later main turn; a custom action only completes.
TEST_F(PushTest, OnlyTheDefaultActionIsProcessedAndAlwaysAfterTheCompletion) {
    for (const auto& [action, processed] : std::vector<std::pair<std::string, bool>>{
             {platform::NotificationResponse::DefaultActionIdentifier, true}, {"com.example.reply", false}}) {
        (void)platform::UserDefaults::standard().remove(zova::NUVRemoteNotificationController::NotificationUserInfoKey);
        platform::NotificationResponse response;
        response.notification.request.content.userInfo = platform::Dictionary{{"type", 2}, {"aps", platform::Dictionary{}}};
        response.actionIdentifier = action;
        int completions = 0;
        // Starts as true, so the check below passes only if the completion ran and found nothing
        // saved yet.
        bool savedAtCompletion = true;
        delegate->didReceiveNotificationResponse(response, [&] {
            ++completions;
            savedAtCompletion =
                platform::UserDefaults::standard().object(zova::NUVRemoteNotificationController::NotificationUserInfoKey).has_value();
        });
        // Counted before the main queue is drained, which shows that the completion is called
        // directly and not on a later turn.
        EXPECT_EQ(completions, 1) << action;
        EXPECT_FALSE(savedAtCompletion) << action;
        // Runs the queued main work. Only now may the user info of a default action appear in the
        // defaults; for the custom action it must still be absent.
        drain();
        EXPECT_EQ(platform::UserDefaults::standard().object(zova::NUVRemoteNotificationController::NotificationUserInfoKey).has_value(),
                  processed)
            << action;
    }
    // A notification that arrives while the app is in front is shown with an alert and a sound but
    // leaves the badge alone. The optional shows whether the completion was called at all.
    std::optional<platform::NotificationOptions> shown;
    delegate->willPresentNotification({}, [&](platform::NotificationOptions options) { shown = options; });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->contains(platform::NotificationOptions::alert() | platform::NotificationOptions::sound()));
    EXPECT_FALSE(shown->contains(platform::NotificationOptions::badge()));
}

TEST_F(PushTest, BackgroundTransferEventsLeaveTheirCompletionWithTheUploadManager) {
    auto uploads = zova::UploadManager::shared();
    ASSERT_TRUE(uploads);
    // The upload manager is shared, so a handler left by another test would make the check after
    // delivery pass for nothing.
    uploads->setBackgroundCompletionHandler(nullptr);
    bool called = false;
    delegate->deliverBackgroundSessionEvents("any identifier", [&] { called = true; });
    EXPECT_TRUE(uploads->hasBackgroundCompletionHandler());
    EXPECT_FALSE(called) << "the upload manager calls it once its events are handled";
    // The stored handler refers to a local variable of this test, so it must be removed before the
    // test returns.
    uploads->setBackgroundCompletionHandler(nullptr);
}

TEST_F(PushTest, TheWindowAnnouncesAShakeAfterPassingItOn) {
    auto window = std::make_shared<zova::NUVWindow>(platform::Rect{0, 0, 320, 480});
    std::vector<const void*> shakes;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        zova::NUVWindow::DeviceDidShakeNotification, nullptr, nullptr,
        [&](const platform::Notification& notification) { shakes.push_back(notification.object); });
    // An ended motion of another kind comes first, so that announcing every motion would be
    // noticed.
    window->motionEnded(platform::EventSubtype::None, platform::Event{});
    EXPECT_TRUE(shakes.empty()) << "only a shake";
    window->motionEnded(platform::EventSubtype::MotionShake, platform::Event::shake(1));
    // Comparing the whole list checks two things at once: one shake gives one notification, and
    // its object is the window that was shaken.
    EXPECT_EQ(shakes, (std::vector<const void*>{window.get()}));
}

// Training mode ------------------------------------------------------------------------------------

class TrainingTest : public DelegateTest {
protected:
    // A learner is signed in for every training test, because the time is added to the signed-in
    // learner's total.
    void SetUp() override {
        DelegateTest::SetUp();
        signIn();
    }
    // Sends the delegate an event with a single touch in the given phase, stamped from the shared
    // clock, so that touches follow the time a test has advanced to.
    void touch(platform::TouchPhase phase) {
        auto touched = std::make_shared<platform::Touch>();
        touched->setPhase(phase, platform::Clock::shared().now().timeIntervalSince1970);
        platform::Event event;
        event.allTouches = {touched};
        delegate->sendEvent(event);
    }
    static void training(bool on) { zova::NUVAppSession::sharedSession().setTrainingMode(on); }
    static std::optional<std::int64_t> start() { return zova::NUVAppSession::sharedSession().trainingStartTimestamp(); }
    // A learner's total is stored in milliseconds, under the learner's number in decimal as the
    // whole key. A learner with no entry reads as 0.
    static std::int64_t total(std::int64_t learner = LearnerID) {
        return platform::UserDefaults::standard().integer(std::to_string(learner));
    }
    // Measured against the shared clock and not real time, so exact values can be expected. The
    // timer must exist when this is called.
    double secondsToFire() const {
        return delegate->trainingModeIdleTimer()->fireDate().timeIntervalSince(platform::Clock::shared().now());
    }
};

TEST_F(TrainingTest, OnlyBeganAndEndedTouchesInTrainingModeStartThePeriodAndTheTimer) {
    struct Case {
        platform::TouchPhase phase;
        bool counts;
    };
    training(true);
    for (Case c : {Case{platform::TouchPhase::Moved, false}, Case{platform::TouchPhase::Stationary, false},
                   Case{platform::TouchPhase::Cancelled, false}, Case{platform::TouchPhase::Began, true},
                   Case{platform::TouchPhase::Ended, true}}) {
        // Each phase starts without a start time and with a timer that has already been
        // invalidated, so whatever is found afterwards was caused by the touch.
        zova::NUVAppSession::sharedSession().setTrainingStartTimestamp(std::nullopt);
        if (auto timer = delegate->trainingModeIdleTimer()) timer->invalidate();
        delegate->resetIdleTimer();  // leaves a timer only in training mode
        // Kept to tell a new timer from the old one. After a phase that does not count, the
        // delegate may still hold this invalid timer, so checking for a timer alone would not be
        // enough.
        auto before = delegate->trainingModeIdleTimer();
        before->invalidate();
        touch(c.phase);
        EXPECT_EQ(start().has_value(), c.counts) << int(c.phase);
        auto after = delegate->trainingModeIdleTimer();
        EXPECT_EQ(after && after != before && after->isValid(), c.counts) << int(c.phase);
    }
    // Outside training mode a qualifying touch cancels the timer and starts nothing.
    ASSERT_TRUE(delegate->trainingModeIdleTimer());
    // The last phase in the loop left a valid timer. It is held here so that its state can be
    // checked after the delegate has dropped it.
    auto running = delegate->trainingModeIdleTimer();
    training(false);
    zova::NUVAppSession::sharedSession().setTrainingStartTimestamp(std::nullopt);
    touch(platform::TouchPhase::Began);
    EXPECT_FALSE(delegate->trainingModeIdleTimer());
    EXPECT_FALSE(running->isValid());
    EXPECT_FALSE(start());
}

// Without a configured value the period is 300 seconds, and a positive value is taken as seconds.
// Zero and negative values switch the idle timer off; they do not fall back to the default.
TEST_F(TrainingTest, TheIdlePeriodComesFromTheConfiguration) {
    struct Case {
        std::optional<platform::Value> interval;
        std::optional<double> seconds;
    };
    training(true);
    for (const auto& c : std::vector<Case>{{std::nullopt, 300.0}, {platform::Value(45), 45.0},
                                           {platform::Value(0), std::nullopt}, {platform::Value(-5), std::nullopt}}) {
        platform::Dictionary values;
        if (c.interval) values.set(NUVAppDelegate::TrainingIdleIntervalKey, *c.interval);
        configure(values);
        // The old delegate's timer is stopped before the delegate is replaced, so it cannot fire
        // later and pause training on behalf of a delegate no longer in use.
        if (auto timer = delegate->trainingModeIdleTimer()) timer->invalidate();
        // A fresh delegate has no timer of its own yet.
        delegate = std::make_shared<NUVAppDelegate>();
        // The new delegate also has to become the shared application, so that code asking for the
        // shared one does not reach the old delegate.
        platform::Application::setShared(delegate);
        touch(platform::TouchPhase::Began);
        if (!c.seconds) {
            // The message prints the configured number, or -1 for a case without one, because the
            // cases have no names.
            EXPECT_FALSE(delegate->trainingModeIdleTimer()) << (c.interval ? c.interval->integerValue().value_or(99) : -1);
            continue;
        }
        ASSERT_TRUE(delegate->trainingModeIdleTimer());
        EXPECT_DOUBLE_EQ(secondsToFire(), *c.seconds);
    }
}

// Traced from the first touch at 0 seconds: the timer is due at 300. The touch at 0.5 leaves it,
// so 299.5 seconds remain. The touch at 100.5 comes more than a second after the last move and
// sets the timer to 400.5, which is 300 seconds away again.
TEST_F(TrainingTest, LaterTouchesMoveTheFireDateButNotTwiceInOneSecond) {
    training(true);
    touch(platform::TouchPhase::Began);
    auto first = delegate->trainingModeIdleTimer();
    ASSERT_TRUE(first);
    platform::Clock::shared().advance(0.5);
    touch(platform::TouchPhase::Ended);
    EXPECT_EQ(delegate->trainingModeIdleTimer(), first) << "moved less than a second ago: left";
    EXPECT_DOUBLE_EQ(secondsToFire(), 299.5);
    platform::Clock::shared().advance(100);
    touch(platform::TouchPhase::Began);
    EXPECT_DOUBLE_EQ(secondsToFire(), 300);
    // Moving the fire date puts a new timer in place of the old one, so the old one has to be
    // invalidated or training would still pause at 300 seconds.
    EXPECT_FALSE(first->isValid()) << "one idle timer at a time";
}

TEST_F(TrainingTest, TheIdleTimerPausesTrainingAndAddsThePeriodToTheLearnersTotal) {
    training(true);
    touch(platform::TouchPhase::Began);
    // The period starts at the moment of the touch, in milliseconds. The total checked below is
    // measured from this value.
    ASSERT_EQ(start(), zova::NUVDateAdditions::currentGMTInMilliseconds());
    // Advances by exactly the default idle period, so the timer is due, and draining lets it fire.
    platform::Clock::shared().advance(300);
    drain();
    EXPECT_FALSE(delegate->trainingModeIdleTimer());
    // The idle wait itself counts as training: the full 300 seconds are added, that is 300,000
    // milliseconds.
    EXPECT_EQ(total(), 300'000);
    EXPECT_FALSE(start());
    EXPECT_FALSE(zova::NUVAppSession::sharedSession().trainingStopTimestamp());
}

// A pause adds the time from the start to now, and only when that is positive. A missing start,
// one 5 seconds ahead or one equal to now adds nothing. The running total therefore goes 0, 0, 0,
// 90,000 and 91,500.
TEST_F(TrainingTest, APauseAddsOnlyAMeasuredPeriodAndAlwaysClearsBothTimestamps) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> startOffset;  // from now, milliseconds
        std::int64_t added;
    };
    auto& session = zova::NUVAppSession::sharedSession();
    std::int64_t expected = 0;
    for (const auto& c : std::vector<Case>{{"no start", std::nullopt, 0},
                                           {"start in the future", 5'000, 0},
                                           {"start now", 0, 0},
                                           {"measured", -90'000, 90'000},
                                           {"measured again", -1'500, 1'500}}) {
        auto now = zova::NUVDateAdditions::currentGMTInMilliseconds();
        session.setTrainingStartTimestamp(c.startOffset ? std::optional(now + *c.startOffset) : std::nullopt);
        // A stop time is set in advance to show that it gets cleared. It also shows that the
        // period ends now and not at this older stop: the measured case adds 90,000 and not
        // 89,999.
        session.setTrainingStopTimestamp(now - 1);
        delegate->pauseTrainingMode();
        expected += c.added;
        EXPECT_EQ(total(), expected) << c.name;
        EXPECT_FALSE(session.trainingStartTimestamp()) << c.name;
        EXPECT_FALSE(session.trainingStopTimestamp()) << c.name;
    }
    // Totals are per learner and outlive the process's defaults.
    platform::UserDefaults::standard().reload();
    // Read after the defaults were reloaded, so the sum must have been stored and not just held in
    // memory.
    EXPECT_EQ(total(), 91'500);
    // A second learner starts from zero, and the pause that follows must leave the first learner's
    // total as it was.
    signIn(7);
    session.setTrainingStartTimestamp(zova::NUVDateAdditions::currentGMTInMilliseconds() - 2'000);
    delegate->pauseTrainingMode();
    EXPECT_EQ(total(7), 2'000);
    EXPECT_EQ(total(), 91'500);
}

TEST_F(TrainingTest, BackgroundAndTerminatePauseTrainingOnlyForASignedInLearner) {
    training(true);
    auto& center = platform::NotificationCenter::defaultCenter();
    int logouts = 0;
    // Counts the logout notices. Terminating with a learner signed in posts one; the count must
    // not change once nobody is signed in.
    auto observation = center.observe(NUVAppDelegate::WillLogoutNotification, nullptr, nullptr,
                                      [&](const platform::Notification&) { ++logouts; });
    auto& session = zova::NUVAppSession::sharedSession();
    touch(platform::TouchPhase::Began);
    platform::Clock::shared().advance(10);
    delegate->didEnterBackground();
    // Ten seconds pass between the touch and entering the background, which gives 10,000
    // milliseconds.
    EXPECT_EQ(total(), 10'000);
    EXPECT_FALSE(delegate->trainingModeIdleTimer()) << "cancelled in the background";

    // Entering the background cleared the start time, so a new period is begun by hand. Its four
    // seconds bring the total from 10,000 to 14,000.
    session.setTrainingStartTimestamp(zova::NUVDateAdditions::currentGMTInMilliseconds());
    platform::Clock::shared().advance(4);
    delegate->willTerminate();
    EXPECT_EQ(logouts, 1);
    EXPECT_EQ(total(), 14'000);

    session.setLearnerDetails(nullptr);
    // A start one second back is a period that a pause would measure and clear. It is set after
    // signing out, so finding it still there at the end proves that neither call paused training.
    session.setTrainingStartTimestamp(zova::NUVDateAdditions::currentGMTInMilliseconds() - 1'000);
    delegate->willTerminate();
    delegate->didEnterBackground();
    EXPECT_EQ(logouts, 1) << "nobody signed in";
    EXPECT_TRUE(session.trainingStartTimestamp()) << "nothing paused";
}

}  // namespace
}  // namespace shelltest
