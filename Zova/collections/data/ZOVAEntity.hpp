#pragma once
// One entry of a collection section: an asset, a nested collection or a course, with the stored
// record it stands for. Entries are shared objects; as list identifiers they are the same entry
// whenever their identifier ("12-34-ASSET") is, whatever else they hold. The learning paths set
// the fields below the reader's (index, lock, gating, completion, badge).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Zova/discover/data/AssetType.hpp"

namespace platform {
class ManagedObject;
}

namespace zova {

class NUVGuidedLearningUserData;
struct NUVGuidedLearningSectionEntity;
class NUVLearnAssetUserData;

class ZOVAEntity {
public:
    ZOVAEntity(std::int64_t entityID, std::int64_t entityPrincipalID, AssetType entityType);
    // A fetched entity dictionary with its record (mandatory flag, display position, "showAsBadge"
    // read); none for an empty one or one without integer IDs or a text kind. Defined with the
    // section reader.
    static std::shared_ptr<ZOVAEntity> fromSectionEntity(const NUVGuidedLearningSectionEntity& source);

    // A NUVLearnAssetUserData for assets and courses, a NUVGuidedLearningUserData for the others;
    // ask by kind below.
    std::shared_ptr<platform::ManagedObject> entity;
    // The record's asset or collection once read, held so that later reads through the record
    // come without a query (the context keeps records weakly).
    std::shared_ptr<platform::ManagedObject> loaded;
    std::optional<std::int64_t> displayPosition;
    const std::int64_t entityID;
    const std::int64_t entityPrincipalID;
    // Unset (absent or not a boolean in the dictionary) counts as not mandatory.
    std::optional<bool> isMandatory = false;
    const AssetType entityType;
    // entityID "-" entityPrincipalID "-" the kind text.
    const std::string identifier;
    std::optional<std::int64_t> index = 0;
    std::optional<bool> isLocked = false;
    std::optional<bool> isGatingItem = false;
    // The learning paths' flag; collection screens read completion from the record.
    bool isCompleted = false;
    bool showBadge = false;

    // The record when it is of that kind, else none.
    [[nodiscard]] std::shared_ptr<NUVLearnAssetUserData> assetRecord() const;
    [[nodiscard]] std::shared_ptr<NUVGuidedLearningUserData> collectionRecord() const;
    // The record's own completion flag, whichever of the two kinds it is; false for any other.
    bool isRecordCompleted() const;
    bool mandatory() const { return isMandatory.value_or(false); }

    friend bool operator==(const ZOVAEntity& a, const ZOVAEntity& b) { return a.identifier == b.identifier; }

    // A shared entry as a diffable identifier: equal and hashed by identifier.
    struct Key {
        std::shared_ptr<ZOVAEntity> entry;
        friend bool operator==(const Key& a, const Key& b);
    };
};

}  // namespace zova

template <>
struct std::hash<zova::ZOVAEntity> {
    std::size_t operator()(const zova::ZOVAEntity& entry) const noexcept;
};

template <>
struct std::hash<zova::ZOVAEntity::Key> {
    std::size_t operator()(const zova::ZOVAEntity::Key& key) const noexcept;
};
