/*
 * Reads and changes header fields held as an ordered list of pairs, in which one name may occur
 * several times.
 */
#include "Platform/net/URLRequest.hpp"

#include <algorithm>

#include "Platform/foundation/ASCIIText.hpp"

namespace platform {
namespace {

using ASCIIText::equalsIgnoringCase;

}  // namespace

std::optional<std::string> headerValue(const HTTPHeaderFields& fields, std::string_view name) {
    for (const auto& [key, value] : fields)
        if (equalsIgnoringCase(key, name)) return value;
    return std::nullopt;
}

void setHeaderValue(HTTPHeaderFields& fields, std::string_view name, std::optional<std::string> value) {
    auto first = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return equalsIgnoringCase(f.first, name); });
    // Setting "a" to 4 in [A: 1, B: 2, a: 3] gives [A: 4, B: 2]; the first field keeps its place
    // and spelling.
    if (first != fields.end() && value) {
        first->second = std::move(*value);
        ++first;
        fields.erase(std::remove_if(first, fields.end(), [&](const auto& f) { return equalsIgnoringCase(f.first, name); }),
                     fields.end());
        return;
    }
    // Reached with a value only when no field matched, so this then removes nothing and the field
    // is appended.
    fields.erase(std::remove_if(fields.begin(), fields.end(), [&](const auto& f) { return equalsIgnoringCase(f.first, name); }),
                 fields.end());
    if (value) fields.emplace_back(std::string(name), std::move(*value));
}

}  // namespace platform
