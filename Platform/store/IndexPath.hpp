#pragma once

#include <cstddef>

namespace platform {

// A row within a section of a list.
struct IndexPath {
    std::size_t section = 0;
    std::size_t row = 0;
    bool operator==(const IndexPath&) const = default;
};

}  // namespace platform
