#pragma once
// The learn records a boost is chosen from, inserted straight into a context (not saved).

#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"

namespace streakstest {

using Context = std::shared_ptr<platform::ManagedObjectContext>;

// A learning asset of the learner in the boost topic; its principal asset ID is ten times its ID.
inline void learnAsset(const Context& context, std::int64_t learnerID, std::int64_t assetID, std::int64_t topic,
                       std::optional<bool> completed, std::int64_t expiry) {
    auto meta = context->insert<zova::NUVLearnAssetMetaData>();
    meta->setAssetID(assetID);
    meta->setPrincipalAssetID(assetID * 10);
    meta->setBoostTopicID(topic);
    meta->setExpirationTimestamp(expiry);
    auto user = context->insert<zova::NUVLearnAssetUserData>();
    user->setAssetID(assetID);
    user->setLearnerID(learnerID);
    user->setIsCompleted(completed);
    user->setMetaData(meta);
}

// The learner's learning path listing the asset IDs in one section.
inline void learningPath(const Context& context, std::int64_t learnerID, const std::vector<std::int64_t>& assetIDs) {
    auto meta = context->insert<zova::NUVGuidedLearningMetaData>();
    meta->setGuidedLearningID(1);
    meta->setPrincipalID(100);
    meta->setRecommendationType("LEARNING");
    meta->setLearningPathOrder(1);
    platform::Array entities;
    for (std::int64_t ID : assetIDs) entities.push_back(platform::Dictionary{{"entityId", ID}, {"entityType", "ASSET"}});
    auto section = context->insert<zova::NUVGuidedLearningSection>();
    section->setEntities(platform::Value(std::move(entities)));
    meta->guidedLearningSections().add(section);
    auto user = context->insert<zova::NUVGuidedLearningUserData>();
    user->setGuidedLearningID(1);
    user->setLearnerID(learnerID);
    user->setGuidedLearningMetaData(meta);
}

}  // namespace streakstest
