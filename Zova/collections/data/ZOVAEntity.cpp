/*
 * Ties a section entry to the stored record behind it and gives entries their value identity. The
 * identifier is built once in the constructor from the two IDs and the kind; equality and both
 * hashes rest on it alone, so later changes to the record, lock or completion fields never move an
 * entry within a hashed container.
 */
#include "Zova/collections/data/ZOVAEntity.hpp"

#include <string>

#include "Platform/store/ManagedObject.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"

namespace zova {

namespace {

std::string entityIdentifierFor(std::int64_t entityID, std::int64_t entityPrincipalID, AssetType entityType) {
    return std::to_string(entityID) + "-" + std::to_string(entityPrincipalID) + "-" + assetTypeText(entityType);
}

}  // namespace

ZOVAEntity::ZOVAEntity(std::int64_t entityID, std::int64_t entityPrincipalID, AssetType entityType)
    : entityID(entityID),
      entityPrincipalID(entityPrincipalID),
      entityType(entityType),
      identifier(entityIdentifierFor(entityID, entityPrincipalID, entityType)) {}

std::shared_ptr<NUVLearnAssetUserData> ZOVAEntity::assetRecord() const {
    return std::dynamic_pointer_cast<NUVLearnAssetUserData>(entity);
}

std::shared_ptr<NUVGuidedLearningUserData> ZOVAEntity::collectionRecord() const {
    return std::dynamic_pointer_cast<NUVGuidedLearningUserData>(entity);
}

bool ZOVAEntity::isRecordCompleted() const {
    // The casts give none for a missing record or one of another kind, so both tests fail and the
    // answer is false. A record whose completion flag is unset counts as not completed.
    if (auto asset = assetRecord()) return asset->isCompleted().value_or(false);
    if (auto collection = collectionRecord()) return collection->isCompleted().value_or(false);
    return false;
}

bool operator==(const ZOVAEntity::Key& a, const ZOVAEntity::Key& b) {
    // This also makes two empty keys equal; an empty key never equals a filled one. The hash gives
    // empty keys 0 to match.
    if (a.entry == b.entry) return true;
    return a.entry && b.entry && *a.entry == *b.entry;
}

}  // namespace zova

std::size_t std::hash<zova::ZOVAEntity>::operator()(const zova::ZOVAEntity& entry) const noexcept {
    return std::hash<std::string>{}(entry.identifier);
}

std::size_t std::hash<zova::ZOVAEntity::Key>::operator()(const zova::ZOVAEntity::Key& key) const noexcept {
    return key.entry ? std::hash<zova::ZOVAEntity>{}(*key.entry) : 0;
}
