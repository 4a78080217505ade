#pragma once
// One country of a country list (store search by country, the view-as country filter). The list
// makers fill it; it has no JSON reading or archive of its own.

#include <optional>
#include <string>

namespace zova {

struct NUVCountry {
    std::optional<std::string> code;
    // The display name.
    std::optional<std::string> title;
    // The title's first character, for the list's alphabetical index; empty where the list maker
    // does not set it.
    std::string startingAlphabet;
};

}  // namespace zova
