// Reading the fetched sections: each section's attribute values and its entries, each entry with
// the record the fetch found for it.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/collections/data/CollectionSection.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningSectionInfo.hpp"

namespace zova {

namespace {

// The back end sends its flags as booleans or as the numbers 0 and 1; anything else is no flag.
std::optional<bool> sectionReaderFlag(const platform::Dictionary& values, const char* key) {
    const platform::Value& value = values[key];
    if (auto flag = value.boolValue()) return flag;
    // The integer is tested for exactly 0 or 1, not for non-zero, so a 2 gives no flag. For
    // isMandatory that stays none; for showAsBadge, mandatoryCompletion and completed the callers
    // turn it into false.
    auto number = NUVJSONFields::integerOf(value);
    if (number && (*number == 0 || *number == 1)) return *number == 1;
    return std::nullopt;
}

std::optional<std::int64_t> sectionReaderInteger(const platform::Dictionary& values, const char* key) {
    return NUVJSONFields::integerOf(values[key]);
}

// Only a list wholly of integers; a list holding anything else counts as no list.
std::optional<std::vector<std::int64_t>> sectionReaderIntegers(const platform::Dictionary& values, const char* key) {
    const platform::Array* list = values[key].array();
    // An empty list is still a list: it gives an empty vector, so badgeIDs can tell "no list" from
    // "a list of nothing".
    if (!list) return std::nullopt;
    std::vector<std::int64_t> integers;
    integers.reserve(list->size());
    for (const auto& element : *list) {
        auto integer = NUVJSONFields::integerOf(element);
        if (!integer) return std::nullopt;
        integers.push_back(*integer);
    }
    return integers;
}

// Exactly these two texts name their kinds; every other kind opens as an asset.
AssetType sectionReaderKind(const std::string& text) {
    if (text == "RECOMMENDATION") return AssetType::Collection;
    if (text == "COURSE") return AssetType::Course;
    return AssetType::Resource;
}

}  // namespace

// Gives null when the IDs or the kind are missing, and parseSections leaves such an entry out.
// These three are checked first because the entity is constructed from them; the remaining values
// may be absent.
std::shared_ptr<ZOVAEntity> ZOVAEntity::fromSectionEntity(const NUVGuidedLearningSectionEntity& source) {
    const platform::Dictionary& values = source.values;
    if (values.empty()) return nullptr;
    auto entityID = sectionReaderInteger(values, "entityId");
    auto principalID = sectionReaderInteger(values, "entityPrincipalId");
    const std::string* kind = values["entityType"].text();
    // The kind only has to be a text. An unfamiliar text passes here and becomes a Resource
    // through sectionReaderKind.
    if (!entityID || !principalID || !kind) return nullptr;
    auto entry = std::make_shared<ZOVAEntity>(*entityID, *principalID, sectionReaderKind(*kind));
    entry->entity = source.entity;
    entry->loaded = source.loaded;
    entry->isMandatory = sectionReaderFlag(values, "isMandatory");
    entry->displayPosition = sectionReaderInteger(values, "entityDisplayPosition");
    entry->showBadge = sectionReaderFlag(values, "showAsBadge").value_or(false);
    return entry;
}

CollectionSection::Section CollectionSection::fromSectionValues(const platform::Dictionary& values) {
    if (values.empty()) return nullptr;
    auto sectionID = sectionReaderInteger(values, "sectionID");
    // sectionID is const in the section, so it has to be known before the object is made. The
    // entities stay unset here; parseSections fills them in.
    if (!sectionID) return nullptr;
    auto section = std::make_shared<CollectionSection>(*sectionID);
    section->title = values["title"].textValue();
    section->displayPosition = sectionReaderInteger(values, "displayPosition");
    section->requiredForCompletion = sectionReaderInteger(values, "requiredForCompletion");
    section->isMandatoryCompletion = sectionReaderFlag(values, "mandatoryCompletion").value_or(false);
    section->isCompleted = sectionReaderFlag(values, "completed").value_or(false);
    section->badgeIDs = sectionReaderIntegers(values, "badgeIDs");
    return section;
}

CollectionSection::Sections CollectionSection::parseSections(const std::vector<NUVGuidedLearningSectionInfo>& sections) {
    Sections result;
    for (const auto& source : sections) {
        auto section = fromSectionValues(source.values);
        if (!section) continue;
        section->isExpanded = true;
        // The test is on the fetched entries, not on the parsed ones. A section with three entries
        // that all lack an "entityId" is therefore kept, with an empty entry list.
        if (source.entities.empty()) continue;
        // Pushed before its entries are read: the result shares the object, so the list assigned
        // below is seen through it.
        result.push_back(section);

        Entries entries;
        entries.reserve(source.entities.size());
        for (const auto& candidate : source.entities)
            if (auto entry = ZOVAEntity::fromSectionEntity(candidate)) entries.push_back(std::move(entry));
        // Nulls were left out above, so the comparison may dereference both. Positions 2, none, 1,
        // none come out as none, none, 1, 2, with the two unplaced entries in received order; a
        // negative position goes before them.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a->displayPosition.value_or(0) < b->displayPosition.value_or(0);
        });
        section->entities = std::move(entries);
    }
    return result;
}

}  // namespace zova
