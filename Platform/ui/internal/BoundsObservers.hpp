#pragma once
// The bounds observers of one view (View::observeBounds) and the bounds they last heard of.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "Platform/ui/core/View.hpp"

namespace platform {

struct View::BoundsObservers {
    std::vector<std::pair<std::uint64_t, std::function<void(const Rect&)>>> entries;
    std::uint64_t next = 1;
    Rect told;
};

}  // namespace platform
