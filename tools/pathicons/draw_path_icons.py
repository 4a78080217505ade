#!/usr/bin/env python3
"""Draws the learning path's and the weekly streak's pictures at 1x, 2x and 3x, with the shapes of
tools/tabicons and the renderer of tools/contenticons: "key" (an orange key lying on its side, the
inline picture of the content-locked text), the streak levels "streak0", "streak1", "streak4",
"streak16" and "streak32" (a flame on a medal that grows richer with the level: grey, bronze,
silver, gold, violet with rays), "streak_pending" (a clock on an amber ring: this week is still
open) and "streak_lost" (a grey flame struck through). Each keeps its own colours, legible on the
light and the dark background. The output is the same on every run.

    python3 tools/pathicons/draw_path_icons.py [output folder, default resources/]
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tabicons"))
sys.path.insert(0, os.path.join(HERE, "..", "menuicons"))
sys.path.insert(0, os.path.join(HERE, "..", "contenticons"))
import draw_content_icons as content  # noqa: E402
import draw_tab_icons as icons  # noqa: E402

KEY_SIDE = 20.0  # points: a text attachment beside body text
STREAK_SIDE = 64.0  # points: the streak card's level picture


def key_layers():
    bow = icons.Ring(6.0, 10.0, 3.6, 2.2)
    shaft = icons.Stroke([(9.4, 10.0), (18.0, 10.0)], 2.2)
    tooth_a = icons.Stroke([(15.0, 10.0), (15.0, 13.6)], 2.0)
    tooth_b = icons.Stroke([(17.6, 10.0), (17.6, 12.8)], 2.0)
    return [(icons.Glyph([bow, shaft, tooth_a, tooth_b]), (240, 128, 32, 1.0))]


def flame(cx, cy, height):
    """A teardrop flame: a point at the top leaning right, round at the bottom."""
    points = []
    steps = 96
    for i in range(steps):
        t = 2 * math.pi * i / steps
        down = -math.cos(t)  # -1 at the tip, 1 at the base
        share = (1 + down) / 2
        x = math.sin(t) * 0.36 * height * share ** 0.6 + 0.06 * height * (1 - share) ** 2
        points.append((cx + x, cy + down * 0.5 * height))
    return icons.Polygon(points)


def inner_flame(cx, cy, height):
    return flame(cx, cy + height * 0.18, height * 0.5)


def medal(ground, rim, fire, core, rays=False, stars=False):
    c = STREAK_SIDE / 2
    layers = []
    if rays:
        spikes = []
        for i in range(12):
            t = 2 * math.pi * i / 12
            spikes.append(icons.Stroke([(c + math.cos(t) * 24, c + math.sin(t) * 24), (c + math.cos(t) * 31, c + math.sin(t) * 31)], 2.6))
        layers.append((icons.Glyph(spikes), rim))
    layers.append((icons.Disc(c, c, 25.0), ground))
    layers.append((icons.Ring(c, c, 23.0, 3.0), rim))
    layers.append((flame(c, c + 1.5, 30.0), fire))
    layers.append((inner_flame(c, c + 1.5, 30.0), core))
    if stars:
        for sx, sy in ((c - 13, c - 11), (c + 13, c - 11)):
            layers.append((icons.Disc(sx, sy, 1.8), (255, 255, 255, 0.95)))
    return layers


def pending_layers():
    c = STREAK_SIDE / 2
    return [
        (icons.Disc(c, c, 25.0), (255, 236, 200, 1.0)),
        (icons.Ring(c, c, 23.0, 3.4), (240, 160, 40, 1.0)),
        (icons.Glyph([icons.Stroke([(c, c), (c, c - 13)], 3.2), icons.Stroke([(c, c), (c + 9, c + 5)], 3.2)]), (150, 90, 20, 1.0)),
        (icons.Disc(c, c, 2.6), (150, 90, 20, 1.0)),
    ]


def lost_layers():
    c = STREAK_SIDE / 2
    return [
        (icons.Disc(c, c, 25.0), (226, 226, 230, 1.0)),
        (icons.Ring(c, c, 23.0, 3.0), (150, 150, 156, 1.0)),
        (flame(c, c + 1.5, 30.0), (150, 150, 156, 1.0)),
        (icons.Stroke([(c - 16, c + 16), (c + 16, c - 16)], 4.5), (226, 226, 230, 1.0)),
        (icons.Stroke([(c - 15, c + 15), (c + 15, c - 15)], 2.6), (110, 110, 116, 1.0)),
    ]


def pictures():
    return {
        "key": (key_layers(), KEY_SIDE),
        "streak0": (medal((236, 236, 240, 1.0), (170, 170, 176, 1.0), (190, 190, 196, 1.0), (236, 236, 240, 1.0)), STREAK_SIDE),
        "streak1": (medal((250, 228, 208, 1.0), (176, 106, 56, 1.0), (226, 110, 40, 1.0), (255, 196, 90, 1.0)), STREAK_SIDE),
        "streak4": (medal((232, 236, 242, 1.0), (140, 150, 166, 1.0), (236, 96, 36, 1.0), (255, 200, 80, 1.0)), STREAK_SIDE),
        "streak16": (medal((255, 240, 190, 1.0), (214, 160, 20, 1.0), (240, 84, 30, 1.0), (255, 214, 70, 1.0)), STREAK_SIDE),
        "streak32": (medal((234, 222, 255, 1.0), (120, 70, 210, 1.0), (240, 70, 40, 1.0), (255, 210, 80, 1.0), rays=True, stars=True),
                     STREAK_SIDE),
        "streak_pending": (pending_layers(), STREAK_SIDE),
        "streak_lost": (lost_layers(), STREAK_SIDE),
    }


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "resources")
    for name, (layers, side) in pictures().items():
        for scale, suffix in ((1, ""), (2, "@2x"), (3, "@3x")):
            size, raw = content.render(layers, side, scale)
            path = os.path.join(folder, name + suffix + ".png")
            with open(path, "wb") as out:
                out.write(icons.png(size, raw))
            print(path)


if __name__ == "__main__":
    main()
