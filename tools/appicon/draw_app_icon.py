#!/usr/bin/env python3
"""Draws the app's icon ("AppIcon60x60", the information file's primary icon) at 1x, 2x and 3x:
a 60-point square in a diagonal teal gradient carrying a white "Z" of three strokes. Our own
drawing, in plain Python (the tab icons' PNG writer), each pixel sampled 4x4 times; the output is the same on
every run.

    python3 tools/appicon/draw_app_icon.py [output folder, default resources/]
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tabicons"))
from draw_tab_icons import inside_polygon, png  # noqa: E402

SIZE = 60.0  # points
SAMPLES = 4
TOP = (14, 124, 134)     # upper left
BOTTOM = (27, 170, 160)  # lower right


# The "Z": top bar, diagonal, bottom bar, in points.
LETTER = [
    [(16, 15), (44, 15), (44, 22), (16, 22)],
    [(36, 22), (44, 22), (24, 38), (16, 38)],
    [(16, 38), (44, 38), (44, 45), (16, 45)],
]


def covered(x, y):
    return any(inside_polygon(x, y, part) for part in LETTER)


def render(scale):
    pixels = int(round(SIZE * scale))
    raw = bytearray()
    for row in range(pixels):
        raw.append(0)  # no filter
        for col in range(pixels):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (col + (sx + 0.5) / SAMPLES) / scale
                    y = (row + (sy + 0.5) / SAMPLES) / scale
                    hits += covered(x, y)
            t = (col + row) / (2.0 * pixels)
            base = [round(a + (b - a) * t) for a, b in zip(TOP, BOTTOM)]
            cover = hits / (SAMPLES * SAMPLES)
            raw.extend(round(c + (255 - c) * cover) for c in base)
            raw.append(255)
    return pixels, bytes(raw)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "resources"
    for scale, suffix in ((1, ""), (2, "@2x"), (3, "@3x")):
        size, raw = render(scale)
        with open(os.path.join(out, "AppIcon60x60" + suffix + ".png"), "wb") as f:
            f.write(png(size, raw))


if __name__ == "__main__":
    main()
