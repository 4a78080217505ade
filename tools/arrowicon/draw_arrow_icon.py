#!/usr/bin/env python3
"""Draws the "arrow" of the spotlight footer's "More from" link (a shaft with an open head,
pointing to the trailing side) as a template image at 1x, 2x and 3x, with the shapes of
tools/tabicons. The link tints it and mirrors it right to left. The output is the same on every run.

    python3 tools/arrowicon/draw_arrow_icon.py [output folder, default resources/]
"""

import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tabicons"))
import draw_tab_icons as icons  # noqa: E402

WIDTH, HEIGHT = 12.0, 10.0  # points
LINE = 1.6


def arrow():
    shaft = icons.Stroke([(1.2, 5.0), (10.4, 5.0)], LINE)
    head = icons.Stroke([(6.6, 1.2), (10.4, 5.0), (6.6, 8.8)], LINE)
    return icons.Glyph([shaft, head])


def render(glyph, scale):
    width, height = int(round(WIDTH * scale)), int(round(HEIGHT * scale))
    samples = icons.SAMPLES
    rows = []
    for py in range(height):
        row = bytearray([0])  # filter: none
        for px in range(width):
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / scale
                    y = (py + (sy + 0.5) / samples) / scale
                    if glyph.covers(x, y):
                        hits += 1
            row += bytes((0, 0, 0, round(255 * hits / (samples * samples))))
        rows.append(bytes(row))
    return width, height, b"".join(rows)


def png(width, height, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    for scale, suffix in ((1, ""), (2, "@2x"), (3, "@3x")):
        width, height, raw = render(arrow(), scale)
        path = os.path.join(folder, "arrow" + suffix + ".png")
        with open(path, "wb") as out:
            out.write(png(width, height, raw))
        print(path)


if __name__ == "__main__":
    main()
