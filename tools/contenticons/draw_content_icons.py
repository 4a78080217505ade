#!/usr/bin/env python3
"""Draws the content options sheet's two pictures at 1x, 2x and 3x, with the shapes of tools/tabicons:
"close" (a grey cross on a faint disc, in its own colours, legible on the light and the dark
sheet) and "CopyPartNumber" (a clipboard with an arrow, a template the row tints), where the
system has no symbol for it. The output is the same on every run.

    python3 tools/contenticons/draw_content_icons.py [output folder, default resources/]
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tabicons"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "menuicons"))
import draw_menu_icons as menu  # noqa: E402
import draw_tab_icons as icons  # noqa: E402

CLOSE_SIDE = 30.0  # points: the sheet's close button
COPY_SIDE = 24.0  # points: a row's symbol


def close_layers():
    disc = icons.Disc(15.0, 15.0, 13.5)
    cross = icons.Glyph([icons.Stroke([(10.2, 10.2), (19.8, 19.8)], 2.4), icons.Stroke([(19.8, 10.2), (10.2, 19.8)], 2.4)])
    # Colours as (r, g, b, a): a neutral grey that reads on white and on near-black.
    return [(disc, (120, 120, 128, 0.20)), (cross, (128, 128, 134, 1.0))]


def copy_part_number():
    board = icons.Stroke(menu.rounded_square(4.0, 4.5, 19.0, 21.5, 2.6), 1.7, closed=True)
    clip = icons.Stroke(menu.rounded_square(8.5, 2.5, 14.5, 6.5, 1.4), 1.5, closed=True)
    shaft = icons.Stroke([(7.5, 13.5), (16.0, 13.5)], 1.6)
    head = icons.Stroke([(12.8, 10.3), (16.0, 13.5), (12.8, 16.7)], 1.6)
    return icons.Glyph([board, clip, shaft, head])


def render(layers, side, scale):
    pixels = int(round(side * scale))
    samples = icons.SAMPLES
    rows = []
    for py in range(pixels):
        row = bytearray([0])  # filter: none
        for px in range(pixels):
            # Each layer over the ones before it, by its coverage of the pixel.
            r = g = b = a = 0.0
            for shape, (cr, cg, cb, ca) in layers:
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        x = (px + (sx + 0.5) / samples) / scale
                        y = (py + (sy + 0.5) / samples) / scale
                        if shape.covers(x, y):
                            hits += 1
                alpha = ca * hits / (samples * samples)
                if alpha <= 0:
                    continue
                out = alpha + a * (1 - alpha)
                r = (cr * alpha + r * a * (1 - alpha)) / out
                g = (cg * alpha + g * a * (1 - alpha)) / out
                b = (cb * alpha + b * a * (1 - alpha)) / out
                a = out
            row += bytes((round(r), round(g), round(b), round(255 * a)))
        rows.append(bytes(row))
    return pixels, b"".join(rows)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    pictures = {"close": (close_layers(), CLOSE_SIDE), "CopyPartNumber": ([(copy_part_number(), (0, 0, 0, 1.0))], COPY_SIDE)}
    for name, (layers, side) in pictures.items():
        for scale, suffix in ((1, ""), (2, "@2x"), (3, "@3x")):
            size, raw = render(layers, side, scale)
            path = os.path.join(folder, name + suffix + ".png")
            with open(path, "wb") as out:
                out.write(icons.png(size, raw))
            print(path)


if __name__ == "__main__":
    main()
