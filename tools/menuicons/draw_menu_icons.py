#!/usr/bin/env python3
"""Draws the menu's "ForYou" glyph (a heart over two text lines in a rounded square) as a template
image at 1x, 2x and 3x, with the shapes and rasteriser of tools/tabicons. The menu uses it where
the system has no symbol for For You. The output is the same on every run.

    python3 tools/menuicons/draw_menu_icons.py [output folder, default resources/]
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tabicons"))
import draw_tab_icons as icons  # noqa: E402


def rounded_square(x0, y0, x1, y1, radius, steps=12):
    points = []
    corners = ((x1 - radius, y0 + radius, -90), (x1 - radius, y1 - radius, 0),
               (x0 + radius, y1 - radius, 90), (x0 + radius, y0 + radius, 180))
    for cx, cy, start in corners:
        for i in range(steps + 1):
            a = math.radians(start + 90 * i / steps)
            points.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    return points


def for_you():
    frame = icons.Stroke(rounded_square(2.5, 2.5, 22.5, 22.5, 4.5), icons.STROKE, closed=True)
    heart = icons.Polygon(icons.heart_points(12.5, 9.6, 9.0))
    lines = [icons.Stroke([(7.5, 16.0), (17.5, 16.0)], 1.6), icons.Stroke([(7.5, 19.2), (14.5, 19.2)], 1.6)]
    return icons.Glyph([frame, heart] + lines)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    for scale, suffix in ((1, ""), (2, "@2x"), (3, "@3x")):
        size, raw = icons.render(for_you(), scale)
        path = os.path.join(folder, "ForYou" + suffix + ".png")
        with open(path, "wb") as out:
            out.write(icons.png(size, raw))
        print(path)


if __name__ == "__main__":
    main()
