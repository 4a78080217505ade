/*
 * Drives silentDownload against a fake backend and checks what reaches the post-download hook,
 * which stands in for the store. The fixture signs in a learner, reports WiFi and installs a hook
 * that records each asset ID, path and file content. A test registers a route, starts a download,
 * calls finish() and then compares the records with the expected package folder. Failed, refused
 * and cancelled downloads must leave both the records and the disk empty.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/LearnRoutes.hpp"

namespace silentdownloadtest {

using apitest::BackendReply;
using platform::NetworkReachabilityManager;
using zova::NUVLearnNetworkContentFetcher;

class NUVLearnNetworkContentFetcherTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        auto details = apitest::learner(1001, "auth-1001");
        // This code reappears as a directory in packageFolder(), so the two must change together.
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        NetworkReachabilityManager::sharedManager().setStatusForTesting(NetworkReachabilityManager::Status::ReachableViaWiFi);
        NUVLearnNetworkContentFetcher::postDownloadHook().install(
            [this](std::int64_t assetID, const std::string& path,
                   const NUVLearnNetworkContentFetcher::PostDownloadCompletion& completion) {
                {
                    // The lock covers only the recording. It is released before completion runs,
                    // so whatever completion triggers can take mutex_ again.
                    std::lock_guard lock(mutex_);
                    handed_.emplace_back(assetID, path);
                    // Read at the moment of the hand-off, before completion is called. A path
                    // without a readable file still adds an entry, which keeps contents_ and
                    // handed_ at matching indexes.
                    auto bytes = platform::readFile(path);
                    contents_.push_back(bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>"));
                }
                completion(std::nullopt);
            });
    }
    void TearDown() override {
        // The installed lambda captures this fixture, so it must be gone before the fixture is
        // destroyed.
        NUVLearnNetworkContentFetcher::postDownloadHook().reset();
        NetworkReachabilityManager::sharedManager().setStatusForTesting(NetworkReachabilityManager::Status::ReachableViaWiFi);
        ApiTest::TearDown();
    }
    // Until the download has finished and whatever it hands on has run.
    void finish() {
        // The running count alone is not enough: the main loop then turns for another 0.1 seconds,
        // so a late hand-off shows up before a test asserts that there was none.
        ASSERT_TRUE(apitest::waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }));
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.1);
    }
    // Returns a copy, so callers can inspect it without holding the lock.
    std::vector<std::pair<std::int64_t, std::string>> handed() {
        std::lock_guard lock(mutex_);
        return handed_;
    }
    // Asset 501, for example, gives <documents>/Media/en_US/LearnAssets/501/Package.
    static std::string packageFolder(std::int64_t assetID) {
        return zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Media/en_US/LearnAssets/" +
               std::to_string(assetID) + "/Package";
    }

    zovatest::LearnRoutes routes{backend()};
    std::mutex mutex_;
    std::vector<std::pair<std::int64_t, std::string>> handed_;
    std::vector<std::string> contents_;
};

TEST_F(NUVLearnNetworkContentFetcherTest, ADownloadedPackageGoesToTheStoreFromItsPackageFolder) {
    struct Case {
        std::int64_t assetID;
        const char* contentType;
        // The expected name is the asset ID plus an extension that follows the content type.
        // Parameters after the semicolon don't affect it, and application/octet-stream gets no
        // extension.
        const char* fileName;
    } cases[] = {
        {501, "application/zip", "501.zip"},
        {502, "application/pdf", "502.pdf"},
        {503, "video/mp4; charset=binary", "503.mp4"},
        {504, "application/octet-stream", "504"},  // the store releases what it cannot classify
    };
    // Records pile up across the cases, so the case at index 1 expects two hand-offs and reads the
    // second. After the loop index is 4, and the repeated download of 501 must make five.
    std::size_t index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        std::string bytes = zovatest::LearnRoutes::packageBytes();
        routes.package(c.assetID, BackendReply::text(bytes, c.contentType));
        auto task = NUVLearnNetworkContentFetcher::sharedInstance().silentDownload(c.assetID);
        ASSERT_TRUE(task);
        finish();
        auto got = handed();
        // Must stop the test on a mismatch, since the next lines index into the records.
        ASSERT_EQ(got.size(), index + 1);
        EXPECT_EQ(got[index], (std::pair<std::int64_t, std::string>{c.assetID, packageFolder(c.assetID) + "/" + c.fileName}));
        EXPECT_EQ(contents_[index], bytes);
        auto requests = requestsTo(path("/assets/download/" + std::to_string(c.assetID)));
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].header("Auth-Token"), "auth-1001");
        ++index;
    }
    // A second download of the same asset replaces the file the first one left.
    routes.package(501);
    ASSERT_TRUE(NUVLearnNetworkContentFetcher::sharedInstance().silentDownload(501));
    finish();
    ASSERT_EQ(handed().size(), index + 1);
    EXPECT_EQ(handed().back().second, packageFolder(501) + "/501.zip");
}

TEST_F(NUVLearnNetworkContentFetcherTest, NothingReachesTheStoreWithoutAPackage) {
    auto dropped = BackendReply::text("PK", "application/zip");
    dropped.ending = BackendReply::Ending::Drop;
    auto truncated = BackendReply::text(zovatest::LearnRoutes::packageBytes(), "application/zip");
    truncated.ending = BackendReply::Ending::Truncated;
    struct Case {
        const char* name;
        BackendReply reply;
    } cases[] = {
        {"not found", BackendReply::json(R"({"errorCode":"NOT_FOUND"})", 404)},
        {"HTML 500", BackendReply::text("<html><body>down</body></html>", "text/html", 500)},
        {"dropped", dropped},
        {"truncated", truncated},
    };
    // Every case uses asset 600 and the records are not cleared, so a hand-off in one case fails
    // the later ones too.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        routes.package(600, c.reply);
        (void)NUVLearnNetworkContentFetcher::sharedInstance().silentDownload(600);
        finish();
        EXPECT_TRUE(handed().empty());
        // No package folder: the store would count it as a package on the device.
        EXPECT_FALSE(platform::FileManager::defaultManager().fileExists(packageFolder(600)));
    }
}

TEST_F(NUVLearnNetworkContentFetcherTest, OfflineOrSignedOutNothingIsRequested) {
    // With a route in place, an empty request list shows that the fetcher held back.
    routes.package(700);
    NetworkReachabilityManager::sharedManager().setStatusForTesting(NetworkReachabilityManager::Status::NotReachable);
    EXPECT_FALSE(NUVLearnNetworkContentFetcher::sharedInstance().silentDownload(700));
    // Reachable again, so the second refusal can only come from the missing learner.
    NetworkReachabilityManager::sharedManager().setStatusForTesting(NetworkReachabilityManager::Status::ReachableViaWiFi);
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    EXPECT_FALSE(NUVLearnNetworkContentFetcher::sharedInstance().silentDownload(700));
    finish();
    EXPECT_TRUE(requestsTo(path("/assets/download/700")).empty());
    EXPECT_TRUE(handed().empty());
}

TEST_F(NUVLearnNetworkContentFetcherTest, ACancelledDownloadHandsNothingOn) {
    auto endless = BackendReply::text("PK", "application/zip");
    // The reply never completes, so the download is still running when it is cancelled.
    endless.ending = BackendReply::Ending::NeverEnds;
    routes.package(800, endless);
    ASSERT_TRUE(NUVLearnNetworkContentFetcher::sharedInstance().silentDownload(800));
    // Cancelling before the request arrives would test a download that had not yet reached the
    // backend.
    ASSERT_TRUE(backend().waitForRequests(1));
    zova::NUVNetworkService::cancelAllRunningServices();
    finish();
    EXPECT_TRUE(handed().empty());
    EXPECT_FALSE(platform::FileManager::defaultManager().fileExists(packageFolder(800)));
}

}  // namespace silentdownloadtest
