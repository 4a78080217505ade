#pragma once
// One entity of a section as a screen lays it out: the dictionary as received ("entityType",
// "entityId", "isMandatory") and the learner's record of it, found once when the section was read
// (learn asset user data for an asset or a course, collection user data for a collection).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace platform {
class ManagedObject;
}

namespace zova {

class NUVGuidedLearningUserData;
class NUVLearnAssetUserData;

struct NUVGuidedLearningSectionEntity {
    platform::Dictionary values;
    // A NUVLearnAssetUserData or a NUVGuidedLearningUserData; ask by kind below.
    std::shared_ptr<platform::ManagedObject> entity;
    // A collection record's collection, read with the others of its read and held here: the
    // context keeps records weakly, and a screen asking the record for it later would otherwise
    // read each alone. Assets are not held: a screen reads those of the rows it shows.
    std::shared_ptr<platform::ManagedObject> loaded = nullptr;

    [[nodiscard]] std::optional<std::string> entityType() const;
    [[nodiscard]] std::optional<std::int64_t> entityID() const;
    bool isMandatory() const;
    // "COURSE": a learn asset shown as a course.
    bool isCourse() const;

    // The record when it is of that kind, else none.
    [[nodiscard]] std::shared_ptr<NUVLearnAssetUserData> assetUserData() const;
    [[nodiscard]] std::shared_ptr<NUVGuidedLearningUserData> collectionUserData() const;
    // The record's isCompleted, whichever kind it is; false without a record.
    bool isEntityCompleted() const;
};

}  // namespace zova
