/*
 * Exercises the shared session object, which holds the signed-in learner's record, the view-as and
 * staging selections, training mode, the tracking session and a few flags. A learner's record is
 * put in with setLearnerDetails or initSession, changed through updateLearnerDetails and read back
 * as a snapshot. Training mode, the device consent, the user name and the cached app version go
 * through the user defaults, so the tests reload these to stand in for a restart. A change of
 * training mode calls a hook at once and queues a notification, which arrives only when the main
 * run loop is drained. Two tests run readers against writers on separate threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Platform/storage/FileManager.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "SessionTestSupport.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"

using zova::NUVAppSession;

namespace {

// The session is one object for the whole process, so whatever a test leaves in it would reach the
// next one. SetUp therefore resets the flags, and TearDown undoes what a test may have changed
// outside the session: the hook, the stored mode and the main bundle.
class NUVAppSessionTest : public sessiontest::SessionTest {
protected:
    // The state the session keeps beyond the records, fresh for each test; the user defaults are
    // read again from this test's container.
    void SetUp() override {
        // The base class goes first, because the reload on the next line has to read from the
        // container that belongs to this test.
        SessionTest::SetUp();
        platform::UserDefaults::standard().reload();
        // Clearing the ID does not leave the session without one: the next trackingSessionID()
        // call hands out a 36-character ID again.
        session().setTrackingSessionID(std::nullopt);
        session().setShouldShowAnswers(false);
        session().setUserLogOutInProgress(false);
        session().setIsFirstTimeLogin(false);
    }
    void TearDown() override {
        // A test's hook captures that test's local variables by reference, so it has to be gone
        // before a later test changes the mode.
        NUVAppSession::rootTrainingModeHook().reset();
        // Written straight to the defaults, because setTrainingMode queues an announcement when
        // the mode changes.
        ASSERT_TRUE(platform::UserDefaults::standard().set(NUVAppSession::TrainingModeKey, false));
        // Replaces the path set by useAppVersion, which names a folder inside this test's
        // container.
        platform::Bundle::setMainPath("");
        SessionTest::TearDown();
    }

    // A main bundle of the test's own whose information names the version (none: no version).
    void useAppVersion(std::optional<std::string> version) {
        // The folder is the same on each call, so a second call in one test overwrites the first
        // information file.
        std::string folder = container_.path() + "/Bundle";
        ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(folder, true));
        platform::Dictionary info{{"BundleName", "Zova Test"}};
        // Without a version the key is left out altogether instead of being written with an empty
        // value.
        if (version) info.set(platform::Bundle::ShortVersionStringKey, *version);
        ASSERT_TRUE(platform::PropertyList::writeFile(folder + "/" + platform::Bundle::InfoFileName, info,
                                                      platform::PropertyList::Format::XML));
        platform::Bundle::setMainPath(folder);
    }

    // The record comes with achievement details so that a test can see whether a later switch of
    // learner drops them.
    void signIn(std::int64_t learnerID) {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = learnerID;
        details->achievementDetails = std::make_shared<zova::NUVLearnerAchievementDetails>();
        session().setLearnerDetails(details);
    }
    static NUVAppSession& session() { return NUVAppSession::sharedSession(); }
    // The flag and the ID are independent: a selection can be on without a learner, or off while
    // still naming one, and the view-as test uses both.
    static std::shared_ptr<zova::NUVProfileViewAsSelection> viewAs(bool on, std::optional<std::int64_t> learnerID) {
        auto selection = std::make_shared<zova::NUVProfileViewAsSelection>();
        selection->viewAsOn = on;
        selection->learnerID = learnerID;
        return selection;
    }
};

TEST_F(NUVAppSessionTest, LearnerIDComesFromTheLearnerDetails) {
    EXPECT_EQ(&session(), &NUVAppSession::sharedSession());
    EXPECT_EQ(session().learnerID(), std::nullopt);
    // With nobody signed in the update returns false and must not run its callback, which fails
    // the test if it is entered.
    EXPECT_FALSE(session().updateLearnerDetails([](zova::NUVLearnerDetails&) { FAIL() << "nobody signed in"; }));

    auto details = std::make_shared<zova::NUVLearnerDetails>();
    details->learnerID = 1234;
    session().setLearnerDetails(details);
    EXPECT_EQ(session().learnerID(), 1234);

    // Held across the update: this object still says 1234 when the session already says 1235, so
    // an update has to work on a new record and not edit the one that readers hold.
    auto before = session().learnerDetails();
    EXPECT_TRUE(session().updateLearnerDetails([](zova::NUVLearnerDetails& d) { d.learnerID = 1235; }));
    EXPECT_EQ(session().learnerID(), 1235);
    EXPECT_EQ(before->learnerID, 1234);  // a reader's snapshot does not change under it
}

// Runs one session through a chain of selections, with learner 7 as the person really signed in.
// The learner ID goes 7, 42, 43, 43, 7, 7, while principalLearnerID holds 7 as long as another
// learner is being viewed and is empty otherwise.
TEST_F(NUVAppSessionTest, ViewAsSelectionSwitchesTheLearnerDetails) {
    signIn(7);
    // Holds a selection and the state expected after it. achievementsKept is false where the
    // switch must drop the achievement details of the learner shown before.
    struct Step {
        const char* name;
        std::shared_ptr<zova::NUVProfileViewAsSelection> selection;
        std::optional<std::int64_t> learnerID, principalLearnerID;
        bool viewAsMode, achievementsKept;
    };
    // The order of the rows matters, since each starts from the state the row above left: the
    // fourth expects 43 only because the third chose it. In the last row the mode goes on without
    // a learner, so the IDs stay as they were, yet the achievements are dropped.
    const Step steps[] = {
        {"off to off keeps everything", viewAs(false, 42), 7, std::nullopt, false, true},
        {"off to on", viewAs(true, 42), 42, 7, true, false},
        {"on to on with another learner", viewAs(true, 43), 43, 7, true, false},
        {"on to on without a learner changes nothing", viewAs(true, std::nullopt), 43, 7, true, true},
        {"on to none", nullptr, 7, std::nullopt, false, false},
        {"off to on without a learner", viewAs(true, std::nullopt), 7, std::nullopt, true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // An earlier step may have dropped the achievements, so they are put back before each
        // switch; otherwise achievementsKept would show nothing about the current step.
        ASSERT_TRUE(session().updateLearnerDetails([](zova::NUVLearnerDetails& d) {
            d.achievementDetails = std::make_shared<zova::NUVLearnerAchievementDetails>();
        }));
        session().setViewAsSelection(step.selection);
        // Fetched again after the switch, because a snapshot taken before it would still show the
        // old IDs.
        auto details = session().learnerDetails();
        EXPECT_EQ(details->learnerID, step.learnerID);
        EXPECT_EQ(details->principalLearnerID, step.principalLearnerID);
        EXPECT_EQ(session().isViewAsMode(), step.viewAsMode);
        // Staging is off throughout this test, so admin mode has to follow view-as alone, in the
        // member and in the static shortcut.
        EXPECT_EQ(session().isInAdminMode(), step.viewAsMode);
        EXPECT_EQ(NUVAppSession::sharedSessionIsInAdminMode(), step.viewAsMode);
        EXPECT_EQ(details->achievementDetails != nullptr, step.achievementsKept);
    }
}

// Admin mode is on when either staging or view-as is on. Here staging alone switches it on while
// isViewAsMode() stays false.
TEST_F(NUVAppSessionTest, StagingCountsAsAdminMode) {
    EXPECT_FALSE(session().isStagingOn());
    auto selection = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
    selection->setStagingON(true);
    session().setUserSelectedAudiences(selection);
    EXPECT_TRUE(session().isStagingOn());
    EXPECT_TRUE(session().isInAdminMode());
    EXPECT_TRUE(NUVAppSession::sharedSessionIsInAdminMode());
    EXPECT_FALSE(session().isViewAsMode());
    // Dropping the selection is enough to leave staging; its own flag is still on at this point.
    session().setUserSelectedAudiences(nullptr);
    EXPECT_FALSE(NUVAppSession::sharedSessionIsInAdminMode());
}

// Writers on two threads and readers on two more: a reader always sees a whole change.
TEST_F(NUVAppSessionTest, ReadersSeeWholeChangesWhileOthersWrite) {
    // A record must exist first: the updates return true only with somebody signed in, and the
    // readers use the snapshot without a null check.
    signIn(1);
    std::atomic<bool> stop = false;
    std::atomic<int> torn = 0;
    // Each update writes two linked pairs: the ID with the first name, and the number of locations
    // with the e-mail text. For base 1000 and i = 7 that is 1007 with "1007", and two locations
    // with "2". A reader that finds a pair that does not match has seen half a change.
    auto writer = [&](std::int64_t base) {
        for (std::int64_t i = 0; i < 300; ++i)
            EXPECT_TRUE(session().updateLearnerDetails([&](zova::NUVLearnerDetails& d) {
                d.learnerID = base + i;
                d.firstName = std::to_string(base + i);
                // Null entries are enough here, as the readers look only at the size of the list.
                d.locations.assign(static_cast<std::size_t>(i % 5), nullptr);
                d.email = std::to_string(i % 5);
            }));
    };
    auto reader = [&] {
        while (!stop) {
            // Both comparisons use one snapshot. Two separate calls could rightly return two
            // different changes and would count as torn without any fault in the session.
            auto d = session().learnerDetails();
            // signIn sets neither a first name nor an e-mail, so both are empty until the first
            // update has been stored.
            if (d->firstName && *d->firstName != std::to_string(*d->learnerID)) ++torn;
            if (d->email && *d->email != std::to_string(d->locations.size())) ++torn;
        }
    };
    // The readers start before the writers and are stopped only after both writers have been
    // joined, so that reads overlap with the writes.
    std::thread r1(reader), r2(reader);
    std::thread w1(writer, 1000), w2(writer, 100000);
    w1.join();
    w2.join();
    stop = true;
    r1.join();
    r2.join();
    EXPECT_EQ(torn, 0);
    // The final record is the last update, with i = 299, of whichever writer finished later: 1000
    // + 299 or 100000 + 299. Which one it is depends on the scheduling.
    EXPECT_TRUE(session().learnerID() == 1299 || session().learnerID() == 100299);
}

TEST_F(NUVAppSessionTest, TrainingModeIsKeptInTheUserDefaultsAndAnnouncedWhenItChanges) {
    // Declared before the observation and therefore destroyed after it, because the callback
    // writes into this list by reference.
    std::vector<platform::Value> announced;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        NUVAppSession::TrainingModeChangeNotification, nullptr, nullptr,
        [&](const platform::Notification& n) { announced.push_back(n.userInfo); });
    // Repeats until drainOnce returns false, so work that is queued while draining is run as well.
    auto drain = [] {
        while (platform::RunLoop::main().drainOnce()) {
        }
    };
    EXPECT_FALSE(session().isTrainingMode());
    std::string before = session().trackingSessionID();

    session().setTrainingMode(true);
    EXPECT_TRUE(session().isTrainingMode());
    EXPECT_TRUE(announced.empty());  // on the main queue, later
    drain();
    ASSERT_EQ(announced.size(), 1u);
    // The user info must equal this dictionary exactly, including the spelling of the key.
    EXPECT_EQ(announced[0], platform::Value(platform::Dictionary{{"isTraningMode", true}}));
    std::string during = session().trackingSessionID();
    EXPECT_NE(during, before);

    // The same mode again changes nothing.
    session().setTrainingMode(true);
    drain();
    EXPECT_EQ(announced.size(), 1u);
    EXPECT_EQ(session().trackingSessionID(), during);

    // A restart reads it back from the file.
    platform::UserDefaults::standard().reload();
    EXPECT_TRUE(session().isTrainingMode());
    EXPECT_EQ(platform::UserDefaults::standard().object(NUVAppSession::TrainingModeKey), platform::Value(true));
    // A value written from outside counts at once.
    ASSERT_TRUE(platform::UserDefaults::standard().set(NUVAppSession::TrainingModeKey, false));
    EXPECT_FALSE(session().isTrainingMode());
}

// The root controller hears a change before setTrainingMode returns: after the write, before the
// announcement (queued for later) and before the new tracking session.
TEST_F(NUVAppSessionTest, TheRootControllerHearsATrainingModeChangeAtOnce) {
    // A picture of the session taken inside the hook. Comparing it with the values from before the
    // call shows which steps of setTrainingMode had already happened.
    struct Heard {
        bool mode, storedMode;
        std::size_t announcedSoFar;
        std::string trackingSession;
    };
    std::vector<Heard> heard;
    std::size_t announced = 0;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        NUVAppSession::TrainingModeChangeNotification, nullptr, nullptr, [&](const platform::Notification&) { ++announced; });
    // The callback reads the session again, so setTrainingMode must not call the hook while
    // holding a non-recursive lock that these getters take.
    NUVAppSession::rootTrainingModeHook().install([&](bool mode) {
        heard.push_back({mode, session().isTrainingMode(), announced, session().trackingSessionID()});
    });
    auto drain = [] {
        while (platform::RunLoop::main().drainOnce()) {
        }
    };

    struct Step {
        const char* name;
        bool mode;
        bool heard;
    };
    // The rows build on each other, starting from off. Only the second and the fourth change the
    // mode, so only these two reach the hook, start a tracking session and queue an announcement.
    const Step steps[] = {
        {"off again", false, false}, {"on", true, true}, {"on again", true, false}, {"off", false, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        heard.clear();
        std::string before = session().trackingSessionID();
        std::size_t announcedBefore = announced;
        session().setTrainingMode(step.mode);
        // This has to be an ASSERT, because the checks below index heard[0].
        ASSERT_EQ(heard.size(), step.heard ? 1u : 0u);
        if (step.heard) {
            EXPECT_EQ(heard[0].mode, step.mode);
            EXPECT_EQ(heard[0].storedMode, step.mode);
            EXPECT_EQ(heard[0].announcedSoFar, announcedBefore);
            EXPECT_EQ(heard[0].trackingSession, before);
            EXPECT_NE(session().trackingSessionID(), before);
        } else {
            EXPECT_EQ(session().trackingSessionID(), before);
        }
        drain();
        EXPECT_EQ(announced, announcedBefore + (step.heard ? 1 : 0));
    }

    // The logout's clean-up switches the root controller's training presentation off too.
    session().setTrainingMode(true);
    // Forgets the call made by switching the mode on, so that the count below is for clearSession
    // alone.
    heard.clear();
    session().clearSession();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_FALSE(heard[0].mode);
    // Runs the announcements queued by the last two changes while the counter they increase still
    // exists.
    drain();
}

TEST_F(NUVAppSessionTest, DeviceRegistrationConsentIsKeptPerLearner) {
    auto& defaults = platform::UserDefaults::standard();
    // Nobody signed in: allowed, and an answer has nobody to be kept for.
    EXPECT_TRUE(session().didUserAllowDeviceRegistration());
    // The whole contents are compared, so a write under an unexpected key would show up too.
    platform::Dictionary before = defaults.dictionaryRepresentation();
    session().setUserAllowDeviceRegistration(false);
    EXPECT_EQ(defaults.dictionaryRepresentation(), before);
    EXPECT_TRUE(session().didUserAllowDeviceRegistration());

    struct Step {
        const char* name;
        std::int64_t learner;
        std::optional<bool> answer;
        bool allowed;
    };
    // Answers stay stored from row to row while the learner changes. The fourth row reads false
    // for learner 7 only because the second stored a refusal, and learner 8 in between still gets
    // the default, true.
    const Step steps[] = {
        {"a learner who never answered", 7, std::nullopt, true},
        {"refused", 7, false, false},
        {"another learner is not touched", 8, std::nullopt, true},
        {"the first learner's refusal stays", 7, std::nullopt, false},
        {"allowed again", 7, true, true},
        {"refused once more", 7, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        signIn(step.learner);
        // An answer is stored for the learner signed in at that moment, so signIn has to come
        // first.
        if (step.answer) session().setUserAllowDeviceRegistration(*step.answer);
        EXPECT_EQ(session().didUserAllowDeviceRegistration(), step.allowed);
    }
    // The answer survives a restart, under the learner's own key.
    defaults.reload();
    EXPECT_FALSE(session().didUserAllowDeviceRegistration());
    EXPECT_EQ(defaults.object("kUserDeviceRegistrationAllowedStatus-7"), platform::Value(false));
    // Learner 8 was only asked, never given an answer: reading the default must not write it.
    EXPECT_FALSE(defaults.object("kUserDeviceRegistrationAllowedStatus-8"));
    // A stored answer counts whatever form it was written in.
    ASSERT_TRUE(defaults.set("kUserDeviceRegistrationAllowedStatus-9", "NO"));
    signIn(9);
    EXPECT_FALSE(session().didUserAllowDeviceRegistration());
}

// cacheAppVersion copies the main bundle's version into the user defaults under the given key, and
// cachedAppVersion reads that copy. An app can thus compare the version it last cached, such as
// 4.2.1, with the one now running, 4.3.
TEST_F(NUVAppSessionTest, AppVersionsAreCachedUnderTheCallersKey) {
    auto& defaults = platform::UserDefaults::standard();
    const std::string key = "SkipLoginVersionCacheIdentifier";
    useAppVersion("4.2.1");
    // The bundle already has a version here, but reading does not fall back to it.
    EXPECT_FALSE(session().cachedAppVersion(key));

    platform::Dictionary before = defaults.dictionaryRepresentation();
    session().cacheAppVersion(std::nullopt);
    EXPECT_EQ(defaults.dictionaryRepresentation(), before);
    EXPECT_FALSE(session().cachedAppVersion(std::nullopt));

    session().cacheAppVersion(key);
    defaults.reload();
    EXPECT_EQ(session().cachedAppVersion(key), "4.2.1");
    EXPECT_FALSE(session().cachedAppVersion("AnotherKey"));

    // A newer app reads the old version until it caches its own.
    useAppVersion("4.3");
    EXPECT_EQ(session().cachedAppVersion(key), "4.2.1");
    session().cacheAppVersion(key);
    EXPECT_EQ(session().cachedAppVersion(key), "4.3");
    // An app without a version leaves no stale one behind.
    useAppVersion(std::nullopt);
    session().cacheAppVersion(key);
    EXPECT_FALSE(session().cachedAppVersion(key));
}

// Neither signing in nor clearing the session creates a program list: the result is a null
// pointer, which is not the same as an empty list.
TEST_F(NUVAppSessionTest, ProgramsStayAbsentAcrossASignIn) {
    auto details = std::make_shared<zova::NUVLearnerDetails>();
    details->learnerID = 12;
    session().initSession(details);
    EXPECT_EQ(session().userPrograms(), nullptr);
    session().clearSession();
    EXPECT_EQ(session().userPrograms(), nullptr);
}

TEST_F(NUVAppSessionTest, UserNameIsStoredOrRemoved) {
    EXPECT_FALSE(session().userName());
    session().setUserName("dana");
    platform::UserDefaults::standard().reload();
    EXPECT_EQ(session().userName(), "dana");
    session().setUserName(std::nullopt);
    platform::UserDefaults::standard().reload();
    EXPECT_FALSE(session().userName());
    // Removing the name takes the key away and does not store an empty value under it.
    EXPECT_FALSE(platform::UserDefaults::standard().object(NUVAppSession::UserNameKey));
}

TEST_F(NUVAppSessionTest, EachSessionHasOneTrackingSessionAndHidesTheAnswers) {
    std::string first = session().trackingSessionID();
    // 36 characters is the length of a UUID as text: 32 hexadecimal digits and four dashes. The
    // next check also fixes the digits as upper case.
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF-"), std::string::npos) << first;
    EXPECT_EQ(session().trackingSessionID(), first);

    session().setShouldShowAnswers(true);
    // Even without details initSession starts a new tracking session; only the reset of the
    // answers flag depends on having a record.
    session().initSession(nullptr);
    // Without details the answers stay as they were.
    EXPECT_TRUE(session().shouldShowAnswers());
    std::string signedOut = session().trackingSessionID();
    EXPECT_NE(signedOut, first);

    auto details = std::make_shared<zova::NUVLearnerDetails>();
    details->learnerID = 12;
    session().initSession(details);
    EXPECT_FALSE(session().shouldShowAnswers());
    EXPECT_EQ(session().learnerID(), 12);
    EXPECT_NE(session().trackingSessionID(), signedOut);
}

// The flags, the tracking session and training mode read on two threads while two others change
// them: every read is whole (run under the thread sanitizer as well).
TEST_F(NUVAppSessionTest, ReadersOfTheSessionStateWhileOthersChangeIt) {
    std::atomic<bool> stop = false;
    std::atomic<int> torn = 0;
    auto writer = [&](bool flip) {
        for (int i = 0; i < 200; ++i) {
            // Each change of mode is a write of the user defaults: a few of them.
            if (i % 20 == 0) session().setTrainingMode((i % 40 == 0) == flip);
            session().setShouldShowAnswers(i % 3 == 0);
            session().setUserLogOutInProgress(i % 5 == 0);
            // Clears the ID under the readers, which must still get a complete one.
            if (i % 7 == 0) session().setTrackingSessionID(std::nullopt);
        }
    };
    auto reader = [&] {
        while (!stop) {
            // A length other than 36 would mean that a reader saw the gap between clearing the ID
            // and creating the next. The results of the three calls below are not used; they are
            // there to overlap with the writers.
            if (session().trackingSessionID().size() != 36) ++torn;
            (void)session().isTrainingMode();
            (void)session().shouldShowAnswers();
            (void)session().isUserLogOutInProgress();
        }
    };
    std::thread r1(reader), r2(reader);
    std::thread w1(writer, false), w2(writer, true);
    w1.join();
    w2.join();
    stop = true;
    r1.join();
    r2.join();
    EXPECT_EQ(torn, 0);
    // Delivers the announcements queued by the mode changes now, so that they do not reach an
    // observer in a later test.
    while (platform::RunLoop::main().drainOnce()) {
    }
}

}  // namespace
