/*
 * Feedback cases that are stored on disk are sent again by a background pass, and these tests
 * check what that pass sends, deletes and keeps. A test sets the reply for the feedback path,
 * starts the pass with uploadAllPendingFeedback and waits in finishPass until isResending turns
 * false. It then compares the requests the backend recorded with the case folders still on disk.
 * SetUp leaves two stored cases, so a full pass makes two requests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/admin/data/NUVFeedbackNetworkService.hpp"
#include "Zova/archive/NUVFeedbackPersistentService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"

namespace feedbackresendtest {

using zova::NUVFeedbackNetworkService;
using zova::NUVFeedbackPersistentService;
using zova::backend::BackendReply;

// Learner 31 signed in with two stored cases, "1001" (a screenshot) and "1002" (parameters only).
class NUVFeedbackResendTest : public apitest::ApiTest {
protected:
    // Sign-in has to come before the folder is removed and the cases are saved, because stored
    // cases are kept per learner.
    void SetUp() override {
        ApiTest::SetUp();
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(31, "auth-31"));
        if (auto root = zova::NUVPersistentService::feedbackSubmitionsFolderPath())
            (void)platform::FileManager::defaultManager().removeItem(*root);
        // Four by four pixels at 4 bytes each make 64 bytes, all with the value 200.
        platform::Data pixels(4 * 4 * 4, 200);
        NUVFeedbackPersistentService::saveFeedbackParams(
            caseParams("1001"), {{"AppScreenShot", platform::Image::withPixels(4, 4, pixels)}});
        NUVFeedbackPersistentService::saveFeedbackParams(caseParams("1002"), {});
    }
    void TearDown() override {
        // The pass runs on after the call that started it, so it must have ended before the base
        // fixture is torn down.
        ASSERT_TRUE(apitest::waitFor([] { return !NUVFeedbackNetworkService::isResending(); }, 5));
        ApiTest::TearDown();
    }
    static platform::Dictionary caseParams(const std::string& caseID) {
        return {{"caseID", caseID}, {"feedbackResponse", "Broken " + caseID}, {"supportCategoryID", "C-1"}};
    }
    // The reply stays in force for both cases of a pass, until the next call replaces it.
    void answer(int status) { backend().setReply("POST", path(NUVFeedbackNetworkService::FeedbackPath), BackendReply::json("{}", status)); }
    // Gives false both when there is no feedback folder path and when the case folder is gone.
    static bool stored(const std::string& caseID) {
        auto root = zova::NUVPersistentService::feedbackSubmitionsFolderPath();
        return root && platform::FileManager::defaultManager().fileExists(*root + "/" + caseID);
    }
    // Until the pass has ended.
    static void finishPass() {
        ASSERT_TRUE(apitest::waitFor([] { return !NUVFeedbackNetworkService::isResending(); }));
    }
};

TEST_F(NUVFeedbackResendTest, APassSendsEachCaseOnceAndDeletesWhatTheServerTook) {
    // A case whose parameters cannot be read is neither sent nor deleted.
    std::string damaged = *zova::NUVPersistentService::feedbackSubmitionsFolderPath() + "/1000";
    // The name 1000 sorts before 1001, yet the first recorded request below is the one for 1001.
    ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(damaged, true));
    ASSERT_TRUE(platform::writeFileAtomically(damaged + "/" + NUVFeedbackPersistentService::ParamsFileName,
                                              platform::Text::data("not a property list")));
    answer(200);
    NUVFeedbackNetworkService::uploadAllPendingFeedback();
    // The flag is already up when the call returns, so finishPass cannot mistake a pass that has
    // not begun for one that has ended.
    EXPECT_TRUE(NUVFeedbackNetworkService::isResending());
    NUVFeedbackNetworkService::uploadAllPendingFeedback();
    finishPass();

    auto sent = requestsTo(path(NUVFeedbackNetworkService::FeedbackPath));
    ASSERT_EQ(sent.size(), 2u) << "a second call while a pass runs starts none";
    const std::string& first = sent[0].body;
    EXPECT_NE(first.find("Broken 1001"), std::string::npos);
    // Listed as AppScreenShot.JPG, Params.plist: the screenshot is part 1.
    EXPECT_NE(first.find("name=\"1\"; filename=\"AppScreenShot.JPG\"\r\nContent-Type: image/JPG"), std::string::npos);
    EXPECT_EQ(first.find("Params.plist"), std::string::npos) << "the parameters travel as fields only";
    EXPECT_NE(first.find("name=\"deviceID\"\r\n\r\n" + zova::NUVCommon::vendorID().value_or("")), std::string::npos);
    EXPECT_NE(first.find("name=\"zovaUniqueDeviceID\""), std::string::npos);
    EXPECT_NE(first.find("name=\"advertisingID\""), std::string::npos);
    EXPECT_NE(sent[1].body.find("Broken 1002"), std::string::npos);
    // Case 1002 was saved without pictures, so its body holds no file part.
    EXPECT_EQ(sent[1].body.find("filename="), std::string::npos);

    EXPECT_FALSE(stored("1001"));
    EXPECT_FALSE(stored("1002"));
    EXPECT_TRUE(stored("1000"));
}

TEST_F(NUVFeedbackResendTest, FailedCasesStayForTheNextPass) {
    answer(500);
    NUVFeedbackNetworkService::uploadAllPendingFeedback();
    finishPass();
    // Two requests show both that a failure on 1001 does not stop the pass before 1002 and that
    // the pass does not retry by itself.
    EXPECT_EQ(requestsTo(path(NUVFeedbackNetworkService::FeedbackPath)).size(), 2u) << "each tried once";
    EXPECT_TRUE(stored("1001"));
    EXPECT_TRUE(stored("1002"));

    answer(200);
    // Without this the count below would also include the two refused requests and come to 4.
    backend().clearRequests();
    NUVFeedbackNetworkService::uploadAllPendingFeedback();
    finishPass();
    EXPECT_EQ(requestsTo(path(NUVFeedbackNetworkService::FeedbackPath)).size(), 2u);
    EXPECT_FALSE(stored("1001"));
}

}  // namespace feedbackresendtest

namespace feedbackresendtest {

// Cancelling every running request (as a logout does) ends the pass: the flag clears, the case
// stays, and the next pass sends it.
TEST_F(NUVFeedbackResendTest, ACancelledPassClearsTheFlagAndKeepsTheCase) {
    // A reply that never ends keeps the request open, so the pass is still running when it is
    // cancelled.
    auto endless = BackendReply::json("{}");
    endless.ending = BackendReply::Ending::NeverEnds;
    backend().setReply("POST", path(NUVFeedbackNetworkService::FeedbackPath), endless);
    NUVFeedbackNetworkService::uploadAllPendingFeedback();
    // Cancelling before a request has reached the backend might find nothing to cancel.
    ASSERT_TRUE(backend().waitForRequests(1));
    zova::NUVNetworkService::cancelAllRunningServices();
    finishPass();
    EXPECT_TRUE(stored("1001"));
    // The test waits for one request only, so 1002 may not have been sent at all; it has to stay
    // either way.
    EXPECT_TRUE(stored("1002"));

    answer(200);
    backend().clearRequests();
    NUVFeedbackNetworkService::uploadAllPendingFeedback();
    finishPass();
    EXPECT_EQ(requestsTo(path(NUVFeedbackNetworkService::FeedbackPath)).size(), 2u);
    EXPECT_FALSE(stored("1001"));
    EXPECT_FALSE(stored("1002"));
}

}  // namespace feedbackresendtest
