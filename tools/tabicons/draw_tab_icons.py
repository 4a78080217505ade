#!/usr/bin/env python3
"""Draws the three tab-bar glyphs ("tab_bar_for_you", "tab_bar_discover", "tab_bar_search") as
template images: black shapes whose alpha is their coverage, on a 25-point square, at 1x, 2x and
3x. Plain Python (zlib only): each glyph is a set of shapes measured in points, each pixel
sampled 4x4 times. The output is the same on every run.

    python3 tools/tabicons/draw_tab_icons.py [output folder, default resources/]
"""

import math
import os
import struct
import sys
import zlib

SIZE = 25.0  # points
SAMPLES = 4  # per axis and pixel
STROKE = 1.9


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    qx, qy = ax + t * dx - px, ay + t * dy - py
    return math.sqrt(qx * qx + qy * qy)


def inside_polygon(px, py, points):
    inside = False
    count = len(points)
    for i in range(count):
        ax, ay = points[i]
        bx, by = points[(i + 1) % count]
        if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return inside


class Ring:
    def __init__(self, cx, cy, radius, width):
        self.cx, self.cy, self.radius, self.half = cx, cy, radius, width / 2
        reach = radius + self.half
        self.box = (cx - reach, cy - reach, cx + reach, cy + reach)

    def covers(self, x, y):
        return abs(math.hypot(x - self.cx, y - self.cy) - self.radius) <= self.half


class Disc:
    def __init__(self, cx, cy, radius):
        self.cx, self.cy, self.radius = cx, cy, radius
        self.box = (cx - radius, cy - radius, cx + radius, cy + radius)

    def covers(self, x, y):
        return math.hypot(x - self.cx, y - self.cy) <= self.radius


class Stroke:
    """A polyline with round caps and joins."""

    def __init__(self, points, width, closed=False):
        self.half = width / 2
        self.segments = list(zip(points, points[1:] + (points[:1] if closed else [])))
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.box = (min(xs) - self.half, min(ys) - self.half, max(xs) + self.half, max(ys) + self.half)

    def covers(self, x, y):
        for (ax, ay), (bx, by) in self.segments:
            if min(ax, bx) - self.half <= x <= max(ax, bx) + self.half and \
               min(ay, by) - self.half <= y <= max(ay, by) + self.half and \
               segment_distance(x, y, ax, ay, bx, by) <= self.half:
                return True
        return False


class Polygon:
    def __init__(self, points):
        self.points = points
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.box = (min(xs), min(ys), max(xs), max(ys))

    def covers(self, x, y):
        return inside_polygon(x, y, self.points)


class Glyph:
    """Shapes drawn, minus shapes cut out of them."""

    def __init__(self, drawn, cut=()):
        self.drawn, self.cut = list(drawn), list(cut)

    def covers(self, x, y):
        def hit(shape):
            x0, y0, x1, y1 = shape.box
            return x0 <= x <= x1 and y0 <= y <= y1 and shape.covers(x, y)

        return any(hit(s) for s in self.drawn) and not any(hit(s) for s in self.cut)


def heart_points(cx, cy, width, steps=120):
    # The classic heart curve, scaled to the width and centred on its bounding box.
    raw = []
    for i in range(steps):
        t = 2 * math.pi * i / steps
        raw.append((16 * math.sin(t) ** 3,
                    -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))))
    xs = [p[0] for p in raw]
    ys = [p[1] for p in raw]
    scale = width / (max(xs) - min(xs))
    mx, my = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2
    return [(cx + (x - mx) * scale, cy + (y - my) * scale) for x, y in raw]


def for_you():
    # A heart: what the learner is recommended.
    return Glyph([Stroke(heart_points(12.5, 13.0, 19.5), STROKE, closed=True)])


def discover():
    # A compass: a ring and its needle pointing north-east, with a pin hole.
    c, tip, side = 12.5, 6.2, 2.5
    d = math.sqrt(0.5)
    needle = [(c + tip * d, c - tip * d), (c + side * d, c + side * d), (c - tip * d, c + tip * d),
              (c - side * d, c - side * d)]
    return Glyph([Ring(c, c, 10.2, STROKE), Polygon(needle)], cut=[Disc(c, c, 1.1)])


def search():
    # A magnifying glass: the lens and its handle to the lower right.
    cx = cy = 10.6
    r = 7.4
    start = cx + (r + 0.6) * math.sqrt(0.5)
    return Glyph([Ring(cx, cy, r, STROKE), Stroke([(start, start), (21.6, 21.6)], 2.6)])


def render(glyph, scale):
    pixels = int(round(SIZE * scale))
    rows = []
    for py in range(pixels):
        row = bytearray([0])  # filter: none
        for px in range(pixels):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / scale
                    y = (py + (sy + 0.5) / SAMPLES) / scale
                    if glyph.covers(x, y):
                        hits += 1
            row += bytes((0, 0, 0, round(255 * hits / (SAMPLES * SAMPLES))))
        rows.append(bytes(row))
    return pixels, b"".join(rows)


def png(size, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    glyphs = {"tab_bar_for_you": for_you(), "tab_bar_discover": discover(), "tab_bar_search": search()}
    for name, glyph in glyphs.items():
        for scale, suffix in ((1, ""), (2, "@2x"), (3, "@3x")):
            size, raw = render(glyph, scale)
            path = os.path.join(folder, name + suffix + ".png")
            with open(path, "wb") as out:
                out.write(png(size, raw))
            print(path)


if __name__ == "__main__":
    main()
