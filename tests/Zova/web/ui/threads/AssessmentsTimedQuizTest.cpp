/*
 * Checks when NUVCommonTimedQSP asks the back end for fresh assessment metadata and what the page
 * is then told. Each test first saves what the device already knows of an asset's assessments,
 * then hands a newly inserted learn or communication record to the update, and looks at both ends:
 * the requests on the assessments route and the scripts given to the web view. A stored timed quiz
 * should lead to one event script with the fetched metadata; an untimed or unknown one, or a
 * failed fetch, should leave the page without a script.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/learn/data/NUVAssessmentsPersistentService.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/NUVCommonTimedQSP.hpp"
#include "tests/Zova/web/ui/threads/AssessmentsRequestTestSupport.hpp"

namespace assessmentsrequesttest {
namespace {

using zova::NUVCommonTimedQSP;

class AssessmentsTimedQuizTest : public AssessmentsRequestTest {
protected:
    void SetUp() override {
        AssessmentsRequestTest::SetUp();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        // The store is built from this builder, so the entities have to be registered first; a
        // failed registration ends the setup before a store exists.
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerCommunicationsEntities(builder));
        store = std::make_unique<zova::NUVPersistentStore>(builder);
    }
    void TearDown() override {
        store.reset();
        AssessmentsRequestTest::TearDown();
    }
    // The principal ID is one above the asset ID. For 8101 it is 8102, under which the first test
    // stores an untimed quiz, so a lookup by principal ID would wrongly skip that refresh.
    std::shared_ptr<zova::NUVLearnAssetUserData> learnAsset(std::int64_t assetID, Array assessmentIDs) {
        auto record = store->mainObjectContext()->insert<zova::NUVLearnAssetUserData>();
        record->setAssetID(assetID);
        auto metaData = store->mainObjectContext()->insert<zova::NUVLearnAssetMetaData>();
        metaData->setAssetID(assetID);
        metaData->setPrincipalAssetID(assetID + 1);
        metaData->setAssessmentIDs(Value(std::move(assessmentIDs)));
        record->setMetaData(metaData);
        return record;
    }
    std::shared_ptr<zova::NUVCommunicationAssetUserData> communication(std::int64_t assetID, Array assessmentIDs) {
        auto record = store->mainObjectContext()->insert<zova::NUVCommunicationAssetUserData>();
        record->setAssetID(assetID);
        auto metaData = store->mainObjectContext()->insert<zova::NUVCommunicationAssetMetaData>();
        metaData->setAssetID(assetID);
        metaData->setAssessmentIDs(Value(std::move(assessmentIDs)));
        record->setMetaData(metaData);
        return record;
    }
    // What the device knows of an asset's assessments before the refresh.
    static void storeMetadata(std::int64_t assetID, bool isLearnAsset, std::int64_t assessmentID, bool timed) {
        bool done = false;
        // There is no wait after this call, so the completion has to run before it returns;
        // otherwise done is still false and the helper fails.
        zova::NUVAssessmentsPersistentService::saveAssessmentsForAsset(
            assetID, isLearnAsset,
            Dictionary{{"assetID", assetID},
                       {"assessmentMetadata", Array{Dictionary{{"assessmentID", assessmentID}, {"isTimedQuiz", timed}}}}},
            std::nullopt, [&](const std::optional<platform::Error>& error) {
                EXPECT_FALSE(error);
                done = true;
            });
        ASSERT_TRUE(done);
    }

    std::unique_ptr<zova::NUVPersistentStore> store;
};

TEST_F(AssessmentsTimedQuizTest, OnlyAStoredTimedQuizIsRefreshedAndThePageHearsTheFetchedMetadata) {
    // One reply serves every case, so the communication 8103 is also answered with assessment 81,
    // and both refreshed cases expect the same script.
    routes.replyJSON(Route::Assessments,
                     R"({"metadata":{"assetID":8101,"assessmentMetadata":[{"assessmentID":81,"isTimedQuiz":true,"remainingTimeInSeconds":42}]}})");
    storeMetadata(8101, true, 81, true);
    storeMetadata(8102, true, 82, false);
    storeMetadata(8103, false, 83, true);
    struct Case {
        const char* name;
        std::function<void()> refresh;
        bool refreshed;
    };
    const std::vector<Case> cases{
        {"timed learn asset", [&] { NUVCommonTimedQSP::updateMetadataForTimedQSP(web, learnAsset(8101, {Value(81)}), nullptr, true); },
         true},
        {"untimed learn asset",
         [&] { NUVCommonTimedQSP::updateMetadataForTimedQSP(web, learnAsset(8102, {Value(82)}), nullptr, true); }, false},
        {"nothing stored", [&] { NUVCommonTimedQSP::updateMetadataForTimedQSP(web, learnAsset(8104, {Value(84)}), nullptr, true); },
         false},
        {"timed communication",
         [&] { NUVCommonTimedQSP::updateMetadataForTimedQSP(web, nullptr, communication(8103, {Value(83)}), false); }, true},
        {"the flag picks the learn asset",
         [&] {
             // Both records are given: 8102 is stored untimed and 8103 timed. Silence therefore
             // shows that the flag chose the learn asset, as the communication would have caused a
             // request.
             NUVCommonTimedQSP::updateMetadataForTimedQSP(web, learnAsset(8102, {Value(82)}), communication(8103, {Value(83)}), true);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend().clearRequests();
        c.refresh();
        if (!c.refreshed) {
            // Settling comes before the look at the requests, so a late request is still caught.
            EXPECT_TRUE(scriptsAfterSettling().empty());
            EXPECT_TRUE(routes.requests(Route::Assessments).empty());
            continue;
        }
        // The event's detail is the assessmentMetadata list alone, without the asset ID around it.
        EXPECT_EQ(nextScript(), "document.dispatchEvent(new CustomEvent('timedQuizRemainingTimeUpdate', "
                                "{detail:[{\"assessmentID\":81,\"isTimedQuiz\":true,\"remainingTimeInSeconds\":42}]}))");
        auto request = routes.last(Route::Assessments);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->query, "");
    }
}

TEST_F(AssessmentsTimedQuizTest, AFailedRefreshIsDropped) {
    storeMetadata(8111, true, 91, true);
    // 500 is a refusal with that status; 0 is no status but the marker for a dropped connection.
    for (const int status : {500, 0}) {
        SCOPED_TRACE(status);
        if (status)
            routes.refuse(Route::Assessments, status);
        else
            routes.drop(Route::Assessments);
        backend().clearRequests();
        NUVCommonTimedQSP::updateMetadataForTimedQSP(web, learnAsset(8111, {Value(91)}), nullptr, true);
        // Seeing the request first proves that a refresh was tried, so the missing script comes
        // from the failure and not from a skipped refresh.
        ASSERT_TRUE(apitest::waitFor([&] { return !routes.requests(Route::Assessments).empty(); }));
        EXPECT_TRUE(scriptsAfterSettling().empty());
    }
}

}  // namespace
}  // namespace assessmentsrequesttest
