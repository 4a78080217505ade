/*
 * Reads a dictionary from a JSON file and writes one as text; a failed step ends in nothing,
 * without a reason.
 */
#include "Zova/foundation/NUVDictionaryAdditions.hpp"

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"

namespace zova {

std::optional<platform::Dictionary> NUVDictionaryAdditions::dictionaryWithContentsOfJSONFile(const std::string& path) {
    auto bytes = platform::readFile(path);
    if (!bytes) return std::nullopt;
    auto value = platform::JSON::parse(*bytes);
    // This type check must stay ahead of the return, which dereferences dictionary() without
    // testing it.
    if (!value || !value->isDictionary()) return std::nullopt;
    return std::move(*value->dictionary());
}

std::optional<std::string> NUVDictionaryAdditions::jsonString(const platform::Dictionary& dictionary) {
    return platform::JSON::write(platform::Value(dictionary), true);
}

}  // namespace zova
