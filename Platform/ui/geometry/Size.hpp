#pragma once
// A width and height in points. A plain value, usable on any thread.

namespace platform {

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

}  // namespace platform
