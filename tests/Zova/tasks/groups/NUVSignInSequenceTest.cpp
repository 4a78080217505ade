/*
 * Runs the whole sign-in sequence against the demo tenant and judges it by the outcome it reports,
 * the order of lines in the fixture's log and the records left in the store. The run helper starts
 * the sequence, turns the main loop until the completion has come and returns the outcome. The
 * main screen callback writes into the same log as the requests, so positions in one list order
 * both. Two tests stop the sequence early, and a derived fixture repeats the good case with the
 * app's own slots.
 */
#include <gtest/gtest.h>

#include "Platform/storage/UserDefaults.hpp"
#include "TaskGroupsTestSupport.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/tasks/NUVInactiveLearners.hpp"
#include "Zova/tasks/groups/NUVSignInSequence.hpp"

namespace groupstest {
namespace {

using zova::NUVSignInSequence;

class NUVSignInSequenceTest : public TaskGroupsTest {
protected:
    explicit NUVSignInSequenceTest(Slots slots = StandIns) : TaskGroupsTest(slots) {}

    // The main screen's start shows in the log as "main screen".
    NUVSignInSequence::Outcome run(const std::string& token) {
        std::atomic<int> calls{0};
        mainScreens_ = 0;
        NUVSignInSequence::Outcome outcome;
        NUVSignInSequence::run(
            token, tenant().userName(), false, *store_,
            [this] {
                note("main screen");
                ++mainScreens_;
            },
            [&](NUVSignInSequence::Outcome reported) {
                // The outcome is stored before the count goes up, because the wait below ends on
                // the count and the outcome is read after it.
                outcome = std::move(reported);
                ++calls;
            });
        // After the completion the main loop turns for another 0.1 s, so that a second call has
        // time to arrive and fail the check for exactly one.
        EXPECT_TRUE(waitFor([&] { return calls > 0; }, 60));
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.1);
        EXPECT_EQ(calls, 1);
        return outcome;
    }
    std::atomic<int> mainScreens_{0};
};

TEST_F(NUVSignInSequenceTest, SignsInAndFillsTheStoreGroupByGroup) {
    zova::NUVAppSession::sharedSession().initSession(nullptr);
    auto outcome = run(tenant().accountToken());
    // A run can fail without a sign-in error, when the critical group failed; the message then
    // says "critical" instead of reading an empty optional.
    ASSERT_TRUE(outcome.signedIn()) << (outcome.signInError ? outcome.signInError->localizedDescription() : "critical");
    auto lines = log();
    // The sign-in, then critical, then required, then non-critical.
    long signIn = position(lines, "POST /authentication");
    long configuration = position(lines, "GET /configuration");
    long assets = position(lines, "GET /assets");
    long feedback = position(lines, "slot feedbackCategories");
    // Only the first position needs a check against 0. A line absent from the log has position -1,
    // and each later position here must exceed one already found: with signIn at 0, a
    // configuration of -1 fails.
    EXPECT_GE(signIn, 0) << joined(lines);
    EXPECT_GT(configuration, signIn) << joined(lines);
    EXPECT_GT(assets, configuration) << joined(lines);
    EXPECT_GT(feedback, assets) << joined(lines);
    // The main screen once the whole required group is done, before the non-critical group.
    EXPECT_EQ(mainScreens_, 1);
    long mainScreen = position(lines, "main screen");
    for (const char* required : {"GET /program/list", "GET /events/list", "GET /leaderboard/list", "slot devices"})
        EXPECT_GT(mainScreen, position(lines, required)) << required << "\n" << joined(lines);
    EXPECT_LT(mainScreen, feedback) << joined(lines);
    auto learner = zova::NUVAppSession::sharedSession().learnerID();
    ASSERT_TRUE(learner);
    EXPECT_TRUE(platform::UserDefaults::standard().object(zova::NUVInactiveLearners::LastLoggedInKeyPrefix +
                                                          std::to_string(*learner)));
    auto stored = zova::NUVLearnPersistentService::fetchAllAssetsForCurrentLearner();
    EXPECT_FALSE(stored.empty());

    // A second run leaves the same records.
    auto again = run(tenant().accountToken());
    ASSERT_TRUE(again.signedIn());
    // Only the counts are compared: records inserted again instead of updated would make the
    // second one larger.
    EXPECT_EQ(zova::NUVLearnPersistentService::fetchAllAssetsForCurrentLearner().size(), stored.size());
}

TEST_F(NUVSignInSequenceTest, ARefusedSignInRunsNoGroup) {
    zova::NUVAppSession::sharedSession().initSession(nullptr);
    auto outcome = run("not-the-token");
    ASSERT_TRUE(outcome.signInError);
    EXPECT_FALSE(outcome.signedIn());
    // Configuration is requested by the critical group, the first after the sign-in, so its
    // absence shows that the sequence went no further.
    EXPECT_EQ(position(log(), "GET /configuration"), -1) << joined(log());
    EXPECT_EQ(mainScreens_, 0);
}

TEST_F(NUVSignInSequenceTest, ACriticalFailureStopsTheSequence) {
    // Only this route is made to fail, so the sign-in itself still succeeds and the failure lands
    // in criticalErrors, not in signInError.
    backend().setReply("GET", std::string(DemoTenant::BasePath) + "/configuration", BackendReply::json("{}", 500));
    auto outcome = run(tenant().accountToken());
    EXPECT_FALSE(outcome.signInError);
    EXPECT_FALSE(outcome.criticalErrors.empty());
    EXPECT_FALSE(outcome.signedIn());
    EXPECT_EQ(position(log(), "GET /assets"), -1) << joined(log());
    EXPECT_EQ(mainScreens_, 0);
}

// The app's wiring alone, against the demo tenant: every group's task reaches a service the
// tenant answers.
class NUVSignInSequenceAppTest : public NUVSignInSequenceTest {
protected:
    NUVSignInSequenceAppTest() : NUVSignInSequenceTest(AppSlots) {}
};

std::string described(const ErrorList& errors) {
    std::string text;
    for (const auto& error : errors) text += error.localizedDescription() + "\n";
    return text;
}

TEST_F(NUVSignInSequenceAppTest, EveryGroupEndsWithoutErrorsAndFillsTheStore) {
    auto outcome = run(tenant().accountToken());
    ASSERT_FALSE(outcome.signInError) << outcome.signInError->localizedDescription();
    EXPECT_TRUE(outcome.criticalErrors.empty()) << described(outcome.criticalErrors);
    EXPECT_TRUE(outcome.requiredErrors.empty()) << described(outcome.requiredErrors);
    EXPECT_TRUE(outcome.nonCriticalErrors.empty()) << described(outcome.nonCriticalErrors);

    auto learner = zova::NUVAppSession::sharedSession().learnerID();
    ASSERT_TRUE(learner);
    const auto& main = store_->mainObjectContext();
    // A count that fails reads as 0, so it fails the check just as an empty table does.
    EXPECT_GT(main->count(platform::FetchRequest::of<zova::NUVSpotlight>()).value_or(0), 0u);
    EXPECT_GT(main->count(platform::FetchRequest::of<zova::NUVZovaPlusAsset>()).value_or(0), 0u);
    EXPECT_GT(main->count(platform::Fetch<zova::NUVGuidedLearningUserData>(
                              zova::NUVGuidedLearningUserData::learnerIDKey == *learner))
                  .value_or(0),
              0u);
}

}  // namespace
}  // namespace groupstest
