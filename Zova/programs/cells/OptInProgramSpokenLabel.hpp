#pragma once
// The opt-in cells' spoken label: their texts that are not blank, joined with ", "; nothing when
// none is left.

#include <optional>
#include <string>
#include <vector>

namespace zova {

std::optional<std::string> optInProgramSpokenLabel(const std::vector<std::optional<std::string>>& texts);

}  // namespace zova
