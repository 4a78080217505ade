#pragma once
// The text tests and orders of fetches, shared by the SQL functions (fetches in the database) and
// by the in-memory checks of pending changes, so both judge alike.

#include <string_view>

#include "Platform/store/Predicate.hpp"

struct sqlite3;

namespace platform::detail {

// op: Equal, NotEqual, BeginsWith, Contains or EndsWith.
[[nodiscard]] bool textMatches(Predicate::Op op, std::string_view text, std::string_view pattern, unsigned options);
int localizedCompare(std::string_view a, std::string_view b);

// store_text(op, text, pattern, options) and the collation STORE_LOCALIZED.
inline constexpr const char* LocalizedCollation = "STORE_LOCALIZED";
[[nodiscard]] bool registerTextFunctions(sqlite3* db);

}  // namespace platform::detail
