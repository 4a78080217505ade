#include <gtest/gtest.h>

#include "Platform/storage/UserDefaults.hpp"
#include "TaskGroupsTestSupport.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/tasks/NUVInactiveLearners.hpp"
#include "Zova/tasks/groups/NUVSignInSequence.hpp"

namespace groupstest {
namespace {

using zova::NUVSignInSequence;

class NUVSignInSequenceTest : public TaskGroupsTest {
protected:
    NUVSignInSequence::Outcome run(const std::string& token) {
        std::atomic<int> calls{0};
        NUVSignInSequence::Outcome outcome;
        NUVSignInSequence::run(token, tenant().userName(), false, *store_, [&](NUVSignInSequence::Outcome reported) {
            outcome = std::move(reported);
            ++calls;
        });
        EXPECT_TRUE(waitFor([&] { return calls > 0; }, 60));
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.1);
        EXPECT_EQ(calls, 1);
        return outcome;
    }
};

TEST_F(NUVSignInSequenceTest, SignsInAndFillsTheStoreGroupByGroup) {
    zova::NUVAppSession::sharedSession().initSession(nullptr);
    auto outcome = run(tenant().accountToken());
    ASSERT_TRUE(outcome.signedIn()) << (outcome.signInError ? outcome.signInError->localizedDescription() : "critical");
    auto lines = log();
    // The sign-in, then critical, then required, then non-critical.
    long signIn = position(lines, "POST /authentication");
    long configuration = position(lines, "GET /configuration");
    long assets = position(lines, "GET /assets");
    long feedback = position(lines, "slot feedbackCategories");
    EXPECT_GE(signIn, 0) << joined(lines);
    EXPECT_GT(configuration, signIn) << joined(lines);
    EXPECT_GT(assets, configuration) << joined(lines);
    EXPECT_GT(feedback, assets) << joined(lines);
    auto learner = zova::NUVAppSession::sharedSession().learnerID();
    ASSERT_TRUE(learner);
    EXPECT_TRUE(platform::UserDefaults::standard().object(zova::NUVInactiveLearners::LastLoggedInKeyPrefix +
                                                          std::to_string(*learner)));
    auto stored = zova::NUVLearnPersistentService::fetchAllAssetsForCurrentLearner();
    EXPECT_FALSE(stored.empty());

    // A second run leaves the same records.
    auto again = run(tenant().accountToken());
    ASSERT_TRUE(again.signedIn());
    EXPECT_EQ(zova::NUVLearnPersistentService::fetchAllAssetsForCurrentLearner().size(), stored.size());
}

TEST_F(NUVSignInSequenceTest, ARefusedSignInRunsNoGroup) {
    zova::NUVAppSession::sharedSession().initSession(nullptr);
    auto outcome = run("not-the-token");
    ASSERT_TRUE(outcome.signInError);
    EXPECT_FALSE(outcome.signedIn());
    EXPECT_EQ(position(log(), "GET /configuration"), -1) << joined(log());
}

TEST_F(NUVSignInSequenceTest, ACriticalFailureStopsTheSequence) {
    backend().setReply("GET", std::string(DemoTenant::BasePath) + "/configuration", BackendReply::json("{}", 500));
    auto outcome = run(tenant().accountToken());
    EXPECT_FALSE(outcome.signInError);
    EXPECT_FALSE(outcome.criticalErrors.empty());
    EXPECT_FALSE(outcome.signedIn());
    EXPECT_EQ(position(log(), "GET /assets"), -1) << joined(log());
}

}  // namespace
}  // namespace groupstest
