/*
 * Exercises the two steps the downloader calls through hooks, unpacking an archive and recording a
 * download, against a real communication store. SetUp installs the hooks and imports two
 * communications for the signed-in learner; run then calls a step, waits for its answer and lets
 * the store settle. An answer without an error means success, so tests compare it with nullopt or
 * check that an error is present.
 */
#include "CommunicationsTestSupport.hpp"

#include <optional>

#include "Platform/storage/FileManager.hpp"
#include "Zova/communications/data/NUVCommunicationDownloadSteps.hpp"
#include "tests/support/backend/LearnRoutes.hpp"

namespace communicationstest {
namespace {

using Steps = zova::NUVCommunicationDownloadSteps;
using Fetcher = zova::NUVCommunicationNetworkContentFetcher;

class NUVCommunicationDownloadStepsTest : public CommunicationsTest {
protected:
    void SetUp() override {
        CommunicationsTest::SetUp();
        Steps::installDownloadHooks();
        // Communication 1 has a principal and a size and communication 2 has neither, which gives
        // the reading test both a full and a sparse record. The import has to succeed, as the
        // recording step needs the learner's state.
        ASSERT_TRUE(import({item(1, {{"principalAssetID", 100}, {"assetSize", 2048}}), item(2)}).empty());
    }
    void TearDown() override {
        // The hooks outlive the fixture, so they are cleared before the store they work on is torn
        // down.
        Fetcher::postDownloadHook().reset();
        Fetcher::recordDownloadHook().reset();
        CommunicationsTest::TearDown();
    }
    // The step's answer, once it came.
    template <class Step>
    std::optional<platform::Error> run(Step step) {
        // The wait covers the step's own answer, and the settle after it lets the changes reach
        // the main context before a test reads records there.
        bool done = false;
        std::optional<platform::Error> reported;
        step([&](const std::optional<platform::Error>& error) {
            reported = error;
            done = true;
        });
        waitFor([&] { return done; });
        settle();
        return reported;
    }
};

// The downloader's steps: the stored archive unpacked in place (anything else fails), the
// download recorded for the signed-in learner (a learner without that communication fails).
TEST_F(NUVCommunicationDownloadStepsTest, TheDownloaderUnpacksAndRecordsThroughTheStore) {
    const std::string folder = *Service::communicationAssetPackageFolderPath(1);
    // The archive is written into the communication's own folder, and its page has to appear
    // beside it.
    ASSERT_TRUE(platform::writeFileAtomically(folder + "/message.zip", platform::Text::data(zovatest::LearnRoutes::packageBytes())));
    EXPECT_EQ(run([&](Fetcher::StepCompletion done) { Fetcher::postDownloadHook()(1, folder + "/message.zip", done); }),
              std::nullopt);
    EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(folder + "/index.html"));
    ASSERT_TRUE(platform::writeFileAtomically(folder + "/broken.zip", platform::Text::data("not an archive")));
    // True here means that an error came back: bytes that are no archive fail the step.
    EXPECT_TRUE(run([&](Fetcher::StepCompletion done) { Fetcher::postDownloadHook()(1, folder + "/broken.zip", done); }));

    EXPECT_EQ(run([](Fetcher::StepCompletion done) { Fetcher::recordDownloadHook()(1, done); }), std::nullopt);
    // The count starts at 0 after the import because no package was on disk, so recording this
    // learner's download makes it 1.
    EXPECT_EQ(record(1)->referenceCount(), 1);
    EXPECT_EQ(state(1)->isDownloaded(), true);
    // Communication 9 was never imported, so the learner has no state to record the download in.
    EXPECT_TRUE(run([](Fetcher::StepCompletion done) { Fetcher::recordDownloadHook()(9, done); }));
}

// What the downloader reads of a learner's record.
TEST_F(NUVCommunicationDownloadStepsTest, TheDownloaderReadsTheIDThePrincipalAndTheSize) {
    auto one = Steps::communication(*state(1));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->assetID, 1);
    EXPECT_EQ(one->principalAssetID, 100);
    EXPECT_EQ(one->assetSize, 2048);
    auto two = Steps::communication(*state(2));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->principalAssetID, std::nullopt);
    // A size the import did not bring reads as 0, whereas a missing principal stays absent.
    EXPECT_EQ(two->assetSize, 0);
    // A state without an asset ID gives the downloader nothing to work with, so the result is
    // empty.
    EXPECT_EQ(Steps::communication(zova::NUVCommunicationAssetUserData()), std::nullopt);
}

}  // namespace
}  // namespace communicationstest
