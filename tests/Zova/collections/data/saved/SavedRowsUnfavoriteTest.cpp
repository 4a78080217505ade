/*
 * Checks the body of the request that removes several favourites at once. Saved records of five
 * kinds become rows through fromSavedContent, the rows go to updateFavoriteStatus, and the PUT
 * recorded on the favourite route is compared with the expected JSON. The reply has to be
 * registered before the call, and the answer has to be in before the recorded requests are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Zova/collections/data/SavedContentRows.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "tests/Zova/discover/data/DiscoverServiceTestSupport.hpp"

namespace savedrowsrequesttest {
namespace {

using zova::SavedContentRows;
using namespace discoverservicetest;

class SavedRowsUnfavoriteTest : public DiscoverServiceTest {};

// The back end hears the kind the record was saved under, whatever row kind it became.
TEST_F(SavedRowsUnfavoriteTest, UnfavoritePairsOfSavedRowsNameTheirRecordsKind) {
    const char* kinds[] = {"COURSE", "SECTION", "RECOMMENDATION", "ASSET", "ZOVAPLUS"};
    std::vector<zova::SavedAsset> rows;
    std::int64_t id = 1;
    for (const char* kind : kinds) {
        auto record = main()->insert<zova::NUVSavedContent>();
        record->setAssetID(id);
        // The principal is ten times the asset ID, so SECTION carries 2 and 20 and a swapped pair
        // would show.
        record->setPrincipalAssetID(id * 10);
        record->setAssetType(std::string(kind));
        rows.push_back(SavedContentRows::fromSavedContent(*record));
        ++id;
    }
    routes.reply("PUT", zovatest::DiscoverRoutes::Favorite, BackendReply::json("{}"));
    ErrorAnswers answers;
    // With no first argument, the expected body has unfavoritePairs as its sole key.
    NUVDiscoverNetworkService::updateFavoriteStatus(std::nullopt, rows, answers.completion());
    ASSERT_TRUE(answeredOnce(answers));
    auto sent = requestsTo(zovatest::DiscoverRoutes::Favorite);
    // All five rows travel in a single request.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(platform::JSON::parse(sent.back().body),
              platform::JSON::parse(R"({"unfavoritePairs":[)"
                                    R"({"assetId":1,"principalAssetId":10,"sourceType":"COURSE"},)"
                                    R"({"assetId":2,"principalAssetId":20,"sourceType":"SECTION"},)"
                                    R"({"assetId":3,"principalAssetId":30,"sourceType":"RECOMMENDATION"},)"
                                    R"({"assetId":4,"principalAssetId":40,"sourceType":"ASSET"},)"
                                    R"({"assetId":5,"principalAssetId":50,"sourceType":"ZOVAPLUS"}]})"));
}

}  // namespace
}  // namespace savedrowsrequesttest
