// The root controller while signed in: the auto-refresh timer and its comparison of refresh
// times, the launch group on returning to the foreground, and the update check's decisions with
// the screens they present, against the demo tenant with replies of the test's own.

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "RootTestSupport.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/signin/ui/ForceUpdateViewController.hpp"
#include "Zova/signin/ui/PortraitHostingController.hpp"
#include "Zova/signin/ui/StorvexForceUpdateView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Platform/storefront/StoreCatalogue.hpp"
#include "Platform/storefront/StoreProductViewController.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/tasks/NUVTaskQSKScheduler.hpp"
#include "tests/support/backend/UpdateCheckRoutes.hpp"

namespace shelltest {
namespace {

using zova::NUVAppRootViewController;
using zova::NUVAppSession;
using zova::NUVTaskQSKScheduler;
using zovatest::UpdateCheckRoutes;

// Both helpers read the log, so they answer for everything logged since the last clearLog(). A
// test that checks a second run must clear the log first, or the entries of the earlier run would
// count again.
class RootUpdateTest : public RootTest {
protected:
    // Built from the base fixture's backend() while the test object is constructed, so it is ready
    // before the test body sets its replies.
    UpdateCheckRoutes routes{backend()};

    // A slot counts as run when its "slot ..." entry is in the log; a negative position means that
    // no such entry was found.
    bool ranGroupSlot(const std::string& slot) { return position(log(), "slot " + slot) >= 0; }
    // The auto-update and launch groups both fetch the categories; only the launch group lists devices.
    bool autoUpdateRan() { return ranGroupSlot("categories"); }
    bool launchGroupRan() { return ranGroupSlot("devices"); }
};

// The auto-refresh timer -----------------------------------------------------------------------

using RefreshTimerTest = RootUpdateTest;

TEST_F(RefreshTimerTest, TheIntervalComesFromTheConfigurationAndOneTimerRunsAtATime) {
    struct Case {
        platform::Value configured;
        double interval;
    };
    // A value that is not a positive whole number would hammer the server: the default instead.
    const std::vector<Case> cases{{platform::Value(45), 45}, {platform::Value("soon"), 300}, {platform::Value(0), 300},
                                  {platform::Value(-5), 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::JSON::write(c.configured).value_or("?"));
        configure({{NUVAppRootViewController::AutoRefreshIntervalKey, c.configured}});
        root()->scheduleRefreshTimer();
        // Holding the timer here keeps it comparable after the property has moved on to its
        // successor.
        auto first = root()->autoRefreshTimer;
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->isValid());
        EXPECT_TRUE(first->repeats());
        EXPECT_DOUBLE_EQ(first->timeInterval(), c.interval);
        // Becoming active schedules again without looking at whether a timer already runs, so the
        // old one has to be invalidated or two would tick side by side.
        root()->applicationDidBecomeActive();
        EXPECT_FALSE(first->isValid()) << "the older timer goes when a new one is scheduled";
        ASSERT_TRUE(root()->autoRefreshTimer);
        EXPECT_NE(root()->autoRefreshTimer, first);
        // Entering the background stops the timer but leaves the property set. Whether
        // auto-refresh is running therefore has to be read from isValid(), not from the property
        // being non-null.
        root()->applicationDidEnterBackground();
        ASSERT_TRUE(root()->autoRefreshTimer) << "the property keeps the invalidated timer";
        EXPECT_FALSE(root()->autoRefreshTimer->isValid());
    }
}

TEST_F(RefreshTimerTest, TicksAskTheServerOnlyForASignedInLearnerOutsideTrainingAndAdminModes) {
    // With no time stored, an answer of 0 counts as no change, so the tick asks the server without
    // starting the group, which would replace the timer.
    routes.refreshTimes({0});
    configure({{NUVAppRootViewController::AutoRefreshIntervalKey, 10}});
    root()->scheduleRefreshTimer();
    // The limit of 12 is longer than the interval of 10, so the first tick falls inside the wait.
    ASSERT_TRUE(settle([&] { return routes.requestsTo(UpdateCheckRoutes::RefreshTimePath) >= 1; }, 12));

    // A timer left over from before training mode asks nothing on its ticks, and none is scheduled.
    NUVAppSession::sharedSession().setTrainingMode(true);
    auto leftOver = root()->autoRefreshTimer;
    clearLog();
    EXPECT_FALSE(settle([&] { return routes.requestsTo(UpdateCheckRoutes::RefreshTimePath) > 0; }, 3));
    EXPECT_TRUE(leftOver->isValid()) << "training mode leaves the timer";
    // Scheduling in training mode invalidates the old timer and also empties the property, unlike
    // entering the background, which keeps the invalidated timer there.
    root()->scheduleRefreshTimer();
    EXPECT_FALSE(root()->autoRefreshTimer);
    EXPECT_FALSE(leftOver->isValid());
    NUVAppSession::sharedSession().setTrainingMode(false);

    // Nobody signed in: the first tick invalidates the timer.
    root()->scheduleRefreshTimer();
    // Taken before the session goes, because the check below needs this very timer whatever
    // happens to the property.
    auto timer = root()->autoRefreshTimer;
    forgetSession();
    // clearLog() also restarts the request count, which is why 0 can be expected below although
    // the first part of the test made requests.
    clearLog();
    EXPECT_TRUE(settle([&] { return !timer->isValid(); }, 12));
    EXPECT_EQ(routes.requestsTo(UpdateCheckRoutes::RefreshTimePath), 0u);
}

// Each row stores a time or none, lets the server answer with another, and calls the tick's work
// directly. The stored time, the group's log entries and the identity of the timer then show which
// way the comparison went.
TEST_F(RefreshTimerTest, ADifferentServerTimeIsStoredThenRunsTheAutoUpdateGroup) {
    struct Case {
        // An empty value means the learner has no stored time yet, which differs from a stored 0.
        std::optional<std::int64_t> stored;
        std::int64_t answered;
        bool runs;
    };
    // The comparison is for difference, not for a later time: 9 stored and 5 answered runs the
    // group although 5 is smaller. With nothing stored, an answer of 5 runs it while 0 does not.
    const std::vector<Case> cases{{std::nullopt, 0, false}, {std::nullopt, 5, true}, {5, 5, false}, {9, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.stored ? std::to_string(*c.stored) : "none") + " / " + std::to_string(c.answered));
        // The time is kept per learner: the base key, a dash and the learner's number. One
        // learner's refresh therefore doesn't hide a change from another.
        const std::string key = std::string(NUVAppRootViewController::LastRefreshTimeStampKey) + "-" + std::to_string(learner_);
        // The row before may have stored a time, and a row with none stored would otherwise
        // compare against it.
        ASSERT_TRUE(platform::UserDefaults::standard().remove(key));
        if (c.stored) root()->updateLastRefreshTimeForCurrentLearner(*c.stored);
        // Reading the raw key back shows that the key built here is the one the controller writes.
        // If they differed, the removal above would miss the stored time unnoticed.
        ASSERT_EQ(platform::UserDefaults::standard().object(key).has_value(), c.stored.has_value()) << key;
        routes.refreshTimes({c.answered});
        root()->scheduleRefreshTimer();
        auto timer = root()->autoRefreshTimer;
        clearLog();
        root()->executeAutoRefreshTasks();
        ASSERT_TRUE(settle([&] { return routes.requestsTo(UpdateCheckRoutes::RefreshTimePath) == 1; }, 5));
        // The count only shows that the request went out. The comparison and the group come after
        // the reply, so the log is checked once everything has gone quiet.
        ASSERT_TRUE(settleUntilQuiet());
        EXPECT_EQ(autoUpdateRan(), c.runs) << joined(log());
        // A run leaves the answered time stored, so the row with 9 and 5 ends at 5. Without a run
        // nothing is written: the row with none stored and an answer of 0 still has none.
        EXPECT_EQ(root()->getLastRefreshTimestampForCurrentLearner(), c.runs ? std::optional<std::int64_t>(c.answered) : c.stored);
        // Only a run of the group replaces the timer. When the times agree, the same timer object
        // stays in the property and stays valid.
        if (c.runs) {
            EXPECT_FALSE(timer->isValid());
            ASSERT_TRUE(root()->autoRefreshTimer);
            EXPECT_NE(root()->autoRefreshTimer, timer) << "a fresh timer after the group";
            EXPECT_TRUE(root()->autoRefreshTimer->isValid());
        } else {
            EXPECT_EQ(root()->autoRefreshTimer, timer);
            EXPECT_TRUE(timer->isValid());
        }
    }
}

TEST_F(RefreshTimerTest, AFailedRequestOrASyncChangesNothingAndTheNextTickRunsTheGroup) {
    // The stored 5 is the reference for all three steps: it has to survive the failed request and
    // the sync, and only the last step may replace it.
    root()->updateLastRefreshTimeForCurrentLearner(5);
    routes.refreshTimeStatus(500);
    root()->executeAutoRefreshTasks();
    ASSERT_TRUE(settle([&] { return routes.requestsTo(UpdateCheckRoutes::RefreshTimePath) == 1; }, 5));
    ASSERT_TRUE(settleUntilQuiet());
    EXPECT_FALSE(autoUpdateRan());

    routes.refreshTimes({7});
    // A sync doesn't stop the question to the server, as the request count below shows; it stops
    // what would follow from the answer.
    NUVAppSession::sharedSession().setSyncing(true);
    clearLog();
    root()->executeAutoRefreshTasks();
    ASSERT_TRUE(settle([&] { return routes.requestsTo(UpdateCheckRoutes::RefreshTimePath) == 1; }, 5));
    ASSERT_TRUE(settleUntilQuiet());
    EXPECT_FALSE(autoUpdateRan());
    // If 7 were stored during the sync, the next tick would compare 7 with 7 and the group would
    // be skipped for good. Leaving 5 in place is what lets the next tick run it.
    EXPECT_EQ(root()->getLastRefreshTimestampForCurrentLearner(), std::optional<std::int64_t>(5)) << "not stored while syncing";

    NUVAppSession::sharedSession().setSyncing(false);
    clearLog();
    root()->executeAutoRefreshTasks();
    ASSERT_TRUE(settle([&] { return autoUpdateRan(); }, 10)) << joined(log());
    EXPECT_EQ(root()->getLastRefreshTimestampForCurrentLearner(), std::optional<std::int64_t>(7));
}

TEST_F(RefreshTimerTest, AFailingGroupIsNotRepeatedUntilTheTimeChangesButTheTimerComesBack) {
    // The failing slot still leaves its log entry, so autoUpdateRan() is true for a group that ran
    // and failed.
    standIns_->fail("categories", platform::Error("test", 1));
    // The replies are used in order, one for each request: 11 is new and runs the group, the
    // second 11 equals the stored time, and 12 differs again.
    routes.refreshTimes({11, 11, 12});
    root()->scheduleRefreshTimer();
    auto timer = root()->autoRefreshTimer;
    root()->executeAutoRefreshTasks();
    // Both conditions are needed: the log entry appears while the group is still running, and the
    // new timer only comes after it.
    ASSERT_TRUE(settle([&] { return autoUpdateRan() && root()->autoRefreshTimer != timer; }, 10)) << joined(log());
    EXPECT_TRUE(root()->autoRefreshTimer->isValid());
    // The time is stored even though the group failed. That is what keeps a lasting failure from
    // running the group again on each tick.
    EXPECT_EQ(root()->getLastRefreshTimestampForCurrentLearner(), std::optional<std::int64_t>(11));
    ASSERT_TRUE(settleUntilQuiet());

    clearLog();
    root()->executeAutoRefreshTasks();
    ASSERT_TRUE(settle([&] { return routes.requestsTo(UpdateCheckRoutes::RefreshTimePath) == 1; }, 5));
    ASSERT_TRUE(settleUntilQuiet());
    EXPECT_FALSE(autoUpdateRan()) << "the same time again";

    // No clearLog() is needed here: the check just above found no entry for the categories, so one
    // that appears now belongs to this run.
    root()->executeAutoRefreshTasks();
    EXPECT_TRUE(settle([&] { return autoUpdateRan(); }, 10)) << "the time changed";
}

// Back in the foreground ---------------------------------------------------------------------------

using ForegroundTest = RootUpdateTest;

// The clock is moved by hand to place the start of the group exactly, and then a second return to
// the foreground falls within the configured delay and must do nothing.
TEST_F(ForegroundTest, TheLaunchGroupRunsTwoSecondsLaterOnceWithinTheDelay) {
    configure({{NUVTaskQSKScheduler::LaunchTasksDelayTimeKey, 600}});
    int imageFetches = 0;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        zova::NUVLearnPersistentService::StartFetchingLearnAssetsImagesNotification, nullptr, nullptr,
        [&](const platform::Notification&) { ++imageFetches; });
    // The time of the last run is recorded per task and per learner. It has to be absent at the
    // start, because a recent one would hold back the first run as well.
    const std::string runKey = NUVTaskQSKScheduler::lastUpdateTaskTimeKey(NUVTaskQSKScheduler::LaunchUpdateTask, learner_);
    ASSERT_FALSE(platform::UserDefaults::standard().object(runKey));

    root()->applicationWillEnterForeground();
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.05);
    // This step and the 0.1 further down add up to the two seconds. The short turns of the run
    // loop give work that has come due a chance to run, so that a start too early would show.
    platform::Clock::shared().advance(1.9);
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.05);
    EXPECT_FALSE(root()->backgroundTasksRunning.load()) << "not before two seconds";
    EXPECT_EQ(imageFetches, 0);
    platform::Clock::shared().advance(0.1);
    (void)platform::RunLoop::main().runUntil([&] { return root()->backgroundTasksRunning.load(); }, 1);
    EXPECT_TRUE(root()->backgroundTasksRunning.load());
    EXPECT_GE(imageFetches, 1) << "posted before the group starts";
    // The flag has to fall as well as the devices slot appear, so that the group has ended before
    // its record is looked up.
    ASSERT_TRUE(settle([&] { return launchGroupRan() && !root()->backgroundTasksRunning.load(); })) << joined(log());
    EXPECT_TRUE(platform::UserDefaults::standard().object(runKey)) << "the run recorded for the learner";
    ASSERT_TRUE(settleUntilQuiet());

    clearLog();
    // clearLog() doesn't touch this counter, so the second return is measured against its present
    // value.
    const int fetchesBefore = imageFetches;
    root()->applicationWillEnterForeground();
    ASSERT_TRUE(settleUntilQuiet());
    EXPECT_FALSE(launchGroupRan()) << joined(log());
    EXPECT_EQ(imageFetches, fetchesBefore);
}

TEST_F(ForegroundTest, NothingRunsDuringALogoutWhileRunningOrSyncingOrWhenSignInIsRequired) {
    struct Case {
        const char* name;
        // The controller is passed in because two rows set its flags; the other two change the
        // session and ignore it.
        std::function<void(NUVAppRootViewController&)> arrange;
        std::function<void(NUVAppRootViewController&)> undo;
    };
    // The sign-in row has to stay last. Its undo does nothing, so a row after it would start
    // without a learner and could pass for that reason alone.
    const std::vector<Case> cases{
        {"logout", [](NUVAppRootViewController& root) { root.peformingLogout = true; },
         [](NUVAppRootViewController& root) { root.peformingLogout = false; }},
        {"running", [](NUVAppRootViewController& root) { root.backgroundTasksRunning = true; },
         [](NUVAppRootViewController& root) { root.backgroundTasksRunning = false; }},
        {"syncing", [](NUVAppRootViewController&) { NUVAppSession::sharedSession().setSyncing(true); },
         [](NUVAppRootViewController&) { NUVAppSession::sharedSession().setSyncing(false); }},
        {"sign-in required",
         [](NUVAppRootViewController&) {
             forgetSession();
             zova::NUVLearnerDetails::secureResetAuthDetails();
         },
         [](NUVAppRootViewController&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*root());
        // Cleared after the arrangement, so that nothing the arrangement itself logs is taken for
        // a launch group.
        clearLog();
        root()->applicationWillEnterForeground();
        ASSERT_TRUE(settleUntilQuiet());
        EXPECT_FALSE(launchGroupRan()) << joined(log());
        // Each obstacle is removed before the next row; a flag left standing would block the group
        // there and hide whether that row's own condition does.
        c.undo(*root());
    }
}

// The update check ---------------------------------------------------------------------------------

struct CheckAnswer {
    // A check ends in one of two ways, and each has its own counter, so a test can tell a decision
    // from a check that ended without one. The members are atomic so the callbacks may write them
    // from another thread than the waiting test's.
    std::atomic<int> calls{0};
    std::atomic<int> unanswered{0};
    // These stay false until the completion runs, so they say something only when calls is above
    // zero.
    std::atomic<bool> stop{false}, update{false}, mandatory{false};
};

class UpdateCheckTest : public RootUpdateTest {
protected:
    // The product the shown store screen's button asks the store's sheet for.
    std::optional<std::int64_t> productAskedBy(const std::shared_ptr<platform::ViewController>& shown) {
        platform::TestDriver driver(delegate);
        // The button is looked up by its localised text, so a change of wording doesn't break the
        // test.
        auto button = driver.findByLabel(zova::NUVLocalization::sharedLocalizer().localizedValueForKey(zova::StorvexForceUpdateView::ButtonKey));
        // An empty result means that no sheet was reached, which callers can tell from a product
        // identifier of 0.
        if (!button || !driver.tap(button)) return std::nullopt;
        driver.settle();
        auto sheet = std::dynamic_pointer_cast<platform::StoreProductViewController>(shown->presentedViewController());
        if (!sheet) return std::nullopt;
        auto asked = sheet->itemIdentifier();
        // The sheet is closed again so that only the store screen is left for the caller to
        // dismiss. The identifier was read before, while the sheet was still up.
        sheet->finish();
        driver.settle();
        return asked;
    }

    // Runs one check to its end and the main-queue work it queued.
    void check(CheckAnswer& answer) {
        // Both callbacks hold a reference to the caller's answer, so it has to outlive the check.
        root()->checkForUpdateWithCompletionBlock(
            [&answer](bool stop, bool update, bool mandatory) {
                answer.stop = stop;
                answer.update = update;
                answer.mandatory = mandatory;
                // The count rises last: whoever sees it above zero finds the three flags already
                // written.
                ++answer.calls;
            },
            [&answer] { ++answer.unanswered; });
        // A failed ASSERT leaves only this helper, not the test that called it, so callers still
        // check the counts themselves where they matter.
        ASSERT_TRUE(settle([&] { return answer.calls + answer.unanswered > 0; }, 10));
        (void)settle([] { return false; }, 1);
    }
    void dismissPresented() {
        auto presented = root()->presentedViewController();
        if (!presented) return;
        // The dismissal waits until the presentation has finished, and the helper returns only
        // when the root controller presents nothing, so the next check starts from a bare root.
        ASSERT_TRUE(settle([&] { return !presented->isBeingPresented(); }, 2));
        root()->dismiss(false);
        ASSERT_TRUE(settle([&] { return !root()->presentedViewController(); }, 2));
    }
};

TEST_F(UpdateCheckTest, TheDecisionTable) {
    struct Case {
        const char* name;
        std::function<void(UpdateCheckRoutes&)> reply;
        // Rows write true or false here, which become 1 and 0. The three flags are compared only
        // for 1; in the other rows they are mere fillers.
        int answered;  // 1: the completion runs, 0: the "ended without an answer" continuation, -1: either
        bool stop, update, mandatory;
        std::string presented;  // the screen over the root controller afterwards, "" for none
        // This is the required state of the screen, apart from the mandatory flag of the answer:
        // the row with a store page expects mandatory to be true but no required mark on its
        // screen.
        bool required = false;
        bool signedIn = true;
    };
    // Whether a screen appears and which one are separate matters. A required update shows the
    // plain screen when the store address is empty and the hosting screen when it is set, while a
    // store address without a required update shows nothing. A missing version stops and updates
    // like a required one but isn't mandatory.
    const std::vector<Case> cases{
        {"500", [](UpdateCheckRoutes& r) { r.configurationStatus(500); }, false, false, false, false, ""},
        {"dropped", [](UpdateCheckRoutes& r) { r.dropConfiguration(); }, false, false, false, false, ""},
        {"required", [](UpdateCheckRoutes& r) { r.configuration({{"UPDATE_REQUIRED", true}, {"STORVEX_URL", ""}}); },
         true, true, true, true, "ForceUpdateViewController", true},
        {"version missing", [](UpdateCheckRoutes& r) { r.versionMissing(); }, true, true, true, false,
         "ForceUpdateViewController"},
        {"required with a store page",
         [](UpdateCheckRoutes& r) { r.configuration({{"UPDATE_REQUIRED", true}, {"STORVEX_URL", "https://store.example/zova"}}); },
         true, true, true, true, "HostingScreen"},
        {"store values, not required",
         [](UpdateCheckRoutes& r) {
             r.configuration({{"UPDATE_REQUIRED", false}, {"STORVEX_URL", "https://store.example/zova"}, {"STORVEX_PRODUCT_ID", "42"}});
         },
         true, false, false, false, ""},
        {"nothing to do",
         [](UpdateCheckRoutes& r) { r.configuration({{"UPDATE_REQUIRED", false}, {"STORVEX_URL", ""}, {"STORVEX_PRODUCT_ID", ""}}); },
         true, false, false, false, ""},
        // Nobody signed in (the sign-in screen's own check): no session to end, so no logout that
        // would present the sign-in screen and check again without end.
        {"401", [](UpdateCheckRoutes& r) { r.configurationStatus(401, R"({"errorCode":"UNAUTHORIZED"})"); }, true, true,
         false, false, "", false, false},
        // Signed in, the failed request's own 401 ends the session and cancels the check's request.
        {"401 signed in", [](UpdateCheckRoutes& r) { r.configurationStatus(401, R"({"errorCode":"UNAUTHORIZED"})"); }, -1,
         true, false, false, "NUVLoginViewController"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows that end a session or start without one leave no learner behind, and the next row
        // needs one again.
        if (!NUVAppSession::sharedSession().learnerID()) {
            // The last row's logout ends first: it cancels what runs.
            ASSERT_TRUE(settle([&] { return !root()->isPerformingLogout(); }));
            ASSERT_TRUE(settleUntilQuiet());
            signIn();
        }
        shownRoot();
        dismissPresented();
        // Done only after the sign-in above and the cleaning up, just before the check, so that
        // the row runs without a learner.
        if (!c.signedIn) forgetSession();
        // The forced update screen shows once per stay in the foreground. Without this step the
        // "version missing" row would show nothing, because the "required" row has already used up
        // that one showing.
        root()->applicationDidEnterBackground();
        // With both editions on the device the delete screen would be due; the probes find neither.
        delegate->shouldShowDeleteEnterpriseAppView = true;
        c.reply(routes);
        CheckAnswer answer;
        check(answer);
        // The row with -1 skips the counts: the logout cancels the check's own request, and either
        // callback may come first.
        if (c.answered >= 0) {
            EXPECT_EQ(answer.calls.load(), c.answered);
            EXPECT_EQ(answer.unanswered.load(), 1 - c.answered);
        }
        if (c.answered == 1) {
            EXPECT_EQ(answer.stop.load(), c.stop);
            EXPECT_EQ(answer.update.load(), c.update);
            EXPECT_EQ(answer.mandatory.load(), c.mandatory);
        }
        if (!c.presented.empty())
            EXPECT_TRUE(settle([&] { return presentedClass() == c.presented; }, 5)) << presentedClass();
        else
            EXPECT_EQ(presentedClass(), "");
        if (c.presented == "NUVLoginViewController") {
            EXPECT_FALSE(NUVAppSession::sharedSession().learnerID());
        }
        // The sign-in screen is left out, since the full-screen style and the required mark are
        // expected of update screens only.
        if (auto presented = root()->presentedViewController(); presented && c.presented != "NUVLoginViewController") {
            EXPECT_EQ(presented->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FullScreen);
            bool required = presented->describeLine().find("required") != std::string::npos;
            // The forced update screen is asked directly; for other screens the word "required" in
            // the description line decides.
            if (auto force = std::dynamic_pointer_cast<zova::ForceUpdateViewController>(presented)) required = force->isRequired();
            EXPECT_EQ(required, c.required) << presented->describeLine();
        }
        EXPECT_FALSE(root()->presentedDeleteEnterpriseAppViewController()) << "the factory gives no delete screen";
        EXPECT_FALSE(root()->isPerformingLogout() && !c.signedIn) << "no logout without a learner";
    }
}

TEST_F(UpdateCheckTest, TheReplyIsSavedAndTheLoadedCopyClearedBeforeTheDecision) {
    configure({{NUVAppRootViewController::AutoRefreshIntervalKey, 300}});
    // This read makes sure the old 300 is loaded. Without it, the 42 below might come from a first
    // load and would prove nothing about the loaded copy being dropped.
    ASSERT_EQ(zova::NUVConfiguration::sharedConfiguration().valueForKey(NUVAppRootViewController::AutoRefreshIntervalKey)->integerValue(), 300);
    routes.configuration({{NUVAppRootViewController::AutoRefreshIntervalKey, 42}, {"UPDATE_REQUIRED", false}});
    CheckAnswer answer;
    check(answer);
    ASSERT_EQ(answer.calls.load(), 1);
    auto value = zova::NUVConfiguration::sharedConfiguration().valueForKey(NUVAppRootViewController::AutoRefreshIntervalKey);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->integerValue(), 42);
}

TEST_F(UpdateCheckTest, TheForcedUpdateScreenShowsOncePerStayInTheForeground) {
    shownRoot();
    // No store address is given, so the plain forced update screen is the one due.
    routes.configuration({{"UPDATE_REQUIRED", true}});
    CheckAnswer first;
    check(first);
    ASSERT_EQ(presentedClass(), "ForceUpdateViewController");
    dismissPresented();
    CheckAnswer second;
    check(second);
    // Only the screen is held back the second time; the completion still gets its answer, so the
    // caller isn't left waiting.
    EXPECT_EQ(second.calls.load(), 1);
    EXPECT_EQ(presentedClass(), "") << "already shown in this stay";
    root()->applicationDidEnterBackground();
    CheckAnswer third;
    check(third);
    EXPECT_EQ(presentedClass(), "ForceUpdateViewController") << "again after the background";
}

TEST_F(UpdateCheckTest, TheStoreUpdateScreenShowsOncePerProcessAndReadsTheProductIdentifier) {
    using platform::StoreCatalogue;
    std::vector<StoreCatalogue::Product> products;
    // Each identifier that the texts below can be read as gets a product that loads, including 0
    // and the negative one, so the sheet opens in every case and can report what it was asked for.
    for (std::int64_t id : {12, 42, 0, 2147483647, -7}) products.push_back({id, "Zova", StoreCatalogue::Answer::Loads});
    StoreCatalogue::setProducts(products);
    // The destructor empties the catalogue even when an ASSERT leaves the test early, so the
    // products don't leak into later tests.
    struct Emptied {
        ~Emptied() { StoreCatalogue::reset(); }
    } emptied;
    shownRoot();
    // The identifier is text and its leading digits count: "12abc" is read as 12.
    routes.configuration({{"UPDATE_REQUIRED", true}, {"STORVEX_URL", "https://store.example/zova"}, {"STORVEX_PRODUCT_ID", "12abc"}});
    CheckAnswer first;
    check(first);
    ASSERT_TRUE(std::dynamic_pointer_cast<zova::PortraitHostingController>(root()->presentedViewController())) << presentedClass();
    auto shown = root()->presentedViewController();
    EXPECT_EQ(shown, root()->presentedStorvexForceUpdateViewController());
    EXPECT_EQ(shown->modalTransitionStyle(), platform::ViewController::ModalTransitionStyle::CrossDissolve);
    EXPECT_EQ(productAskedBy(shown), 12);
    dismissPresented();
    // Going to the background brings the plain forced update screen back, but not this one: the
    // second check gives the same answer and shows nothing.
    root()->applicationDidEnterBackground();
    CheckAnswer second;
    check(second);
    EXPECT_TRUE(second.stop && second.update);
    EXPECT_EQ(presentedClass(), "") << "the same reply twice shows it once";

    struct Case {
        const char* text;
        std::int64_t read;
    };
    // Text without leading digits gives 0, a minus sign is kept, and 99999999999 is held at
    // 2147483647, the largest 32-bit signed value, instead of wrapping round.
    for (const Case& c : std::vector<Case>{{"42", 42}, {"abc", 0}, {"99999999999", 2147483647}, {"-7", -7}}) {
        SCOPED_TRACE(c.text);
        // Called directly, the method shows the screen each time; the limit of one showing doesn't
        // apply on this path, which lets one test go through all the texts.
        root()->showStorvexForceUpdateVC("https://store.example/zova", c.text);
        ASSERT_TRUE(settle([&] { return presentedClass() == "HostingScreen"; }, 2));
        EXPECT_EQ(productAskedBy(root()->presentedViewController()), c.read);
        dismissPresented();
    }
}

TEST_F(UpdateCheckTest, WithoutALearnerTheStoreUpdateComesOverTheSignInScreen) {
    forgetSession();
    zova::NUVLearnerDetails::secureResetAuthDetails();
    shownRoot();
    root()->showStorvexForceUpdateVC("https://store.example/zova", "42");
    ASSERT_TRUE(settle([&] { return signInScreenShown(); }, 5)) << presentedClass();
    ASSERT_TRUE(settle([&] {
        // The store screen is looked for one level further up: the root controller presents the
        // sign-in screen, and that one presents the store screen. Presenting both from the root
        // would not pass.
        auto over = root()->presentedViewController()->presentedViewController();
        return over && std::dynamic_pointer_cast<zova::PortraitHostingController>(over);
    }, 5));
}

TEST_F(UpdateCheckTest, AFirstLaunchWhoseConfigurationRequestFailsStillShowsTheSignInScreenOnce) {
    struct Case {
        const char* name;
        std::function<void(UpdateCheckRoutes&)> reply;
    };
    const std::vector<Case> cases{
        {"500", [](UpdateCheckRoutes& r) { r.configurationStatus(500); }},
        {"dropped", [](UpdateCheckRoutes& r) { r.dropConfiguration(); }},
        {"401", [](UpdateCheckRoutes& r) { r.configurationStatus(401, R"({"errorCode":"UNAUTHORIZED"})"); }},
    };
    // Once is enough for all rows, since none of them signs in.
    forgetSession();
    zova::NUVLearnerDetails::secureResetAuthDetails();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sign-in screen of the row before has to go first, or the wait below would succeed at
        // once without the new launch having shown anything.
        dismissPresented();
        c.reply(routes);
        clearLog();
        shownRoot()->processLogin(false);
        EXPECT_TRUE(settle([&] { return signInScreenShown(); })) << presentedClass() << "\n" << joined(log());
        // The requests are counted only after things go quiet, so that late repeats are included;
        // clearLog() above makes the count start anew for each row.
        ASSERT_TRUE(settleUntilQuiet());
        // The client sends a GET again once when its connection dropped; more would be a loop.
        EXPECT_LE(routes.requestsTo(UpdateCheckRoutes::ConfigurationPath), 2u) << joined(log());
    }
}

}  // namespace
}  // namespace shelltest
