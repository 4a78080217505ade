#pragma once
// Distances in from each edge of a rectangle. A plain value, usable on any thread.

namespace platform {

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

}  // namespace platform
