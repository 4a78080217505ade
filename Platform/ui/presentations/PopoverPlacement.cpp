/*
 * Picks a side of the anchor for a popover and computes its frame, arrow tip and arrow offset from
 * plain rectangles. The choice comes first, by measuring the room on each permitted side; the
 * frame is then built for that side only, shrunk and clamped to the area. It keeps no state, so
 * equal arguments give equal results.
 */
#include "Platform/ui/presentations/PopoverPlacement.hpp"

#include <algorithm>

namespace platform {

const char* PopoverArrow::name(unsigned direction) {
    switch (direction) {
        case Up: return "up";
        case Down: return "down";
        case Left: return "left";
        case Right: return "right";
        default: return "none";
    }
}

namespace {

// Room between the anchor and the area's edge on the side a direction puts the popover.
double roomFor(unsigned direction, const Rect& anchor, const Rect& area) {
    switch (direction) {
        // The arrow points up when the popover is below, so the room runs from the anchor's bottom
        // edge. It is negative when that edge lies past the area.
        case PopoverArrow::Up: return area.maxY() - anchor.maxY();
        case PopoverArrow::Down: return anchor.minY() - area.minY();
        case PopoverArrow::Left: return area.maxX() - anchor.maxX();
        default: return anchor.minX() - area.minX();
    }
}

bool vertical(unsigned direction) { return direction == PopoverArrow::Up || direction == PopoverArrow::Down; }

double clampInto(double start, double length, double low, double high) {
    // Pinning to the low edge also keeps the upper bound of std::clamp from falling below its
    // lower one, which would be undefined behaviour.
    if (length >= high - low) return low;
    return std::clamp(start, low, high - length);
}

}  // namespace

PopoverPlacement PopoverPlacement::place(const Rect& anchor, Size size, unsigned permitted, const Rect& area) {
    // A mask with no known direction counts as Any, so the loop looks at one side at least and
    // roomiest gets set.
    if ((permitted & PopoverArrow::Any) == 0) permitted = PopoverArrow::Any;
    constexpr unsigned order[] = {PopoverArrow::Up, PopoverArrow::Down, PopoverArrow::Left, PopoverArrow::Right};
    unsigned chosen = PopoverArrow::Unknown;
    unsigned roomiest = PopoverArrow::Unknown;
    double most = -1e300;
    for (unsigned direction : order) {
        if (!(permitted & direction)) continue;
        double room = roomFor(direction, anchor, area);
        double along = vertical(direction) ? size.height : size.width;
        double across = vertical(direction) ? size.width : size.height;
        double acrossRoom = vertical(direction) ? area.width() : area.height();
        if (along + ArrowHeight <= room && across <= acrossRoom) {
            chosen = direction;
            break;
        }
        // The strict comparison lets the earlier direction win a tie.
        if (room > most) {
            most = room;
            roomiest = direction;
        }
    }
    if (chosen == PopoverArrow::Unknown) chosen = roomiest;

    PopoverPlacement p;
    p.arrow = chosen;
    // With an anchor from y 100 to 140 in an area from 10 to 590, Up has 450 of room, less 13 for
    // the arrow: a height of 480 shrinks to 437.
    double room = std::max(0.0, roomFor(chosen, anchor, area) - ArrowHeight);
    double w = size.width, h = size.height;
    if (vertical(chosen)) {
        h = std::min(h, room);
        w = std::min(w, area.width());
        double x = clampInto(anchor.midX() - w / 2, w, area.minX(), area.maxX());
        double y = chosen == PopoverArrow::Up ? anchor.maxY() + ArrowHeight : anchor.minY() - ArrowHeight - h;
        p.frame = {x, y, w, h};
        p.tip = {anchor.midX(), chosen == PopoverArrow::Up ? anchor.maxY() : anchor.minY()};
        double clear = CornerRadius + ArrowBase / 2;
        // The clearance is 13 + 13 = 26, so a width of 320 allows offsets from 26 to 294. At 52 or
        // less no such range exists and the arrow goes to the middle.
        p.offset = w > 2 * clear ? std::clamp(p.tip.x - x, clear, w - clear) : w / 2;
    } else {
        w = std::min(w, room);
        h = std::min(h, area.height());
        double y = clampInto(anchor.midY() - h / 2, h, area.minY(), area.maxY());
        double x = chosen == PopoverArrow::Left ? anchor.maxX() + ArrowHeight : anchor.minX() - ArrowHeight - w;
        p.frame = {x, y, w, h};
        p.tip = {chosen == PopoverArrow::Left ? anchor.maxX() : anchor.minX(), anchor.midY()};
        double clear = CornerRadius + ArrowBase / 2;
        p.offset = h > 2 * clear ? std::clamp(p.tip.y - y, clear, h - clear) : h / 2;
    }
    return p;
}

}  // namespace platform
