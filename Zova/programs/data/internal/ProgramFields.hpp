#pragma once
// What the program records' imports and their derived values share: the typed reads of a reply
// item that the records store (numbers kept boxed, lists as received), the cached images they
// drop, the viewed and visited events, and the kind title of a single entity.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVGuidedLearningSection;
class NUVProgramCollection;

namespace programfields {

// A text percent-encoded for a URL; none when absent or no text.
[[nodiscard]] std::optional<std::string> encodedURL(const NUVJSONFields& fields, std::string_view key);
// The list's elements that are dictionaries, numbers or integers, as a list value; none when the
// value is no list.
[[nodiscard]] std::optional<platform::Value> dictionaryList(const NUVJSONFields& fields, std::string_view key);
[[nodiscard]] std::optional<platform::Value> numberList(const NUVJSONFields& fields, std::string_view key);
[[nodiscard]] std::optional<platform::Value> integerList(const NUVJSONFields& fields, std::string_view key);
// Any JSON value as received, a null among them; nothing only for a missing key.
[[nodiscard]] std::optional<platform::Value> anyValue(const NUVJSONFields& fields, std::string_view key);
// The dictionaries of a stored list of entity references.
[[nodiscard]] platform::Array listOf(const std::optional<platform::Value>& stored);
// A stored list whose every element is a dictionary; none for any other shape (an empty list is
// such a list).
[[nodiscard]] const platform::Array* dictionariesOnly(const std::optional<platform::Value>& stored);
[[nodiscard]] const platform::Array* dictionariesOnly(const platform::Value& value);
// The dictionaries of a reply's list under key when every element is one; none for any other
// shape, a list with one element of another kind among them.
[[nodiscard]] std::optional<std::vector<const platform::Dictionary*>> dictionariesOnly(const NUVJSONFields& fields,
                                                                                        std::string_view key);

// Deletes the cached image file of the kind and ID and forgets its decoded copy; a failure is
// ignored.
void dropCachedImage(std::int64_t kind, std::int64_t ID);
// A changed modification time drops the image: both times known and different.
[[nodiscard]] inline bool modifiedDateChanged(std::optional<std::int64_t> stored, std::optional<std::int64_t> received) {
    return stored && received && *stored != *received;
}

// A task's or sublevel's first section, stored (found or inserted by its "sectionId") and ready
// to link now, on the import's queue, so that the import's save holds the link and readers after
// the programs notification see it. None unless "sections" is a non-empty list of dictionaries
// only: the record keeps what it has.
struct FirstSection {
    std::shared_ptr<NUVGuidedLearningSection> section;  // none when the section could not be stored
    std::optional<platform::Value> entities;
    std::optional<std::int64_t> requiredForCompletion;
    bool isVisible = false;  // some entity is available to the learner
};
[[nodiscard]] std::optional<FirstSection> firstSection(const NUVJSONFields& fields,
                                                       const std::shared_ptr<platform::ManagedObjectContext>& context);

// A server time shifted by the device zone's current offset, in milliseconds.
[[nodiscard]] std::optional<double> localTimestamp(std::optional<std::int64_t> serverTime);

// Records the viewed event of a task or sublevel; then, on the record's own context, marks it
// viewed and saves it through the program store. Without a context only the event is recorded.
void captureViewedEvent(NUVProgramCollection& record, std::int64_t type);
// The localized kind of a single "RECOMMENDATION" or "COURSE" entity; none for any other list.
[[nodiscard]] std::optional<std::string> entityKindTitle(const std::optional<platform::Value>& entities);

}  // namespace programfields
}  // namespace zova
