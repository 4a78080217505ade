// The choice of the next knowledge boost: a topic and two (else one) of its learner's incomplete,
// unexpired assets from the learning path.
#include <algorithm>
#include <mutex>
#include <random>
#include <unordered_set>

#include "Platform/runtime/Clock.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/streaks/data/internal/LearnQueries.hpp"

namespace zova {

namespace {

using Service = NUVStreaksPersistentService;

// One engine for all draws, with the lock that drawIndex and seedRandom take before touching it.
struct BoostRandom {
    std::mutex mutex;
    std::mt19937_64 engine{std::random_device{}()};
};

BoostRandom& boostRandom() {
    static auto* random = new BoostRandom;  // lives for the process
    return *random;
}

// count must be at least 1: with 0, count - 1 wraps to the largest size_t. pickTopicAssets draws
// only while candidates remain.
std::size_t drawIndex(std::size_t count) {
    auto& random = boostRandom();
    std::lock_guard lock(random.mutex);
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random.engine);
}

// The list's integers, or nothing when any element is not one.
std::optional<std::vector<std::int64_t>> allIntegers(const platform::Array& list) {
    std::vector<std::int64_t> out;
    for (const platform::Value& element : list) {
        auto n = NUVJSONFields::integerOf(element);
        if (!n) return std::nullopt;
        out.push_back(*n);
    }
    return out;
}

}  // namespace

// Makes the draws that follow repeatable, for the whole process, as the engine is shared.
void NUVStreaksPersistentService::seedRandom(std::uint64_t seed) {
    auto& random = boostRandom();
    std::lock_guard lock(random.mutex);
    random.engine.seed(seed);
}

// Gathers the item's own resource IDs, then those of its collections, and with goDeeper one level
// more. The recursion passes false, so it ends there even if collections refer to each other. A
// path with resource 1, a collection holding 2 and a collection inside that holding 3 gives 1, 2,
// 2, 3; chooseNextBoost removes the repeat.
std::vector<std::int64_t> NUVStreaksPersistentService::collectResourceIDs(
    const std::shared_ptr<NUVGuidedLearningUserData>& item, const Context& context, bool goDeeper) {
    std::vector<std::int64_t> IDs;
    auto meta = item ? item->guidedLearningMetaData() : nullptr;
    if (!meta) return IDs;
    // A list with a non-integer in it is dropped as a whole; the collections are still followed.
    if (auto own = allIntegers(meta->resourceEntityIDs())) IDs = std::move(*own);
    auto collectionIDs = allIntegers(meta->collectionEntityIDs());
    if (!collectionIDs || collectionIDs->empty()) return IDs;
    auto collections = streakslearn::fetchRecommendationForIDs(*collectionIDs, context);
    for (const auto& collection : collections) {
        auto collectionMeta = collection->guidedLearningMetaData();
        if (!collectionMeta) continue;
        if (auto own = allIntegers(collectionMeta->resourceEntityIDs())) IDs.insert(IDs.end(), own->begin(), own->end());
        if (goDeeper) {
            auto deeper = collectResourceIDs(collection, context, false);
            IDs.insert(IDs.end(), deeper.begin(), deeper.end());
        }
    }
    return IDs;
}

// Draws topics at random until one yields exactly wanted assets. candidates is a copy, so striking
// out topics leaves the caller's list as it was.
std::optional<std::pair<Service::Assets, std::int64_t>> NUVStreaksPersistentService::pickTopicAssets(
    std::vector<std::int64_t> candidates, const AssetsByTopic& assetsByTopic, std::size_t wanted) {
    while (!candidates.empty()) {
        std::int64_t topic = candidates[drawIndex(candidates.size())];
        auto found = assetsByTopic.find(topic);
        if (found == assetsByTopic.end()) return std::nullopt;
        Assets chosen;
        for (const auto& asset : found->second) {
            if (chosen.size() == wanted) break;
            if (asset->isCompleted() == false) chosen.push_back(asset);
        }
        std::erase_if(chosen, [](const auto& asset) {
            auto meta = asset->metaData();
            return !meta || NUVCommonContent::isExpired(meta->expirationTimestamp());
        });
        if (chosen.size() == wanted) return std::make_pair(std::move(chosen), topic);
        // The topic fell short; removing it makes the loop end at the latest when no candidate is
        // left.
        std::erase(candidates, topic);
    }
    return std::nullopt;
}

// Nothing means no choice could be made, as without a learner, path, topics or assets; a choice
// with no assets and topic 0 means the data was there but no try succeeded.
std::optional<Service::BoostChoice> NUVStreaksPersistentService::chooseNextBoost(std::optional<std::int64_t> lastTopicID) {
    auto& session = NUVAppSession::sharedSession();
    auto learnerID = session.learnerID();
    Context context = backgroundContext();
    if (!learnerID || session.isViewAsMode() || !context) return std::nullopt;
    // The topic IDs first: the main queue is never waited for from inside the background block.
    auto topicIDs = fetchBoostTopicIDs();

    std::optional<BoostChoice> choice;
    // The block captures locals by reference and fills choice, which works because the call
    // returns only after the block has run.
    context->performAndWait([&] {
        auto path = streakslearn::fetchLearningPath(*learnerID, context);
        if (!path || !topicIDs) return;
        std::vector<std::int64_t> resourceIDs;
        std::unordered_set<std::int64_t> seen;
        for (std::int64_t ID : collectResourceIDs(path, context, true))
            if (seen.insert(ID).second) resourceIDs.push_back(ID);
        auto assetsByTopic = streakslearn::fetchAssetsWithAssetIDs(*learnerID, resourceIDs, *topicIDs, context);
        if (!assetsByTopic) return;

        // The last topic is left out at first, so that it comes again only when the tries without
        // it fail.
        std::vector<std::int64_t> candidates = *topicIDs;
        if (lastTopicID) std::erase(candidates, *lastTopicID);
        // Within the same topics, two assets are preferred to one. With topics 4, 7, 9 and last
        // topic 7 the order is: two from 4 or 9, one from 4 or 9, two from 7, one from 7.
        std::vector<std::pair<std::vector<std::int64_t>, std::size_t>> tries{{candidates, 2}, {candidates, 1}};
        if (lastTopicID) {
            tries.push_back({{*lastTopicID}, 2});
            tries.push_back({{*lastTopicID}, 1});
        }
        for (auto& [list, wanted] : tries) {
            auto picked = pickTopicAssets(list, *assetsByTopic, wanted);
            if (!picked) continue;
            std::vector<std::int64_t> principalIDs;
            for (const auto& asset : picked->first)
                if (auto meta = asset->metaData(); meta && meta->principalAssetID())
                    principalIDs.push_back(*meta->principalAssetID());
            choice = BoostChoice{std::move(principalIDs), picked->second};
            return;
        }
        choice = BoostChoice{{}, 0};
    });
    return choice;
}

}  // namespace zova
