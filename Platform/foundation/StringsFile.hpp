#pragma once
// The strings-file text form of display-text tables: one entry per line, the key and the value in
// double quotes with backslash escapes, `"key" = "value";`, and a nested table written as a braced
// list of such entries, `"ZOVA" = { ... };`. A table set is written whole as a braced root,
// "{", a line break, the entries, "}".
//
// The reader takes both the braced root and the flat list of a shipped table, quoted or bare
// words, and /* */ and // comments. Texts are UTF-8; anything else reads as none.

#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform::StringsFile {

inline constexpr const char* ErrorDomain = "platform.StringsFile";
enum ErrorCode : std::int64_t {
    InvalidInput = 1,      // not UTF-8, or not the strings-file form
    UnsupportedValue = 2,  // a value that is neither text, number, boolean nor table
};

// Entries of texts and nested tables; numbers and booleans are written as their text, nulls
// are left out.
[[nodiscard]] std::optional<std::string> entries(const Dictionary& table, Error* error = nullptr);
// The braced root form.
[[nodiscard]] std::optional<std::string> write(const Dictionary& table, Error* error = nullptr);

[[nodiscard]] std::optional<Dictionary> parse(std::string_view text, Error* error = nullptr);
std::optional<Dictionary> parse(const Data& bytes, Error* error = nullptr);

[[nodiscard]] std::optional<Dictionary> readFile(const std::string& path, Error* error = nullptr);
// The braced root form as UTF-8, written atomically.
[[nodiscard]] bool writeFile(const std::string& path, const Dictionary& table, Error* error = nullptr);

}  // namespace platform::StringsFile
