/*
 * Builds a new map entry by entry, translating keys between attributes and their raw text.
 */
#include "Trackline/support/AttributeMaps.hpp"

namespace trackline {

TextAttributes textKeyed(const Attributes& attributes) {
    TextAttributes result;
    for (const auto& [key, value] : attributes) result.emplace(rawValue(key), value);
    return result;
}

Attributes logAttributeKeyed(const TextAttributes& attributes) {
    Attributes result;
    // logAttribute() yields nothing for an unknown text, which skips the entry.
    for (const auto& [key, value] : attributes)
        if (auto attribute = logAttribute(key)) result.emplace(*attribute, value);
    return result;
}

}  // namespace trackline
