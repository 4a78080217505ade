/*
 * Translates the session's stored number into a sort order and picks the order for a chosen sort
 * key, remembering a direction for each key.
 */
#include "Zova/collections/data/SortByType.hpp"

#include "Zova/session/NUVAppSession.hpp"

namespace zova {

std::optional<SortByType> sortByTypeFromRaw(std::int64_t raw) {
    // The raw number is a position in allSortByTypes, so rearranging that list changes what stored
    // numbers mean. Negatives are refused before the cast, which would make them huge indexes.
    if (raw < 0 || raw >= std::int64_t(allSortByTypes.size())) return std::nullopt;
    return allSortByTypes[std::size_t(raw)];
}

SortByType sortByTypeOrDefault(std::int64_t raw) { return sortByTypeFromRaw(raw).value_or(SortByType::DateSavedAscending); }

SortByType sessionSortByType() { return sortByTypeOrDefault(NUVAppSession::sharedSession().savedContentSortBy()); }

std::string_view sortByTypeName(SortByType order) {
    switch (order) {
        case SortByType::DateSavedAscending: return "DateSavedAscending";
        case SortByType::TitleAscending: return "TitleAscending";
        case SortByType::ContentTypeAscending: return "ContentTypeAscending";
        case SortByType::DateSavedDescending: return "DateSavedDescending";
        case SortByType::TitleDescending: return "TitleDescending";
        case SortByType::ContentTypeDescending: return "ContentTypeDescending";
    }
    return "DateSavedAscending";
}

// The flag holds the direction to hand out next and is turned over after use: with
// isTitleAscending true, successive calls give TitleAscending, then TitleDescending. The other
// keys keep their directions.
SortByType SortDirections::nextSortOrder(int key) {
    auto flip = [](bool& ascending, SortByType descending, SortByType ascendingOrder) {
        bool wasAscending = ascending;
        ascending = !ascending;
        return wasAscending ? ascendingOrder : descending;
    };
    switch (key) {
        case int(SortKey::DateSaved):
            return flip(isDateSavedAscending, SortByType::DateSavedDescending, SortByType::DateSavedAscending);
        case int(SortKey::Title): return flip(isTitleAscending, SortByType::TitleDescending, SortByType::TitleAscending);
        case int(SortKey::ContentType):
            return flip(isContentAscending, SortByType::ContentTypeDescending, SortByType::ContentTypeAscending);
        // An unknown key changes no flag.
        default: return SortByType::DateSavedAscending;
    }
}

}  // namespace zova
