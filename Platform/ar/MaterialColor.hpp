#pragma once
// A material's colour: red, green, blue and alpha from 0 to 1. A plain value, any thread.

namespace platform::ar {

struct MaterialColor {
    float red = 1;
    float green = 1;
    float blue = 1;
    float alpha = 1;

    static constexpr MaterialColor white() { return {}; }

    constexpr bool operator==(const MaterialColor&) const = default;
};

}  // namespace platform::ar
