/*
 * These tests run the app's learning services against the demo tenant installed in the test back
 * end, as learner 1001 with the tenant's token. Each test starts a request or a download, waits
 * until a callback has recorded its answer, and then checks the answer. What arrives through
 * callbacks goes into locals guarded by a mutex or published by an atomic, so the checks read it
 * only after the wait. Besides the accepted requests, the tests cover refusals: a wrong token, an
 * asset without a package, and ratings out of range or for an unknown asset.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/LearnRoutes.hpp"
#include "tools/backend/DemoTenant.hpp"
#include "tools/backend/core/FolderArchive.hpp"

namespace demoassetstest {

using zova::NUVCommonContent;
using zova::NUVLearnNetworkService;

// The learning content the demo command serves, through the app's own services.
class DemoTenantAssetsTest : public apitest::ApiTest {
protected:
    // The session's learner carries the tenant's own token, which is what makes the requests in
    // these tests acceptable to it; the asset list test later swaps only the token to see a
    // refusal.
    void SetUp() override {
        ApiTest::SetUp();
        tenant_.install(backend());
        auto details = apitest::learner(1001, tenant_.authToken());
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    void TearDown() override {
        // The hook is reached through a static accessor, and the package test installs a lambda
        // that captures its locals by reference. Left installed, it would outlive those locals and
        // could be called by a later test.
        zova::NUVLearnNetworkContentFetcher::postDownloadHook().reset();
        ApiTest::TearDown();
    }
    // GET through the shared service: the reply, or the error.
    std::pair<std::optional<platform::Value>, std::optional<platform::Error>> get(const std::string& endpoint) {
        // The two callbacks fill this outcome and the reply is copied out under its mutex. A wait
        // that runs out is recorded as a failure, and the pair then holds whatever has arrived.
        apitest::Outcome outcome;
        zova::NUVNetworkService::sharedService()->GET(path(endpoint), platform::Value(), outcome.success(),
                                                      outcome.failure());
        EXPECT_TRUE(apitest::waitFor([&] { return outcome.arrived(); }));
        std::lock_guard lock(outcome.mutex);
        return {outcome.reply, outcome.error};
    }

    zova::backend::DemoTenant tenant_;
};

TEST_F(DemoTenantAssetsTest, TheAssetListHoldsEveryContentTypeInSectionedCategories) {
    auto [reply, error] = get("/assets");
    ASSERT_TRUE(reply) << (error ? error->localizedDescription() : "");
    const platform::Array* assets = (*reply)["assets"].array();
    ASSERT_TRUE(assets);
    EXPECT_GE(assets->size(), 24u);
    // The result is keyed by the category ID as text, which is why the link check below looks up
    // std::to_string of each number.
    platform::Dictionary categories = NUVLearnNetworkService::categoryDictionaryFromArray((*reply)["categories"]);
    std::set<std::string> sections;
    for (const auto& [ID, category] : categories) sections.insert(category["section"].textValue().value_or(""));
    EXPECT_GE(sections.size(), 2u);

    std::map<std::string, int> types;
    std::set<std::int64_t> IDs;
    int certifications = 0;
    for (const platform::Value& asset : *assets) {
        auto ID = asset["assetID"].integerValue();
        ASSERT_TRUE(ID);
        // The insert reports false in second for an ID already in the set, so a duplicate asset
        // fails here with its ID.
        EXPECT_TRUE(IDs.insert(*ID).second) << *ID;
        ++types[NUVCommonContent::createLearnContentTypeFromExt(asset["assetContentExt"].textValue().value_or(""))];
        if (asset["certificationAsset"] == platform::Value(true)) ++certifications;
        // Every category an asset names is in the reply.
        if (const platform::Array* links = asset["principalCategoryIDs"].array()) {
            // A link that isn't an integer is looked up as 0, so it passes only if a category 0
            // exists.
            for (const platform::Value& link : *links)
                EXPECT_TRUE(categories.contains(std::to_string(link.integerValue().value_or(0)))) << *ID;
        }
    }
    // Indexing the map gives 0 for a type that never occurred, so a missing type fails the count
    // instead of throwing.
    for (const char* type : {"VIDEO", "AUDIO", "PDF", "HTML"}) EXPECT_GE(types[type], 2) << type;
    EXPECT_EQ(types["INVALID_CONTENT_TYPE"], 0);
    EXPECT_GE(certifications, 1);
    EXPECT_TRUE((*reply)["newAssets"].dictionary());
    EXPECT_TRUE((*reply)["recentlyViewedAssets"].dictionary());

    // The learner's routes want the learner's token.
    zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(1001, "someone-else"));
    // The learner ID is still 1001 and the route is the same, so the refusal comes from the token
    // alone.
    auto [refused, refusal] = get("/assets");
    EXPECT_FALSE(refused);
    ASSERT_TRUE(refusal);
}

TEST_F(DemoTenantAssetsTest, TheDownloadablePackageUnpacksIntoHTMLContent) {
    constexpr std::int64_t downloadable = 2007;
    std::mutex mutex;
    std::optional<std::string> downloaded;
    std::optional<platform::Error> unzipError;
    bool unzipped = false;
    // This is set as the hook's last step, after the completion has been called, so once the wait
    // below sees it the hook no longer touches the locals it captured.
    std::atomic<bool> handed{false};
    // The hook receives the downloaded file's path and a completion to call when its own step is
    // over. It unzips the file, keeps the result under the mutex and completes without an error
    // even if unzipping failed; the test checks that result itself.
    zova::NUVLearnNetworkContentFetcher::postDownloadHook().install(
        [&](std::int64_t assetID, const std::string& file,
            const zova::NUVLearnNetworkContentFetcher::StepCompletion& completion) {
            EXPECT_EQ(assetID, downloadable);
            platform::Error error;
            bool ok = zova::NUVPersistentService::unzipContent(file, &error);
            {
                std::lock_guard lock(mutex);
                downloaded = file;
                unzipped = ok;
                if (!ok) unzipError = error;
            }
            completion(std::nullopt);
            handed = true;
        });
    // The status is set by hand so that the download doesn't depend on the network of the machine
    // running the tests.
    platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
        platform::NetworkReachabilityManager::Status::ReachableViaWiFi);
    // A true result only says that the download was started; the file arrives later, through the
    // hook.
    ASSERT_TRUE(zova::NUVLearnNetworkContentFetcher::sharedInstance().silentDownload(downloadable));
    ASSERT_TRUE(apitest::waitFor([&] { return handed.load(); }));
    std::lock_guard lock(mutex);
    ASSERT_TRUE(unzipped) << (unzipError ? unzipError->localizedDescription() : "");
    std::string package = *zova::NUVPersistentService::learnAssetPackageFolderPath(downloadable);
    // The archive is downloaded into the package folder itself, and the checks below find its
    // entries next to where it was while the archive is gone, so unzipping also removes it.
    EXPECT_EQ(downloaded, package + "/2007.zip");
    EXPECT_TRUE(NUVCommonContent::isHTMLContentFile(package + "/index.html"));
    EXPECT_TRUE(NUVCommonContent::isItemExistsAtpath(package + "/css/course.css"));
    EXPECT_FALSE(NUVCommonContent::isItemExistsAtpath(package + "/2007.zip"));
    // The package is the tour's folder as it stands in the tree, file for file.
    const std::string tour = zovatest::sourcePath(zovatest::LearnRoutes::TourFolder);
    // The names come from the source folder, so a file that didn't make it into the package is
    // reported by its name.
    for (const std::string& name : zova::backend::FolderArchive::entryNames(tour))
        EXPECT_EQ(platform::readFile(package + "/" + name), platform::readFile(tour + "/" + name)) << name;

    // Other assets have no package to download.
    auto [none, error] = get("/assets/download/2001");
    EXPECT_FALSE(none);
    ASSERT_TRUE(error);
}

TEST_F(DemoTenantAssetsTest, StreamRatingAndFavouritesAnswerTheSignedInLearner) {
    // Both callbacks count, so the wait ends on a failure too, and the missing URL then fails the
    // test at once. The success callback stores its values before it raises the atomic, which
    // makes them readable after the wait.
    std::atomic<int> calls{0};
    std::optional<platform::URL> url;
    std::vector<platform::HTTPCookie> cookies;
    NUVLearnNetworkService::fetchStreamURLForAsset(
        2001,
        [&](const platform::URL& value, const std::vector<platform::HTTPCookie>& set) {
            url = value;
            cookies = set;
            ++calls;
        },
        [&](const platform::Error&) { ++calls; });
    ASSERT_TRUE(apitest::waitFor([&] { return calls > 0; }));
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), backend().baseURL() + "/media/stream/2001.m3u8");
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].value, "2001-demo");

    // For the known asset 2002 the accepted ratings are 0 to 5 in steps of a half: 0, 0.5, 3.5 and
    // 5 pass, while 2.3 is off the steps and -0.5, 5.5 and 9 are out of range. Asset 99999 is
    // refused with a rating of 3, which would otherwise be valid.
    struct Case {
        std::int64_t assetID;
        double rating;
        bool accepted;
    } ratings[] = {{2002, 4, true},      {2002, 9, false},    {99999, 3, false},  {2002, 0, true},
                   {2002, 3.5, true},    {2002, 5, true},     {2002, 0.5, true},  {2002, 2.3, false},
                   {2002, -0.5, false},  {2002, 5.5, false}};
    for (const Case& c : ratings) {
        std::atomic<int> successes{0}, failures{0};
        NUVLearnNetworkService::rateAsset(
            c.assetID, c.rating, [&](const std::optional<platform::Value>&) { ++successes; },
            [&](const platform::Error&) { ++failures; });
        ASSERT_TRUE(apitest::waitFor([&] { return successes + failures > 0; }));
        // Each rating must be answered by exactly one of the two callbacks, and by the one the
        // table names.
        EXPECT_EQ(successes, c.accepted ? 1 : 0) << c.assetID << " " << c.rating;
        EXPECT_EQ(failures, c.accepted ? 0 : 1) << c.assetID << " " << c.rating;
    }

    // 0 means no answer yet, 1 success and -1 failure, so one variable serves both the wait and
    // the check.
    std::atomic<int> favourite{0};
    NUVLearnNetworkService::updateFavoriteStatus(platform::Array{platform::Dictionary{{"assetId", 2003}, {"principalAssetId", 2003}}}, {},
                                                 [&] { favourite = 1; }, [&](const platform::Error&) { favourite = -1; });
    ASSERT_TRUE(apitest::waitFor([&] { return favourite != 0; }));
    EXPECT_EQ(favourite, 1);
}

}  // namespace demoassetstest
