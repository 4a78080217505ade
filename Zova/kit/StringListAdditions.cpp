/*
 * Filters a list of optional texts: a trimmed copy only decides, and the untouched original is
 * kept, so " a " stays padded while a lone line break and nullopt drop out.
 */
#include "Zova/kit/StringListAdditions.hpp"

#include "Platform/foundation/Text.hpp"

namespace zova {

std::vector<std::string> StringListAdditions::nonBlankStrings(const std::vector<std::optional<std::string>>& texts) {
    std::vector<std::string> kept;
    for (const auto& text : texts)
        if (text && !platform::Text::trimmingWhitespaceAndNewlines(*text).empty()) kept.push_back(*text);
    return kept;
}

}  // namespace zova
