#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "SessionTestSupport.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"

using zova::NUVAppSession;

namespace {

class NUVAppSessionTest : public zova::testing::SessionTest {
protected:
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
        session().updateLearnerDetails([](zova::NUVLearnerDetails& d) {
            d.achievementDetails = std::make_shared<zova::NUVLearnerAchievementDetails>();
        });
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
            session().updateLearnerDetails([&](zova::NUVLearnerDetails& d) {
                d.learnerID = base + i;
                d.firstName = std::to_string(base + i);
                d.locations.assign(static_cast<std::size_t>(i % 5), nullptr);
                d.email = std::to_string(i % 5);
            });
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

}  // namespace
