#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "SessionTestSupport.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"

using zova::NUVAppSession;

namespace {

class NUVAppSessionTest : public sessiontest::SessionTest {
protected:
    // The state the session keeps beyond the records, fresh for each test; the user defaults are
    // read again from this test's container.
    void SetUp() override {
        SessionTest::SetUp();
        platform::UserDefaults::standard().reload();
        session().setTrackingSessionID(std::nullopt);
        session().setShouldShowAnswers(false);
        session().setUserLogOutInProgress(false);
        session().setIsFirstTimeLogin(false);
    }

    void signIn(std::int64_t learnerID) {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = learnerID;
        details->achievementDetails = std::make_shared<zova::NUVLearnerAchievementDetails>();
        session().setLearnerDetails(details);
    }
    static NUVAppSession& session() { return NUVAppSession::sharedSession(); }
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
    EXPECT_FALSE(session().updateLearnerDetails([](zova::NUVLearnerDetails&) { FAIL() << "nobody signed in"; }));

    auto details = std::make_shared<zova::NUVLearnerDetails>();
    details->learnerID = 1234;
    session().setLearnerDetails(details);
    EXPECT_EQ(session().learnerID(), 1234);

    auto before = session().learnerDetails();
    EXPECT_TRUE(session().updateLearnerDetails([](zova::NUVLearnerDetails& d) { d.learnerID = 1235; }));
    EXPECT_EQ(session().learnerID(), 1235);
    EXPECT_EQ(before->learnerID, 1234);  // a reader's snapshot does not change under it
}

TEST_F(NUVAppSessionTest, ViewAsSelectionSwitchesTheLearnerDetails) {
    signIn(7);
    struct Step {
        const char* name;
        std::shared_ptr<zova::NUVProfileViewAsSelection> selection;
        std::optional<std::int64_t> learnerID, principalLearnerID;
        bool viewAsMode, achievementsKept;
    };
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
        ASSERT_TRUE(session().updateLearnerDetails([](zova::NUVLearnerDetails& d) {
            d.achievementDetails = std::make_shared<zova::NUVLearnerAchievementDetails>();
        }));
        session().setViewAsSelection(step.selection);
        auto details = session().learnerDetails();
        EXPECT_EQ(details->learnerID, step.learnerID);
        EXPECT_EQ(details->principalLearnerID, step.principalLearnerID);
        EXPECT_EQ(session().isViewAsMode(), step.viewAsMode);
        EXPECT_EQ(session().isInAdminMode(), step.viewAsMode);
        EXPECT_EQ(details->achievementDetails != nullptr, step.achievementsKept);
    }
}

TEST_F(NUVAppSessionTest, StagingCountsAsAdminMode) {
    EXPECT_FALSE(session().isStagingOn());
    auto selection = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
    selection->setStagingON(true);
    session().setUserSelectedAudiences(selection);
    EXPECT_TRUE(session().isStagingOn());
    EXPECT_TRUE(session().isInAdminMode());
    EXPECT_FALSE(session().isViewAsMode());
}

// Writers on two threads and readers on two more: a reader always sees a whole change.
TEST_F(NUVAppSessionTest, ReadersSeeWholeChangesWhileOthersWrite) {
    signIn(1);
    std::atomic<bool> stop = false;
    std::atomic<int> torn = 0;
    auto writer = [&](std::int64_t base) {
        for (std::int64_t i = 0; i < 300; ++i)
            EXPECT_TRUE(session().updateLearnerDetails([&](zova::NUVLearnerDetails& d) {
                d.learnerID = base + i;
                d.firstName = std::to_string(base + i);
                d.locations.assign(static_cast<std::size_t>(i % 5), nullptr);
                d.email = std::to_string(i % 5);
            }));
    };
    auto reader = [&] {
        while (!stop) {
            auto d = session().learnerDetails();
            if (d->firstName && *d->firstName != std::to_string(*d->learnerID)) ++torn;
            if (d->email && *d->email != std::to_string(d->locations.size())) ++torn;
        }
    };
    std::thread r1(reader), r2(reader);
    std::thread w1(writer, 1000), w2(writer, 100000);
    w1.join();
    w2.join();
    stop = true;
    r1.join();
    r2.join();
    EXPECT_EQ(torn, 0);
    EXPECT_TRUE(session().learnerID() == 1299 || session().learnerID() == 100299);
}

TEST_F(NUVAppSessionTest, TrainingModeIsKeptInTheUserDefaultsAndAnnouncedWhenItChanges) {
    std::vector<platform::Value> announced;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        NUVAppSession::TrainingModeChangeNotification, nullptr, nullptr,
        [&](const platform::Notification& n) { announced.push_back(n.userInfo); });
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

TEST_F(NUVAppSessionTest, UserNameIsStoredOrRemoved) {
    EXPECT_FALSE(session().userName());
    session().setUserName("dana");
    platform::UserDefaults::standard().reload();
    EXPECT_EQ(session().userName(), "dana");
    session().setUserName(std::nullopt);
    platform::UserDefaults::standard().reload();
    EXPECT_FALSE(session().userName());
    EXPECT_FALSE(platform::UserDefaults::standard().object(NUVAppSession::UserNameKey));
}

TEST_F(NUVAppSessionTest, EachSessionHasOneTrackingSessionAndHidesTheAnswers) {
    std::string first = session().trackingSessionID();
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF-"), std::string::npos) << first;
    EXPECT_EQ(session().trackingSessionID(), first);

    session().setShouldShowAnswers(true);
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
            if (i % 7 == 0) session().setTrackingSessionID(std::nullopt);
        }
    };
    auto reader = [&] {
        while (!stop) {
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
    while (platform::RunLoop::main().drainOnce()) {
    }
}

}  // namespace
