#include <gtest/gtest.h>

#include <string>

#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/communications/data/NUVCommunicationDownloadSteps.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace democommunicationpackagestest {

using Fetcher = zova::NUVCommunicationNetworkContentFetcher;

// The communication packages the demo command serves, through the downloader and the
// communication store's unpacking.
class DemoTenantCommunicationPackagesTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        // The tenant has to be installed on the backend before the learner is built with its
        // token.
        tenant_.install(backend());
        auto details = apitest::learner(1001, tenant_.authToken());
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
            platform::NetworkReachabilityManager::Status::ReachableViaWiFi);
        // Installs both hooks. The recording hook is replaced just after, so this call has to come
        // first or it would put the real step back.
        zova::NUVCommunicationDownloadSteps::installDownloadHooks();
        // The record needs the learner's stored state, which this test does not import.
        Fetcher::recordDownloadHook().install([](std::int64_t, Fetcher::StepCompletion done) { done(std::nullopt); });
        for (const char* name : {Fetcher::CompletedNotification, Fetcher::FailedNotification})
            observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
                name, nullptr, nullptr, [this](const platform::Notification& notification) {
                    // Keeps the outcome and the ID in one text, such as the notification's name
                    // followed by 3001. A notification without an ID would show 0.
                    ended_.push_back(notification.name + " " +
                                     std::to_string(notification.userInfo["assetID"].integerValue().value_or(0)));
                }));
    }
    void TearDown() override {
        observations_.clear();
        // The hooks are shared by the whole process, so both are reset before another test can
        // meet them.
        Fetcher::postDownloadHook().reset();
        Fetcher::recordDownloadHook().reset();
        ApiTest::TearDown();
    }
    // Builds the downloader's input by hand, without a stored record, and uses one ID for both the
    // asset and its principal.
    static Fetcher::Communication communication(std::int64_t ID) {
        Fetcher::Communication made;
        made.assetID = ID;
        made.principalAssetID = ID;
        made.assetSize = 12;
        return made;
    }

    zova::backend::DemoTenant tenant_;
    std::vector<platform::NotificationCenter::Observation> observations_;
    std::vector<std::string> ended_;  // main thread
};

TEST_F(DemoTenantCommunicationPackagesTest, TheFirstCommunicationsPackageUnpacksIntoHTMLContent) {
    // True means that the download was started and says nothing of how it ends: the one for 3002
    // below is accepted as well and then fails.
    ASSERT_TRUE(Fetcher::sharedManager().initiateCommunicationAssetDownload(communication(3001)));
    ASSERT_TRUE(apitest::waitFor([&] { return !ended_.empty(); }));
    // Comparing the whole list also rules out a failure notification next to the completed one.
    EXPECT_EQ(ended_, std::vector<std::string>{std::string(Fetcher::CompletedNotification) + " 3001"});
    std::string package = *zova::NUVPersistentService::communicationAssetPackageFolderPath(3001);
    EXPECT_TRUE(zova::NUVCommonContent::isHTMLContentFile(package + "/index.html"));
    EXPECT_FALSE(zova::NUVCommonContent::isItemExistsAtpath(package + "/3001.zip")) << "the archive goes once unpacked";

    // The others have none.
    ended_.clear();
    ASSERT_TRUE(Fetcher::sharedManager().initiateCommunicationAssetDownload(communication(3002)));
    ASSERT_TRUE(apitest::waitFor([&] { return !ended_.empty(); }));
    EXPECT_EQ(ended_, std::vector<std::string>{std::string(Fetcher::FailedNotification) + " 3002"});
}

}  // namespace democommunicationpackagestest
