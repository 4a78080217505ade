#pragma once
// The two sections of the search category screen, with their titles (looked up on every read).

#include <optional>
#include <string>

namespace zova {

enum class SearchCategorySectionKind { Resources = 0, Collections = 1 };

// None for any other raw value.
std::optional<SearchCategorySectionKind> searchCategorySectionKindFromRawValue(int rawValue);
const char* localizationKey(SearchCategorySectionKind kind);
// The localized text of the kind's key; the key itself when no table has it.
std::string localizedTitle(SearchCategorySectionKind kind);

}  // namespace zova
