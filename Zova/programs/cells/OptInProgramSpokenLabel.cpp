/*
 * Joins the texts left after filtering, taking the first before the loop so that separators fall
 * only between parts: "A", blank, "B" gives "A, B".
 */
#include "Zova/programs/cells/OptInProgramSpokenLabel.hpp"

#include "Zova/kit/StringListAdditions.hpp"

namespace zova {

std::optional<std::string> optInProgramSpokenLabel(const std::vector<std::optional<std::string>>& texts) {
    auto parts = StringListAdditions::nonBlankStrings(texts);
    if (parts.empty()) return std::nullopt;
    std::string joined = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) joined += ", " + parts[i];
    return joined;
}

}  // namespace zova
