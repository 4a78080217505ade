#pragma once
// One section of a collection as the collection screens, the learning paths and the badge detail
// hold it: a titled, ordered list of entries with how many of them the learner must complete.
// Sections are shared objects (the data source and the headers hold the same one); as list
// identifiers two sections are the same whenever their sectionID is. Also the rules every
// collection screen shares: the requirement text, which entries count as completed and the
// collection's required and completed totals.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/collections/data/ZOVAEntity.hpp"

namespace zova {

struct NUVGuidedLearningSectionInfo;

class CollectionSection {
public:
    using Section = std::shared_ptr<CollectionSection>;
    using Sections = std::vector<Section>;
    using Entry = std::shared_ptr<ZOVAEntity>;
    using Entries = std::vector<Entry>;

    explicit CollectionSection(std::int64_t sectionID) : sectionID(sectionID) {}

    std::optional<std::string> title;
    // Carried only: sections arrive ordered.
    std::optional<std::int64_t> displayPosition;
    // -1 (any negative value) asks for every entry, 0 or none makes the section optional.
    std::optional<std::int64_t> requiredForCompletion;
    // Only entries flagged mandatory count.
    bool isMandatoryCompletion = false;
    const std::int64_t sectionID;
    // Sorted by display position (none counting as 0), equal ones in the order received.
    std::optional<Entries> entities;
    // The one field screens change after reading.
    bool isExpanded = true;
    // The back end's flag; a section without one reads as not completed.
    bool isCompleted = false;
    std::optional<std::vector<std::int64_t>> badgeIDs;

    // The fetched sections in their order. A section without an integer "sectionID" is skipped,
    // one without entries dropped; an entry without integer IDs or a text kind is skipped.
    // Never fails: bad input shrinks the result.
    static Sections parseSections(const std::vector<NUVGuidedLearningSectionInfo>& sections);
    // One fetched section's own values read as above, without entries (none for an empty
    // dictionary or one without an integer "sectionID"); isExpanded left to the reader.
    static Section fromSectionValues(const platform::Dictionary& values);

    // The requirement text, upper-cased: optional, complete all required, complete all, complete
    // any n; none when the section asks for more than it holds.
    [[nodiscard]] std::optional<std::string> sectionHeaderTitle() const;
    // Of the given entries, in order, those whose record is completed (and, in a
    // mandatory-completion section, that are mandatory).
    [[nodiscard]] Entries completedEntries(const Entries& entries) const;
    // This section's share of the totals below.
    std::int64_t requiredEntryCount() const;
    std::int64_t completedEntryCount() const;
    // The collection's totals over its sections; the progress is completed over required.
    static std::int64_t requiredCount(const Sections& sections);
    static std::int64_t completedCount(const Sections& sections);

    // A new section with the same values and a new entry list holding the same entry objects.
    [[nodiscard]] Section deepCopy() const;
    // The copying protocol: answers deepCopy().
    [[nodiscard]] Section copy() const { return deepCopy(); }

    friend bool operator==(const CollectionSection& a, const CollectionSection& b) {
        return a.sectionID == b.sectionID;
    }

    // A shared section as a diffable identifier: equal and hashed by sectionID.
    struct Key {
        Section section;
        friend bool operator==(const Key& a, const Key& b);
    };
};

}  // namespace zova

template <>
struct std::hash<zova::CollectionSection> {
    std::size_t operator()(const zova::CollectionSection& section) const noexcept;
};

template <>
struct std::hash<zova::CollectionSection::Key> {
    std::size_t operator()(const zova::CollectionSection::Key& key) const noexcept;
};
