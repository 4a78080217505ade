#pragma once
// Choosing the parts of a spoken label: the texts that are there and not blank.

#include <optional>
#include <string>
#include <vector>

namespace zova {

struct StringListAdditions {
    // In order, the texts present and not empty once white space and line breaks are trimmed
    // from both ends; each kept as it is, untrimmed.
    static std::vector<std::string> nonBlankStrings(const std::vector<std::optional<std::string>>& texts);
};

}  // namespace zova
