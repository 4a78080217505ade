/*
 * Answers questions about one entity from two sources: the received dictionary, converted again on
 * each call, and the attached record, whose kind is found by a dynamic cast. Completion depends on
 * the record alone, so it never looks at the entity type.
 */
#include "Zova/learn/data/NUVGuidedLearningSectionEntity.hpp"

#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"

namespace zova {

std::optional<std::string> NUVGuidedLearningSectionEntity::entityType() const {
    return NUVJSONFields::textOf(values["entityType"]);
}

std::optional<std::int64_t> NUVGuidedLearningSectionEntity::entityID() const {
    return NUVJSONFields::integerOf(values["entityId"]);
}

bool NUVGuidedLearningSectionEntity::isMandatory() const { return NUVJSONFields::flagOf(values["isMandatory"]); }

// An absent type compares unequal to the text and so counts as no course.
bool NUVGuidedLearningSectionEntity::isCourse() const { return entityType() == "COURSE"; }

std::shared_ptr<NUVLearnAssetUserData> NUVGuidedLearningSectionEntity::assetUserData() const {
    return std::dynamic_pointer_cast<NUVLearnAssetUserData>(entity);
}

std::shared_ptr<NUVGuidedLearningUserData> NUVGuidedLearningSectionEntity::collectionUserData() const {
    return std::dynamic_pointer_cast<NUVGuidedLearningUserData>(entity);
}

bool NUVGuidedLearningSectionEntity::isEntityCompleted() const {
    // An unset isCompleted on the record counts as not completed.
    if (auto asset = assetUserData()) return asset->isCompleted().value_or(false);
    if (auto collection = collectionUserData()) return collection->isCompleted().value_or(false);
    return false;
}

}  // namespace zova
