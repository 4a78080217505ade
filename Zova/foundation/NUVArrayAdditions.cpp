/*
 * Writes an array as JSON text and copies an array without its nulls, leaving the input untouched
 * in both cases.
 */
#include "Zova/foundation/NUVArrayAdditions.hpp"

#include "Platform/foundation/JSON.hpp"

namespace zova {

std::optional<std::string> NUVArrayAdditions::jsonString(const platform::Array& array) {
    return platform::JSON::write(platform::Value(array), true);
}

platform::Array NUVArrayAdditions::removingNullObjects(const platform::Array& array) {
    platform::Array result;
    for (const auto& element : array) {
        // Looks at the top level only: a null inside a nested array or dictionary stays.
        if (!element.isNull()) result.push_back(element);
    }
    return result;
}

}  // namespace zova
