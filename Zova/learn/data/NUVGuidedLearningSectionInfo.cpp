/*
 * Gives typed access to a section's attribute values, converting them from the dictionary on each
 * call, so nothing is cached. Texts, ID and position stay optional, while the required count and
 * the two flags fall back to 0 and false, which lets the counting readers use them without a
 * check.
 */
#include "Zova/learn/data/NUVGuidedLearningSectionInfo.hpp"

#include "Zova/foundation/NUVJSONFields.hpp"

namespace zova {

std::optional<std::int64_t> NUVGuidedLearningSectionInfo::sectionID() const {
    return NUVJSONFields::integerOf(values["sectionID"]);
}

std::optional<std::string> NUVGuidedLearningSectionInfo::title() const { return NUVJSONFields::textOf(values["title"]); }

std::optional<std::string> NUVGuidedLearningSectionInfo::titleDescription() const {
    return NUVJSONFields::textOf(values["titleDescription"]);
}

std::optional<std::int64_t> NUVGuidedLearningSectionInfo::displayPosition() const {
    return NUVJSONFields::integerOf(values["displayPosition"]);
}

std::int64_t NUVGuidedLearningSectionInfo::requiredForCompletion() const {
    return NUVJSONFields::integerOf(values["requiredForCompletion"]).value_or(0);
}

bool NUVGuidedLearningSectionInfo::completed() const {
    // The conversion returns an optional, so a section without a usable value counts as not
    // completed.
    return NUVJSONFields::numberFlagOf(values["completed"]).value_or(false);
}

bool NUVGuidedLearningSectionInfo::mandatoryCompletion() const {
    return NUVJSONFields::numberFlagOf(values["mandatoryCompletion"]).value_or(false);
}

std::optional<std::string> NUVGuidedLearningSectionInfo::sectionType() const {
    return NUVJSONFields::textOf(values["sectionType"]);
}

}  // namespace zova
