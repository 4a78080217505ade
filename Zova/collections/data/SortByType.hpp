#pragma once
// The saved list's six orders (raw values as the session keeps them: 0-2 ascending, 3-5
// descending, the raw value modulo 3 the key) and the direction memory a saved-content screen
// holds for picking a key again.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zova {

enum class SortByType : int {
    DateSavedAscending = 0,
    TitleAscending = 1,
    ContentTypeAscending = 2,
    DateSavedDescending = 3,
    TitleDescending = 4,
    ContentTypeDescending = 5,
};

inline constexpr std::array<SortByType, 6> allSortByTypes{
    SortByType::DateSavedAscending,  SortByType::TitleAscending,  SortByType::ContentTypeAscending,
    SortByType::DateSavedDescending, SortByType::TitleDescending, SortByType::ContentTypeDescending};

// The sort keys, as the sort sheet and the segments number them.
enum class SortKey : int { DateSaved = 0, Title = 1, ContentType = 2 };

// None for a raw value outside 0-5.
[[nodiscard]] std::optional<SortByType> sortByTypeFromRaw(std::int64_t raw);
// What a reader of the session's order applies: date saved ascending for anything outside 0-5.
[[nodiscard]] SortByType sortByTypeOrDefault(std::int64_t raw);
// The session's order (date saved ascending without a session or for an unknown value).
[[nodiscard]] SortByType sessionSortByType();
[[nodiscard]] inline std::int64_t rawValue(SortByType order) { return static_cast<std::int64_t>(order); }
[[nodiscard]] inline bool isDescending(SortByType order) { return rawValue(order) > 2; }
[[nodiscard]] inline SortKey sortKeyOf(SortByType order) { return static_cast<SortKey>(rawValue(order) % 3); }
// "DateSavedAscending" ...
[[nodiscard]] std::string_view sortByTypeName(SortByType order);

// Which way each key goes at its next pick; all false on a new screen, never stored.
struct SortDirections {
    bool isDateSavedAscending = false;
    bool isTitleAscending = false;
    bool isContentAscending = false;

    // A key's pick alternates descending, ascending, ... on its own flag; any other key gives
    // date saved ascending and changes nothing.
    SortByType nextSortOrder(int key);

    bool operator==(const SortDirections&) const = default;
};

}  // namespace zova
