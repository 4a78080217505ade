#pragma once
// One store location of the learner.

#include <cstdint>
#include <optional>

namespace zova {

struct NUVLocation {
    // The identifier of the store's headquarters.
    std::optional<std::int64_t> hqTrelbyId;
};

}  // namespace zova
