#pragma once
// The interface orientations with the numbers the app reads: 0 unknown, 1 portrait, 2 upside
// down, 3 and 4 the two landscapes; each one's mask bit is 1 << its number (portrait 2, all four 30).

namespace platform {

enum class InterfaceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

namespace InterfaceOrientationMask {
inline constexpr unsigned Portrait = 1u << 1;
inline constexpr unsigned PortraitUpsideDown = 1u << 2;
inline constexpr unsigned LandscapeRight = 1u << 3;
inline constexpr unsigned LandscapeLeft = 1u << 4;
inline constexpr unsigned Landscape = LandscapeLeft | LandscapeRight;
inline constexpr unsigned All = Portrait | PortraitUpsideDown | Landscape;
}  // namespace InterfaceOrientationMask

inline unsigned maskOf(InterfaceOrientation orientation) {
    return orientation == InterfaceOrientation::Unknown ? 0u : 1u << static_cast<unsigned>(orientation);
}
inline bool isPortrait(InterfaceOrientation o) {
    return o == InterfaceOrientation::Portrait || o == InterfaceOrientation::PortraitUpsideDown;
}
inline bool isLandscape(InterfaceOrientation o) {
    return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}

}  // namespace platform
