/*
 * Queries the learn records on the context it is given, following key paths from the user records
 * into their metadata. The functions run directly, so the caller must already be on that context's
 * queue. Most results merge a failed fetch with an empty one; only the assets grouped by topic
 * keep the two apart.
 */
#include "Zova/streaks/data/internal/LearnQueries.hpp"

#include "Platform/runtime/Clock.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"

namespace zova::streakslearn {

namespace {

using Collection = NUVGuidedLearningUserData;
using CollectionMeta = NUVGuidedLearningMetaData;
using Asset = NUVLearnAssetUserData;
using AssetMeta = NUVLearnAssetMetaData;

}  // namespace

std::shared_ptr<Collection> fetchLearningPath(std::int64_t learnerID, const Context& context) {
    if (!context) return nullptr;
    // Sorting ascending by path order and taking one record lets the store pick the lowest,
    // without loading the learner's other paths.
    auto found = context->fetch<Collection>(
        platform::Fetch<Collection>(Collection::learnerIDKey == learnerID &&
                                    Collection::guidedLearningMetaDataKey / CollectionMeta::recommendationTypeKey == "LEARNING")
            .sortedBy((Collection::guidedLearningMetaDataKey / CollectionMeta::learningPathOrderKey).ascending())
            .limit(1));
    return found && !found->empty() ? found->front() : nullptr;
}

std::vector<std::shared_ptr<Collection>> fetchRecommendationForIDs(const std::vector<std::int64_t>& IDs,
                                                                   const Context& context) {
    if (!context) return {};
    // IDs without a record are simply missing from the result, so its size can be smaller than the
    // list's and positions do not correspond.
    return context->all<Collection>(platform::in(Collection::guidedLearningIDKey, IDs))
        .value_or(std::vector<std::shared_ptr<Collection>>{});
}

std::optional<std::map<std::int64_t, Assets>> fetchAssetsWithAssetIDs(std::int64_t learnerID,
                                                                      const std::vector<std::int64_t>& assetIDs,
                                                                      const std::vector<std::int64_t>& topicIDs,
                                                                      const Context& context) {
    if (!context) return std::nullopt;
    // The limit is the end of the current week in milliseconds, the unit the expiration is
    // compared in. An asset expiring exactly then is still included.
    std::int64_t endOfWeek = NUVDateAdditions::endOfWeek(platform::Clock::shared().now()).millisecondsSince1970();
    auto assets = context->all<Asset>(Asset::learnerIDKey == learnerID &&
                                      platform::in(Asset::metaDataKey / AssetMeta::boostTopicIDKey, topicIDs) &&
                                      Asset::isCompletedKey == false &&
                                      platform::in(Asset::metaDataKey / AssetMeta::assetIDKey, assetIDs) &&
                                      Asset::metaDataKey / AssetMeta::expirationTimestampKey >= endOfWeek);
    if (!assets) return std::nullopt;
    std::map<std::int64_t, Assets> byTopic;
    for (std::int64_t topic : topicIDs) {
        // Indexing creates the entry even when no asset follows, so a requested topic is present
        // with an empty list: topics 7 and 9 with assets only for 7 give 9 an empty list.
        // pickTopicAssets relies on this, as a missing topic ends its draw. The topic IDs should
        // be distinct, because a repeated one appends its assets again.
        Assets& list = byTopic[topic];
        for (const auto& asset : *assets)
            if (auto meta = asset->metaData(); meta && meta->boostTopicID() == topic) list.push_back(asset);
    }
    return byTopic;
}

Assets fetchAssetsForPrincipalAssetIDs(std::int64_t learnerID, const std::vector<std::int64_t>& principalIDs,
                                       const Context& context) {
    if (!context) return {};
    // Completion and expiration are not filtered here, unlike in fetchAssetsWithAssetIDs, so
    // callers must check them where they matter.
    return context
        ->all<Asset>(Asset::learnerIDKey == learnerID &&
                     platform::in(Asset::metaDataKey / AssetMeta::principalAssetIDKey, principalIDs))
        .value_or(Assets{});
}

}  // namespace zova::streakslearn
