// Ending a session through the root controller, against the demo tenant and the real store: the
// full logout's order (goodbye metrics, the server's logout, the local logout), the local logout's
// clearing and its once-only rule, the 401 observer, the sign-in question and the cache clearing.

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "Platform/net/HTTPSessionManager.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "RootTestSupport.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVCache.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace shelltest {
namespace {

using zova::NUVAppRootViewController;
using zova::NUVAppSession;

// Watches a logout from two sides: the counter shows how many logouts really started, and the back
// end's recorded requests show what was sent and in which order.
class LogoutTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        observation_ = platform::NotificationCenter::defaultCenter().observe(
            zova::NUVAppDelegate::WillLogoutNotification, nullptr, nullptr,
            [this](const platform::Notification&) { ++willLogout_; });
    }
    // Where the first request of the method whose path ends with the text arrived, or -1.
    long request(const std::string& method, const std::string& pathEnd) {
        // Works on a copy, so the index belongs to one fixed list. Matching only the path's end
        // keeps the tenant's base path out of the tests.
        auto all = backend().requests();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].method == method && all[i].path.ends_with(pathEnd)) return static_cast<long>(i);
        return -1;
    }
    long count(const std::string& method, const std::string& pathEnd) {
        long n = 0;
        // The comparison is added as a number: 1 for a request that matches and 0 for any other.
        for (const auto& r : backend().requests()) n += r.method == method && r.path.ends_with(pathEnd);
        return n;
    }
    // Both halves are needed. A logout that does not present the sign-in screen keeps its flag
    // set, so it never counts as finished here.
    bool loggedOut() { return !root()->isPerformingLogout() && signInScreenShown(); }

    int willLogout_ = 0;
    // Declared after the counter and so destroyed before it, which matters because the callback
    // writes to the counter through this.
    platform::NotificationCenter::Observation observation_;
};

// The goodbye metrics go out first, then the server hears the logout, which the local logout's
// cancel-all must not swallow.
TEST_F(LogoutTest, TheFullLogoutSendsTheMetricsThenTellsTheServerThenLogsOutLocally) {
    shownRoot()->initTabs();
    root()->logout();
    // The server's logout is part of the wait, because its position in the list is compared below.
    ASSERT_TRUE(settle([&] { return loggedOut() && request("DELETE", "/authentication/authtoken") >= 0; }))
        << presentedClass() << " metrics " << request("POST", "/metrics");
    long metrics = request("POST", "/metrics");
    long goodbye = request("DELETE", "/authentication/authtoken");
    // Needed beside the next check: a metrics request that never came gives -1, which would pass
    // as earlier than the goodbye.
    EXPECT_GE(metrics, 0);
    EXPECT_LT(metrics, goodbye);
    // An earlier metrics upload would not do; the body has to name the logged-out event.
    EXPECT_NE(backend().requests()[metrics].body.find(
                  zova::NUVMetricsEvent::eventName(zova::NUVMetricsEvent::LoggedOutEvent).value_or("?")),
              std::string::npos)
        << backend().requests()[metrics].body;
    EXPECT_EQ(willLogout_, 1);
    EXPECT_FALSE(NUVAppSession::sharedSession().learnerID());
    // The full logout ends by running the local one, and the server still hears of it only once.
    EXPECT_EQ(count("DELETE", "/authentication/authtoken"), 1);
}

TEST_F(LogoutTest, TheLocalLogoutClearsTheSessionOnceAndEndsOnTheSignInScreen) {
    shownRoot()->initTabs();
    // Makes sure there is an archive to lose, or finding it gone later would prove nothing.
    ASSERT_TRUE(zova::NUVLearnerDetailsPersistentService::learnerDetails());
    zova::NUVCache::sharedCache().setObject(std::string("kept"), "key", 0);
    NUVAppSession::sharedSession().setSyncing(true);
    root()->performLocalLogoutAndPresentSignInScreen(true);
    // A second 401 while the first logout runs changes nothing.
    root()->performLocalLogoutAndPresentSignInScreen(true);
    ASSERT_TRUE(settle([&] { return loggedOut(); })) << presentedClass();
    // Both calls would have posted the notification if both had run, so a count of 1 shows that
    // the second was turned away.
    EXPECT_EQ(willLogout_, 1);
    EXPECT_FALSE(zova::NUVLearnerDetailsPersistentService::learnerDetails()) << "the archive is gone";
    EXPECT_FALSE(zova::NUVCache::sharedCache().objectForKey("key", 0).has_value());
    EXPECT_FALSE(NUVAppSession::sharedSession().isSyncing());
    EXPECT_FALSE(NUVAppSession::sharedSession().learnerID());
    EXPECT_EQ(delegate->applicationIconBadgeNumber(), 0) << "-1 clears the badge";
    EXPECT_EQ(root()->presentedViewController()->modalPresentationStyle(),
              platform::ViewController::ModalPresentationStyle::FullScreen);
}

TEST_F(LogoutTest, WithoutPresentingTheFlagStaysAndTheSessionIsKept) {
    shownRoot();
    root()->performLocalLogoutAndPresentSignInScreen(false);
    settle([] { return false; }, 0.5);
    // Only the presenting form goes on to clear the flag. It stays set here, so the call with true
    // below finds a logout already running and returns without a second notification.
    EXPECT_TRUE(root()->isPerformingLogout());
    EXPECT_EQ(NUVAppSession::sharedSession().learnerID(), learner_);
    EXPECT_FALSE(signInScreenShown());
    root()->performLocalLogoutAndPresentSignInScreen(true);
    settle([] { return false; }, 0.5);
    EXPECT_EQ(willLogout_, 1) << "a later logout in the same process does nothing";
}

// The screens the tabs present go first, without animation; the sign-in follows after the last of
// them (two tabs that report the one presentation of the root's context do not wait for a second
// dismissal that never comes).
TEST_F(LogoutTest, OpenModalsAreDismissedFirstAndTheSignInFollowsOnce) {
    shownRoot()->initTabs();
    root()->configureNavigationForCurrentTraits();
    const auto tabs = root()->viewControllers();
    ASSERT_GE(tabs.size(), 2u);
    // Each tab presents a screen of its own, without animation, so the logout has two dismissals
    // to deal with before the sign-in screen can come.
    tabs[0]->present(std::make_shared<platform::ViewController>(), false);
    tabs[1]->present(std::make_shared<platform::ViewController>(), false);
    settle([&] { return tabs[0]->presentedViewController() && tabs[1]->presentedViewController(); }, 2);
    clearLog();
    root()->performLocalLogoutAndPresentSignInScreen(true);
    // This would time out if the logout waited for a dismissal that is never reported.
    ASSERT_TRUE(settle([&] { return loggedOut(); })) << presentedClass();
    EXPECT_FALSE(tabs[0]->presentedViewController());
    EXPECT_FALSE(tabs[1]->presentedViewController());
}

TEST_F(LogoutTest, AnAlreadyPresentedSignInScreenIsShownAgainNotPresentedTwice) {
    shownRoot()->initTabs();
    root()->presentLogInScreen();
    ASSERT_TRUE(settle([&] { return signInScreenShown(); })) << presentedClass();
    auto first = root()->presentedViewController();
    // Asks again through both entry points, since either could put a second screen on top of the
    // first.
    root()->presentLogInScreen();
    root()->presentSignInScreen();
    // A full second, so that a second presentation would have time to appear before the checks.
    settle([] { return false; }, 1);
    // The same pointer as before: the first screen was kept, not replaced by a new one of the same
    // class.
    EXPECT_EQ(root()->presentedViewController(), first);
    EXPECT_FALSE(first->presentedViewController()) << "no second sign-in screen on top";
}

// One finished network task as its notification describes it, together with the state of the
// session. The error and the status are set separately because the root has to look at both.
struct TaskEnding {
    const char* name;
    bool error;
    // Empty when the task ended without a response, and then the notification carries no response
    // key either.
    std::optional<int> status;
    bool signedIn;
    bool logsOut;
};

// Only the first row meets all three conditions: an error, status 401 and a learner signed in.
// Each other row breaks just one of them, so a failure names the condition that was ignored.
TEST_F(LogoutTest, OnlyAFailed401WithALearnerSignedInLogsOut) {
    shownRoot();
    for (const auto& c : std::vector<TaskEnding>{{"401", true, 401, true, true},
                                                 {"401 signed out", true, 401, false, false},
                                                 {"500", true, 500, true, false},
                                                 {"failure without response", true, std::nullopt, true, false},
                                                 {"401 without error", false, 401, true, false}}) {
        // Without the reset, the logout started by the first row would make every later row read
        // as logging out.
        root()->peformingLogout = false;
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = learner_;
        NUVAppSession::sharedSession().setLearnerDetails(c.signedIn ? details : nullptr);
        platform::Dictionary info;
        // Every failing row carries the same error code, so the status and the session are what
        // tell them apart.
        if (c.error) info.set(platform::HTTPSessionManager::TaskDidCompleteErrorKey, platform::Dictionary{{"code", -1011}});
        if (c.status)
            info.set(platform::HTTPSessionManager::TaskDidCompleteResponseKey,
                     platform::HTTPURLResponse(*platform::URL::parse("http://localhost/x"), *c.status, "HTTP/1.1", {}).toValue());
        platform::Notification notification;
        notification.name = platform::HTTPSessionManager::TaskDidCompleteNotification;
        notification.userInfo = platform::Value(info);
        // Called directly instead of through the notification center, so the flag can be read on
        // the very next line.
        root()->monitorNetworkTaskCompletions(notification);
        EXPECT_EQ(root()->isPerformingLogout(), c.logsOut) << c.name;
    }
    root()->peformingLogout = true;  // the queued logout's main-queue step runs with its flag
}

TEST_F(LogoutTest, TheSignInQuestionRestoresOrLogsOut) {
    // Three places can know the learner: the session, the stored token and the archived details.
    // The rows combine them and say whether a sign-in is needed and whether asking starts a
    // logout.
    struct Case {
        const char* name;
        bool sessionKept;
        bool authStored;
        bool detailsStored;
        bool required;
        bool logsOut;
    };
    shownRoot();
    // Both are read before the rows overwrite or delete them, so each row can store them again.
    auto auth = zova::NUVLearnerDetails::secureDecodeAuthDetails();
    auto details = zova::NUVLearnerDetailsPersistentService::learnerDetails();
    ASSERT_TRUE(auth && details);
    for (const auto& c : std::vector<Case>{{"signed in", true, true, true, false, false},
                                           {"nobody stored", false, false, true, true, false},
                                           {"valid stored sign-in", false, true, true, false, false},
                                           {"valid token without details", false, true, false, true, true}}) {
        root()->peformingLogout = false;
        // The archive is the signed-in learner's: written and removed while the session has them.
        NUVAppSession::sharedSession().initSession(details);
        if (c.detailsStored)
            zova::NUVLearnerDetailsPersistentService::saveLearnerDetails(*details, nullptr, nullptr);
        else
            zova::NUVLearnerDetailsPersistentService::deleteLearnerDetailsWithCompletionBlock(nullptr);
        // Set only after the archive has been written or removed, because that step needed the
        // learner in the session.
        NUVAppSession::sharedSession().initSession(c.sessionKept ? details : nullptr);
        // An empty value removes the stored token, which is how a row gets nobody stored.
        zova::NUVLearnerDetails::secureEncodeAuthDetails(c.authStored ? auth : std::nullopt);
        // With an empty session, a valid token and archived details the question restores the
        // learner and answers false. The same token without details cannot restore anyone, so it
        // answers true and starts the logout.
        EXPECT_EQ(root()->isSignInRequired(), c.required) << c.name;
        EXPECT_EQ(root()->isPerformingLogout(), c.logsOut) << c.name;
        // In the third row the session was empty before the question, so a learner found here was
        // put back by it.
        EXPECT_EQ(NUVAppSession::sharedSession().learnerID().has_value(), !c.required) << c.name;
    }
}

TEST_F(LogoutTest, OnlyTheFullClearingDeletesTheStoredEventsAndRecentViewAsChoices) {
    shownRoot();
    const auto& main = store_->mainObjectContext();
    auto count = [&](const char* entity) {
        std::size_t n = 0;
        main->performAndWait([&] { n = main->count(platform::FetchRequest(entity)).value_or(0); });
        return n;
    };
    // The full mode comes first and empties both kept entities. If nothing else adds any, the
    // staging round then counts 1 of each and the view-as round 2, because neither of these
    // deletes what it finds.
    for (auto mode : {zova::NUVClearCacheModeFull, zova::NUVClearCacheModeStaging, zova::NUVClearCacheModeViewAs}) {
        main->performAndWait([&] {
            for (const char* entity : {"NUVEventUserData", "NUVRecentViewAs", "NUVSpotlight", "NUVMonthlyStreak"})
                ASSERT_TRUE(main->insertNewObject(entity)) << entity;
        });
        // Counted after the insert, so objects that an earlier mode left behind are part of the
        // expected number.
        const std::size_t events = count("NUVEventUserData"), recents = count("NUVRecentViewAs");
        bool done = false;
        root()->clearLocalCacheWithMode(mode, [&] { done = true; });
        // The clearing reports its end through the completion block, and the counts mean nothing
        // before that.
        ASSERT_TRUE(settle([&] { return done; }, 10)) << int(mode);
        EXPECT_EQ(count("NUVSpotlight"), 0u) << int(mode);
        EXPECT_EQ(count("NUVMonthlyStreak"), 0u) << int(mode);
        const bool full = mode == zova::NUVClearCacheModeFull;
        EXPECT_EQ(count("NUVEventUserData"), full ? 0u : events) << int(mode);
        EXPECT_EQ(count("NUVRecentViewAs"), full ? 0u : recents) << int(mode);
    }
}

}  // namespace
}  // namespace shelltest
