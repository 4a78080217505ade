#pragma once
// One audience of the view-as search filter (neither archived nor read from JSON by itself).

#include <cstdint>
#include <optional>
#include <string>

namespace zova {

struct NUVViewAsAudience {
    std::optional<std::int64_t> audienceID;
    std::optional<std::string> audienceTitle;
    std::optional<std::string> audienceDesc;
    // The region.
    std::optional<std::string> geo;
};

}  // namespace zova
