/*
 * Works out what a collection section shows and counts: its header text, how many entries it
 * requires and how many of those are done. All three depend on the requirement, where an unset,
 * zero or negative value is handled apart from a positive one. The static totals add up the
 * numbers of the single sections. Copying, equality and hashing let sections be duplicated and
 * used as keys in hashed containers.
 */
#include "Zova/collections/data/CollectionSection.hpp"

#include <algorithm>
#include <string>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/TextTemplate.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

constexpr const char* SectionOptionalTitleKey = "VST.COLLECTION.SECTION.OPTIONAL.TITLE";
constexpr const char* SectionAllRequiredTextKey = "VST.COLLECTION.COMPLETEALLREQUIRED.TEXT";
constexpr const char* SectionCompleteAllTitleKey = "VST.COLLECTION.SECTION.COMPLETEALL.TITLE";
constexpr const char* SectionCompleteAnyTitleKey = "VST.COLLECTION.SECTION.COMPLETEANY.TITLE";

std::string sectionUppercasedText(const char* key) {
    return platform::Text::uppercased(NUVLocalization::sharedLocalizer().localizedValueForKey(key));
}

}  // namespace

// With three entries, a requirement of 3 gives the complete-all title, 2 gives the complete-any
// text filled with "2", and 4 gives no title.
std::optional<std::string> CollectionSection::sectionHeaderTitle() const {
    if (!requiredForCompletion) return sectionUppercasedText(SectionOptionalTitleKey);
    const std::int64_t required = *requiredForCompletion;
    // -1 means every entry; other negative values can only mean the same.
    if (required < 0) return sectionUppercasedText(SectionAllRequiredTextKey);
    if (required == 0) return sectionUppercasedText(SectionOptionalTitleKey);
    // A positive requirement is worded by comparing it with the list's size, so without a list
    // there is no title.
    if (!entities) return std::nullopt;
    const auto count = static_cast<std::int64_t>(entities->size());
    if (required == count) return sectionUppercasedText(SectionCompleteAllTitleKey);
    if (required > count) return std::nullopt;
    // Upper-cased before the number goes in.
    return platform::TextTemplate::fill(sectionUppercasedText(SectionCompleteAnyTitleKey), {std::to_string(required)});
}

// Keeps the order of the input and skips null entries. Under mandatory completion, a completed
// entry that is not mandatory is left out.
CollectionSection::Entries CollectionSection::completedEntries(const Entries& entries) const {
    Entries completed;
    for (const auto& entry : entries) {
        if (!entry || !entry->isRecordCompleted()) continue;
        if (isMandatoryCompletion && !entry->mandatory()) continue;
        completed.push_back(entry);
    }
    return completed;
}

// Mandatory completion takes precedence over the number: with five entries, two of them mandatory,
// and a requirement of 3, the result is 2. Otherwise the number decides, and an unset one means
// the whole list, or 0 without a list.
std::int64_t CollectionSection::requiredEntryCount() const {
    const auto count = entities ? static_cast<std::int64_t>(entities->size()) : 0;
    if (isMandatoryCompletion && entities)
        return std::count_if(entities->begin(), entities->end(),
                             [](const Entry& entry) { return entry && entry->mandatory(); });
    // A negative requirement stands for every entry, never for a negative count.
    if (requiredForCompletion) return *requiredForCompletion < 0 ? count : *requiredForCompletion;
    return count;
}

std::int64_t CollectionSection::completedEntryCount() const {
    if (!entities) return 0;
    auto completed = static_cast<std::int64_t>(completedEntries(*entities).size());
    if (requiredForCompletion) {
        // Completions beyond the requirement do not count: four done against a requirement of 2
        // give 2, so a surplus in one section cannot make up for another in the totals. A negative
        // requirement sets no cap, since it asks for every entry.
        if (*requiredForCompletion > 0) completed = std::min(completed, *requiredForCompletion);
        else if (*requiredForCompletion == 0) completed = 0;
    }
    return completed;
}

std::int64_t CollectionSection::requiredCount(const Sections& sections) {
    std::int64_t total = 0;
    for (const auto& section : sections)
        if (section) total += section->requiredEntryCount();
    return total;
}

std::int64_t CollectionSection::completedCount(const Sections& sections) {
    std::int64_t total = 0;
    for (const auto& section : sections)
        if (section) total += section->completedEntryCount();
    return total;
}

// Fields are copied one by one, so a field added to the class has to be added here too, or the
// copy keeps its default.
CollectionSection::Section CollectionSection::deepCopy() const {
    auto copy = std::make_shared<CollectionSection>(sectionID);
    copy->title = title;
    copy->displayPosition = displayPosition;
    copy->requiredForCompletion = requiredForCompletion;
    copy->isMandatoryCompletion = isMandatoryCompletion;
    copy->isExpanded = isExpanded;
    copy->isCompleted = isCompleted;
    copy->badgeIDs = badgeIDs;
    // A new list; the entries themselves stay shared with this section.
    copy->entities = entities;
    return copy;
}

// Two keys without a section are equal, and a key without one never equals a key with one.
// Otherwise the sections are compared by value, so separate objects can be the same key.
bool operator==(const CollectionSection::Key& a, const CollectionSection::Key& b) {
    if (a.section == b.section) return true;
    return a.section && b.section && *a.section == *b.section;
}

}  // namespace zova

// Only the id is hashed, so sections that compare equal must have equal ids.
std::size_t std::hash<zova::CollectionSection>::operator()(const zova::CollectionSection& section) const noexcept {
    return std::hash<std::int64_t>{}(section.sectionID);
}

// Hashes the section and not the pointer, to agree with the equality of keys above; a key without
// a section gives 0.
std::size_t std::hash<zova::CollectionSection::Key>::operator()(const zova::CollectionSection::Key& key) const noexcept {
    return key.section ? std::hash<zova::CollectionSection>{}(*key.section) : 0;
}
