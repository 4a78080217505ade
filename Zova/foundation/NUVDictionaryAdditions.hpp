#pragma once

#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace zova {

struct NUVDictionaryAdditions {
    // The JSON object in the file at path. Nothing when the file cannot be read, is not UTF-8, is
    // not JSON, or holds another top-level value: every caller reads the result as a dictionary.
    [[nodiscard]] static std::optional<platform::Dictionary> dictionaryWithContentsOfJSONFile(const std::string& path);
    // Pretty-printed JSON text, or nothing when the dictionary holds a value JSON cannot carry.
    [[nodiscard]] static std::optional<std::string> jsonString(const platform::Dictionary& dictionary);
};

}  // namespace zova
