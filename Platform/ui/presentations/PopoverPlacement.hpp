#pragma once
// Where a popover goes, our rule: for each permitted arrow direction in the order up (the popover
// below the anchor), down (above it), left (to its right), right (to its left), it fits when its
// size plus the arrow fits between the anchor and the edge of `area` (the container's safe area
// less the screen margin) in that direction, and across within `area`; the first that fits wins,
// else the one with most room, shrunk to fit. Across, the popover is centred on the anchor and
// kept inside `area`. The arrow's tip is the centre of the anchor's edge that faces the popover,
// and the arrow stays clear of the rounded corners. A zero-size anchor is a point. Plain values.

#include "Platform/ui/geometry/Rect.hpp"

namespace platform {

namespace PopoverArrow {
inline constexpr unsigned Unknown = 0;
inline constexpr unsigned Up = 1 << 0;
inline constexpr unsigned Down = 1 << 1;
inline constexpr unsigned Left = 1 << 2;
inline constexpr unsigned Right = 1 << 3;
inline constexpr unsigned Any = Up | Down | Left | Right;
// "up", "down", "left", "right", "none".
const char* name(unsigned direction);
}  // namespace PopoverArrow

struct PopoverPlacement {
    static constexpr double ArrowHeight = 13;
    static constexpr double ArrowBase = 26;
    static constexpr double CornerRadius = 13;

    // The content's frame (without the arrow), in the coordinates of `anchor` and `area`.
    Rect frame;
    unsigned arrow = PopoverArrow::Unknown;
    // The arrow's tip, and how far along the popover's edge it sits (from its left or top).
    Point tip;
    double offset = 0;

    static PopoverPlacement place(const Rect& anchor, Size size, unsigned permitted, const Rect& area);
};

}  // namespace platform
