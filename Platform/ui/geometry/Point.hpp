#pragma once
// A point in a view's coordinates, in points. A plain value, usable on any thread.

namespace platform {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

}  // namespace platform
