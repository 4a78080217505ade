/*
 * Import code reads reply objects through these functions. A value that is missing or of the wrong
 * shape gives none, or is left out of a list of ids, so no default is ever stored for it.
 */
#include "Zova/events/data/internal/EventFields.hpp"

#include <algorithm>

#include "Zova/foundation/NUVStringAdditions.hpp"

namespace zova::eventfields {

std::optional<std::string> encodedURL(const NUVJSONFields& fields, std::string_view key) {
    auto text = fields.text(key);
    if (!text) return std::nullopt;
    return NUVStringAdditions::urlEncodedString(*text);
}

std::optional<platform::Value> anyValue(const NUVJSONFields& fields, std::string_view key) {
    const platform::Value* found = fields.value(key);
    return found ? std::optional<platform::Value>(*found) : std::nullopt;
}

// One element that is no object rejects the whole list. An empty list passes the check, so it
// stays distinct from a missing one.
std::optional<std::vector<const platform::Dictionary*>> objectsOnly(const NUVJSONFields& fields, std::string_view key) {
    const platform::Array* list = fields.array(key);
    if (!list || !std::all_of(list->begin(), list->end(), [](const platform::Value& v) { return v.isDictionary(); }))
        return std::nullopt;
    return NUVJSONFields::dictionariesOf(*fields.value(key));
}

std::optional<std::int64_t> usableID(const platform::Dictionary& object) {
    if (object.empty()) return std::nullopt;
    auto id = NUVJSONFields(object).integer32("id");
    return id ? std::optional<std::int64_t>(*id) : std::nullopt;
}

// An object without a usable id is skipped, so positions need not match those of the input;
// repeated ids stay.
std::vector<std::int64_t> usableIDs(const std::vector<const platform::Dictionary*>& objects) {
    std::vector<std::int64_t> ids;
    ids.reserve(objects.size());
    for (const platform::Dictionary* object : objects)
        if (auto id = usableID(*object)) ids.push_back(*id);
    return ids;
}

}  // namespace zova::eventfields
