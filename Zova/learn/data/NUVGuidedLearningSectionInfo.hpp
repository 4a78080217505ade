#pragma once
// One section as a screen lays it out: the stored record's attribute values under their names
// (JSON null where absent) and the entities the learner has, each with its record. Screens keep
// lists of these and hand them back with an index to the readers of NUVGuidedLearningSection.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/learn/data/NUVGuidedLearningSectionEntity.hpp"

namespace zova {

struct NUVGuidedLearningSectionInfo {
    // Every attribute but "entities", whose filtered form is the list below.
    platform::Dictionary values;
    std::vector<NUVGuidedLearningSectionEntity> entities;

    [[nodiscard]] std::optional<std::int64_t> sectionID() const;
    [[nodiscard]] std::optional<std::string> title() const;
    [[nodiscard]] std::optional<std::string> titleDescription() const;
    [[nodiscard]] std::optional<std::int64_t> displayPosition() const;
    // Absent counts as 0 (an optional section).
    std::int64_t requiredForCompletion() const;
    bool completed() const;
    bool mandatoryCompletion() const;
    [[nodiscard]] std::optional<std::string> sectionType() const;
};

}  // namespace zova
