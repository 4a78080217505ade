// The root controller's road at launch and after a sign-in, against the demo tenant and the real
// store: the launch sequence, the launch decision (interrupted sync, nobody stored, a valid stored
// sign-in, a new app version, stale credentials) and the login sync (no network, a critical
// failure, success).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/media/session/AudioSession.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/presentations/AlertDialogAction.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "RootTestSupport.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVSystem.hpp"
#include "Zova/kit/LoadingView.hpp"
#include "Zova/kit/NUVRemoteNotificationController.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/tasks/NUVInactiveLearners.hpp"

namespace shelltest {
namespace {

using groupstest::BackendReply;
using groupstest::DemoTenant;
using zova::NUVAppRootViewController;
using zova::NUVAppSession;

// The key is the prefix followed by the learner's number, so learner 2002 has its own entry beside
// every other learner's. The tests below take 0 to mean that no sign-in was recorded.
std::int64_t signInTime(std::int64_t learner) {
    return platform::UserDefaults::standard().integer(zova::NUVInactiveLearners::LastLoggedInKeyPrefix +
                                                      std::to_string(learner));
}

class LaunchTest : public RootTest {};

TEST_F(LaunchTest, ALaunchWithALinkAndAPushRunsTheSequenceAndKeepsTheLinkForLater) {
    forgetSession();
    // forgetSession leaves the stored sign-in in place: the next test gets its learner back after
    // calling it alone. The auth details have to go too before the launch finds nobody stored.
    zova::NUVLearnerDetails::secureResetAuthDetails();
    std::vector<std::string> posted;
    // The callback holds a reference to posted, which is declared first and so is destroyed after
    // the observation. The observer also has to exist before launch, or the later check for an
    // empty list would prove nothing.
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        zova::NUVAppDelegate::StartFetchingImagesNotification, nullptr, nullptr,
        [&](const platform::Notification& n) { posted.push_back(n.name); });
    platform::Dictionary payload{{"aps", platform::Dictionary{{"alert", "New content"}}}, {"type", 2}};
    bool answer = delegate->launch({.url = "zova://event/42", .remoteNotification = platform::Value(payload),
                                    .sourceApplication = "com.example.mail"});
    EXPECT_FALSE(answer) << "a launch for a link answers false from both callbacks";
    EXPECT_FALSE(delegate->applicationSupportsShakeToEdit);
    EXPECT_TRUE(platform::UserDefaults::standard().object(zova::NUVRemoteNotificationController::NotificationUserInfoKey))
        << "the payload waits for the main screen";
    EXPECT_EQ(platform::NavigationBar::appearanceTintColor(), zova::NUVColorAdditions::globalTintColor());
    EXPECT_EQ(platform::TabBar::appearanceTintColor(), zova::NUVColorAdditions::globalTintColor());
    EXPECT_TRUE(delegate->window()->isKeyWindow());
    EXPECT_EQ(delegate->window()->rootViewController(), root());
    // The cast turns the root into a pointer to its AppRootActions base, so both sides have the
    // same type. Equality means that the shared actions are the very controller the window shows,
    // not a second instance.
    EXPECT_EQ(zova::AppRootActions::shared(), std::static_pointer_cast<zova::AppRootActions>(root()));
    EXPECT_TRUE(zova::NUVCommon::zovaUniqueDeviceIndentifier());
    // launch answered false above, and launching still counts as finished: the answer speaks for
    // the link, not for the launch.
    EXPECT_TRUE(delegate->didFinishLaunching());
    // ASSERT rather than EXPECT, because the next two checks dereference the deferred link.
    ASSERT_TRUE(zova::NUVDeepLinkRouter::deferredURL());
    EXPECT_EQ(zova::NUVDeepLinkRouter::deferredURL()->url->absoluteString(), "zova://event/42");
    EXPECT_EQ(zova::NUVDeepLinkRouter::deferredURL()->sourceApplication, "com.example.mail");
    EXPECT_TRUE(posted.empty()) << "no learner: no image fetch";
    auto& audio = platform::AudioSession::shared();
    EXPECT_EQ(audio.category(), platform::AudioSession::Category::Playback);
    EXPECT_EQ(audio.categoryOptions(), platform::AudioSession::MixWithOthers);
    // processLogin(false) decided: nobody stored, so the prelogin texts and then the sign-in.
    EXPECT_TRUE(settle([&] { return position(log(), "GET /localizations/prelogin") >= 0; })) << joined(log());
}

// The counterpart of the case above: the stored sign-in stays, so the launch finds a learner and
// announces the image fetch.
TEST_F(LaunchTest, ALearnerWithAStoredSignInStartsTheImageFetchAtLaunch) {
    std::vector<std::string> posted;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        zova::NUVAppDelegate::StartFetchingImagesNotification, nullptr, nullptr,
        [&](const platform::Notification& n) { posted.push_back(n.name); });
    forgetSession();
    // Neither a link nor a push this time, and the answer is true.
    EXPECT_TRUE(delegate->launch());
    // Read straight after launch with no settling in between, so the notification has to be posted
    // before launch returns, and just once.
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_EQ(NUVAppSession::sharedSession().learnerID(), std::optional<std::int64_t>(learner_)) << "the stored sign-in restored";
}

// The launch decision --------------------------------------------------------------------------------

using DecisionTest = RootTest;

TEST_F(DecisionTest, AnInterruptedSyncLogsOutEvenWithAValidStoredSignIn) {
    forgetSession();
    NUVAppSession::sharedSession().setSyncing(true);
    // Guards the premise. With an expired token the logout could come from the credentials instead
    // of the sync flag, and the test would pass for the wrong reason.
    ASSERT_TRUE(zova::NUVLearnerDetails::isAuthTokenValid());
    shownRoot()->processLogin(false);
    // Checked without settling: the logout has to be under way when processLogin returns, not at
    // some later turn of the main queue.
    EXPECT_TRUE(root()->isPerformingLogout());
    EXPECT_TRUE(settle([&] { return !root()->isPerformingLogout() && signInScreenShown(); })) << presentedClass();
    // The logout has to clear the flag. If it stayed set, the next launch would take this same
    // branch and log out again.
    EXPECT_FALSE(NUVAppSession::sharedSession().isSyncing());
    EXPECT_FALSE(NUVAppSession::sharedSession().learnerID());
    // position gives -1 when no line matches, so this says that the assets were never asked for.
    EXPECT_EQ(position(log(), "GET /assets"), -1) << joined(log());
}

TEST_F(DecisionTest, NobodyStoredFetchesThePreloginTextsThenPresentsTheSignInScreen) {
    forgetSession();
    zova::NUVLearnerDetails::secureResetAuthDetails();
    shownRoot()->processLogin(false);
    // Stops the test on a timeout, because the lines below use the presented screen's pointer
    // without checking it.
    ASSERT_TRUE(settle([&] { return signInScreenShown(); })) << presentedClass() << "\n" << joined(log());
    auto signIn = root()->presentedViewController();
    EXPECT_EQ(signIn->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FullScreen);
    EXPECT_EQ(signIn->modalTransitionStyle(), platform::ViewController::ModalTransitionStyle::CoverVertical);
    // The log is copied once the screen is up, so a prelogin request found in it was sent by then.
    auto lines = log();
    EXPECT_GE(position(lines, "GET /localizations/prelogin"), 0) << joined(lines);
    EXPECT_FALSE(NUVAppSession::sharedSession().learnerID());
}

TEST_F(DecisionTest, AValidStoredSignInRestoresTheSessionAndShowsTheMainScreen) {
    forgetSession();
    shownRoot()->processLogin(false);
    // The learner is back as soon as processLogin returns; only the main screen has to be waited
    // for.
    EXPECT_EQ(NUVAppSession::sharedSession().learnerID(), std::optional<std::int64_t>(learner_));
    ASSERT_TRUE(settle([&] { return mainScreenShown(); })) << presentedClass();
    EXPECT_FALSE(NUVAppSession::sharedSession().isSyncing()) << "no sync on a quick launch";
    // A quick launch leaves the recorded time alone. loginSuccess, in contrast, writes it at once,
    // as the successful sync's test checks.
    EXPECT_EQ(signInTime(learner_), 0) << "no new sign-in recorded";
    EXPECT_TRUE(settle([&] { return !log().empty(); })) << "the app-launch group asks the back end";
}

TEST_F(DecisionTest, StaleStoredCredentialsEndInTheLocalLogout) {
    forgetSession();
    // The lifetime is in milliseconds and the clock moves in seconds, hence the division. The
    // extra 60 puts the clock a minute past the end: a lifetime of 3,600,000 would advance it by
    // 3600 + 60 = 3660 seconds.
    platform::Clock::shared().advance(zova::NUVLearnerDetails::AuthTokenLifetimeMilliseconds / 1000.0 + 60);
    ASSERT_FALSE(zova::NUVLearnerDetails::isAuthTokenValid());
    // This is more than a query. With expired credentials the question itself starts the local
    // logout, which the next line sees before anything has settled.
    EXPECT_TRUE(shownRoot()->isSignInRequired());
    EXPECT_TRUE(root()->isPerformingLogout());
    EXPECT_TRUE(settle([&] { return !root()->isPerformingLogout() && signInScreenShown(); })) << presentedClass();
}

TEST_F(DecisionTest, TheRunningVersionIsCachedBeforeAnythingAsynchronousEnds) {
    forgetSession();
    (void)platform::UserDefaults::standard().remove(NUVAppRootViewController::VersionCacheIdentifier);
    EXPECT_FALSE(shownRoot()->wasAppUpdatedJustNow()) << "a first launch is no update";
    root()->processLogin(false);
    // No settling comes before this read, so the version has to be written while processLogin is
    // still on the stack.
    EXPECT_EQ(NUVAppSession::sharedSession().cachedAppVersion(NUVAppRootViewController::VersionCacheIdentifier),
              zova::NUVSystem::sharedSystem().version());
    // The cached and the running version now match, so asking again finds no update.
    EXPECT_FALSE(root()->wasAppUpdatedJustNow());
}

// A new version: training off, the first eleven entities of the clearing list gone (the twelfth,
// the spotlights, kept), then a full sync or a quick launch by "SYNC_ON_UPDATE".
TEST_F(DecisionTest, ANewVersionClearsTheStoreThenSyncsOrLaunchesQuickly) {
    // One launch with a given cached version and setting, and what has to follow from the two.
    struct Case {
        const char* name;
        // Empty means that the key is missing from the configuration, which is a different case
        // from a stored false.
        std::optional<platform::Value> syncOnUpdate;
        // Every row below fills this in, and the loop dereferences it without a check, so a new
        // row needs a value too.
        std::optional<std::string> cached;
        // Also stands for training mode being switched off, since both happen on the same branch.
        bool cleared;
        bool fullSync;
    };
    // With "0.0.1" cached each row is an update and clears the store, but only a setting of true
    // adds the full sync; false and a missing key both launch quickly. An empty cached version
    // counts as no version, so the last row clears nothing although its setting is true.
    for (const auto& c : std::vector<Case>{{"sync on update", platform::Value(true), "0.0.1", true, true},
                                           {"no sync on update", platform::Value(false), "0.0.1", true, false},
                                           {"no setting", std::nullopt, "0.0.1", true, false},
                                           {"empty cached version", platform::Value(true), "", false, false}}) {
        SCOPED_TRACE(c.name);
        forgetSession();
        const auto learner = learner_;
        (void)platform::UserDefaults::standard().remove(zova::NUVInactiveLearners::LastLoggedInKeyPrefix +
                                                        std::to_string(learner));
        // Training starts switched on, so finding it off later shows that the update branch ran.
        // The last row has to find it still on.
        NUVAppSession::sharedSession().setTrainingMode(true);
        ASSERT_TRUE(platform::UserDefaults::standard().set(NUVAppRootViewController::VersionCacheIdentifier, *c.cached));
        platform::Dictionary values;
        if (c.syncOnUpdate) values.set("SYNC_ON_UPDATE", *c.syncOnUpdate);
        configure(values);
        const auto& main = store_->mainObjectContext();
        // Two entities that the clearing removes and one that it keeps, inserted before the
        // decision so that there is something to lose.
        main->performAndWait([&] {
            ASSERT_TRUE(main->insertNewObject("NUVAchievementBadgeMetaData"));
            ASSERT_TRUE(main->insertNewObject("NUVTrainingEvent"));
            ASSERT_TRUE(main->insertNewObject("NUVSpotlight"));
        });
        // Runs on the context's own queue and waits for it, so it can be called between any two
        // steps of the test. A count that fails reads as 0.
        auto count = [&](const char* entity) {
            std::size_t n = 0;
            main->performAndWait([&] { n = main->count(platform::FetchRequest(entity)).value_or(0); });
            return n;
        };
        const std::size_t spotlights = count("NUVSpotlight");
        // Asked before processLogin, which caches the running version; afterwards the answer would
        // be false in every row.
        EXPECT_EQ(shownRoot()->wasAppUpdatedJustNow(), c.cleared);
        root()->processLogin(false);
        EXPECT_EQ(NUVAppSession::sharedSession().isTrainingMode(), !c.cleared);
        // A full sync brings badges and events back, so the clearing is seen before it.
        bool cleared = settle([&] { return count("NUVAchievementBadgeMetaData") == 0 && count("NUVTrainingEvent") == 0; },
                              c.cleared ? 10 : 1);
        // In the last row the wait is meant to run out: the counts stay above 0, so settle gives
        // false after 1 second instead of 10.
        EXPECT_EQ(cleared, c.cleared);
        ASSERT_TRUE(settle([&] { return mainScreenShown(); })) << presentedClass() << "\n" << joined(log());
        // Rows with a full sync are left out, because the sync can bring spotlights of its own and
        // change the count.
        if (c.cleared && !c.fullSync) {
            EXPECT_EQ(count("NUVSpotlight"), spotlights) << "beyond the first eleven";
        }
        EXPECT_EQ(signInTime(learner) != 0, c.fullSync) << "a full sync records the sign-in";
        // The next row uses the same session and store, so this row's requests have to end before
        // it begins.
        ASSERT_TRUE(settleUntilQuiet()) << "the groups of this case still run";
        // The row that clears nothing leaves training on in the shared session, so it is put back
        // by hand.
        NUVAppSession::sharedSession().setTrainingMode(false);
        root()->removeMainScreenWithCompletionBlock(nullptr);
        // A condition that is never true makes settle use up its whole time, here 0.3 seconds,
        // which lets the removal of the main screen finish.
        settle([] { return false; }, 0.3);
        clearLog();
    }
}

// The login sync --------------------------------------------------------------------------------------

using LoginSyncTest = RootTest;

TEST_F(LoginSyncTest, WithoutNetworkTheAppsOwnAlertShowsAndNothingSyncs) {
    shownRoot();
    auto& reachability = platform::NetworkReachabilityManager::sharedManager();
    // The forced status is lifted straight after the call, so the network has to be checked inside
    // loginSuccess itself and not by work it queues.
    reachability.setStatusForTesting(platform::NetworkReachabilityManager::Status::NotReachable);
    root()->loginSuccess();
    reachability.setStatusForTesting(std::nullopt);
    settle([] { return false; }, 0.5);
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), zova::NUVLocalization::shippedStringForKey("NUV.NETWORK.UNAVAILABLE"));
    EXPECT_FALSE(NUVAppSession::sharedSession().isSyncing());
    // The configuration comes before the assets in a sync that succeeds, so its absence shows that
    // the sync did not even begin.
    EXPECT_EQ(position(log(), "GET /configuration"), -1) << joined(log());
}

TEST_F(LoginSyncTest, ACriticalFailureShowsTheFailureAlertAndKeepsSyncingUntilItsLogout) {
    // Fails the request that precedes the assets, so the sync ends before it asks for any content.
    backend().setReply("GET", std::string(DemoTenant::BasePath) + "/configuration", BackendReply::json("{}", 500));
    shownRoot()->loginSuccess();
    ASSERT_TRUE(settle([&] { return shownAlert() != nullptr; })) << joined(log());
    auto alert = shownAlert();
    EXPECT_EQ(alert->alertTitle(), zova::NUVLocalization::shippedStringForKey("NUV.SIGNIN.FAILED.ERROR"));
    EXPECT_EQ(alert->message(), zova::NUVLocalization::shippedStringForKey("NUV.SIGNIN.FAILED.ERROR.DESCRIPTION"));
    // The flag stays set under the alert. A launch at this point would therefore find an
    // interrupted sync and log out.
    EXPECT_TRUE(NUVAppSession::sharedSession().isSyncing());
    EXPECT_EQ(position(log(), "GET /assets"), -1) << joined(log());
    EXPECT_FALSE(mainScreenShown());
    ASSERT_EQ(alert->actions().size(), 1u);
    // The button is tapped only after the alert has finished appearing.
    ASSERT_TRUE(settle([&] { return !alert->isBeingPresented(); }, 5));
    platform::TestDriver driver(delegate);
    ASSERT_TRUE(driver.tapAlertAction(alert->actions().front()->title())) << driver.lastFailure();
    EXPECT_TRUE(settle([&] { return !NUVAppSession::sharedSession().isSyncing() && !root()->isPerformingLogout(); }));
    EXPECT_FALSE(NUVAppSession::sharedSession().learnerID());
}

TEST_F(LoginSyncTest, ASuccessfulSyncFillsTheStoreGroupByGroupThenShowsTheMainScreen) {
    const auto learner = *NUVAppSession::sharedSession().learnerID();
    shownRoot()->loginSuccess();
    // This and the next check come before the first settle: both the flag and the sign-in time are
    // written inside loginSuccess.
    EXPECT_TRUE(NUVAppSession::sharedSession().isSyncing());
    EXPECT_NE(signInTime(learner), 0);
    // The result is not used. If the time runs out, the two checks that follow tell whether the
    // view or its text is missing.
    settle([&] { return root()->loadingView && root()->loadingView->text(); }, 2);
    ASSERT_TRUE(root()->loadingView);
    EXPECT_EQ(root()->loadingView->text(),
              zova::NUVLocalization::sharedLocalizer().localizedValueForKey("NUV.LEARNER.CONTENT.DOWNLOADING.MESSAGE.TITILE"));
    // Waiting for the main screen alone would not ensure that the feedback line is in the log, and
    // its position is compared below.
    ASSERT_TRUE(settle([&] { return mainScreenShown() && position(log(), "slot feedbackCategories") >= 0; }))
        << joined(log());
    EXPECT_FALSE(NUVAppSession::sharedSession().isSyncing());
    auto lines = log();
    // Positions in one copy of the log stand for time. Configuration at 0, assets at 5 and
    // feedback at 9 would pass. A missing line gives -1, so the check for at least 0 keeps an
    // absent configuration from counting as the earliest.
    long configuration = position(lines, "GET /configuration");
    long assets = position(lines, "GET /assets");
    long feedback = position(lines, "slot feedbackCategories");
    EXPECT_GE(configuration, 0) << joined(lines);
    EXPECT_GT(assets, configuration) << joined(lines);
    EXPECT_GT(feedback, assets) << joined(lines);
    // These only have to be present; their order among themselves is left open.
    for (const char* required : {"GET /program/list", "GET /events/list", "GET /leaderboard/list", "slot devices"})
        EXPECT_GE(position(lines, required), 0) << required << "\n" << joined(lines);
    auto stored = zova::NUVLearnPersistentService::fetchAllAssetsForCurrentLearner();
    EXPECT_FALSE(stored.empty());

    // A second sync leaves the same records.
    root()->removeMainScreenWithCompletionBlock(nullptr);
    root()->loginSuccess();
    ASSERT_TRUE(settle([&] { return !NUVAppSession::sharedSession().isSyncing() && mainScreenShown(); }));
    // Equal sizes show that a repeated sync adds no duplicates: 3 assets after the first sync have
    // to be 3 after the second, not 6.
    EXPECT_EQ(zova::NUVLearnPersistentService::fetchAllAssetsForCurrentLearner().size(), stored.size());
}

// The app's wiring alone, against the demo tenant: every group's task reaches a service the tenant
// answers, and the store holds what they brought.
class LoginSyncAppTest : public RootTest {
protected:
    // The slots are chosen in the constructor, which gtest runs before SetUp.
    LoginSyncAppTest() : RootTest(AppSlots) {}
};

TEST_F(LoginSyncAppTest, TheAppsOwnServicesFillTheStore) {
    auto learner = NUVAppSession::sharedSession().learnerID();
    ASSERT_TRUE(learner);
    shownRoot()->loginSuccess();
    ASSERT_TRUE(settle([&] { return mainScreenShown() && !NUVAppSession::sharedSession().isSyncing(); }, 60));
    const auto& main = store_->mainObjectContext();
    // The spotlights are waited for, while the two counts after them are read once, so those
    // records have to be stored by then.
    EXPECT_TRUE(settle([&] { return main->count(platform::FetchRequest::of<zova::NUVSpotlight>()).value_or(0) > 0; }));
    EXPECT_GT(main->count(platform::FetchRequest::of<zova::NUVZovaPlusAsset>()).value_or(0), 0u);
    // Limited to the signed-in learner, so guided learning data stored for somebody else would not
    // satisfy the check.
    EXPECT_GT(main->count(platform::Fetch<zova::NUVGuidedLearningUserData>(
                              zova::NUVGuidedLearningUserData::learnerIDKey == *learner))
                  .value_or(0),
              0u);
}

}  // namespace
}  // namespace shelltest
