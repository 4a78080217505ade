#!/usr/bin/env python3
"""Draws the store-migration screens' artwork at 1x, 2x and 3x: the new app's logo
("NewZOVAImage": an indigo rounded square with a white "Z" and a gold dot) and the delete screen's
device illustrations, each showing the new icon beside the old one, which carries a red minus:
"Palmet_Alpha" (a phone with a wide chin under its screen), "Palmet_Beta" (a slim frame with a
camera dot), "Palmet_Gamma" (a frame-to-frame screen) and "Tavix" (a tablet, landscape). Our own
drawing in plain Python: every shape is a signed distance, anti-aliased by its distance to the
pixel centre; the output is the same on every run.

    python3 tools/migrationart/draw_migration_art.py [output folder, default resources/]
"""

import math
import os
import struct
import sys
import zlib

# Colours.
INDIGO_TOP = (72, 76, 214)
INDIGO_BOTTOM = (118, 64, 200)
TEAL_TOP = (14, 124, 134)
TEAL_BOTTOM = (27, 170, 160)
GOLD = (247, 190, 50)
WHITE = (255, 255, 255)
RED = (229, 57, 53)
BODY = (44, 47, 54)
RIM = (142, 142, 147)
SCREEN_TOP = (214, 232, 250)
SCREEN_BOTTOM = (236, 226, 250)
CAMERA = (20, 20, 24)


def rounded_box(cx, cy, half_w, half_h, radius):
    def sdf(x, y):
        qx = abs(x - cx) - half_w + radius
        qy = abs(y - cy) - half_h + radius
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return sdf, (cx - half_w, cy - half_h, cx + half_w, cy + half_h)


def circle(cx, cy, radius):
    return (lambda x, y: math.hypot(x - cx, y - cy) - radius), (cx - radius, cy - radius, cx + radius, cy + radius)


def capsule(ax, ay, bx, by, half_width):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def sdf(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - half_width
    box = (min(ax, bx) - half_width, min(ay, by) - half_width, max(ax, bx) + half_width, max(ay, by) + half_width)
    return sdf, box


def convex(points):
    """A convex polygon, corners clockwise on screen: the largest distance outside any edge
    (exact inside and along the edges, a little short beyond the corners)."""
    edges = []
    for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
        length = math.hypot(bx - ax, by - ay)
        edges.append((ax, ay, (by - ay) / length, -(bx - ax) / length))

    def sdf(x, y):
        return max((x - ax) * nx + (y - ay) * ny for ax, ay, nx, ny in edges)
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return sdf, (min(xs), min(ys), max(xs), max(ys))


def gradient(top, bottom, y0, y1):
    def colour(x, y):
        t = max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return colour


def flat(rgb):
    return lambda x, y: rgb


def icon(shapes, cx, cy, side, top, bottom, badge):
    """An app icon of `side` points centred at (cx, cy): the gradient square and a white "Z";
    badge "gold" (the new app) or "minus" (the old one, to delete)."""
    h = side / 2
    shapes.append((rounded_box(cx, cy, h, h, side * 0.22), gradient(top, bottom, cy - h, cy + h)))
    s = side / 60.0  # the letter is laid out on a 60-point square
    x0, y0 = cx - h, cy - h
    bar = 3.5 * s
    for y in (18.5, 41.5):
        shapes.append((rounded_box(x0 + 30 * s, y0 + y * s, 14 * s, bar, 1.5 * s), flat(WHITE)))
    shapes.append((convex([(x0 + 35 * s, y0 + 21 * s), (x0 + 44 * s, y0 + 21 * s), (x0 + 25 * s, y0 + 39 * s),
                           (x0 + 16 * s, y0 + 39 * s)]), flat(WHITE)))
    if badge == "gold":
        shapes.append((circle(cx + h * 0.78, cy - h * 0.78, side * 0.14), flat(GOLD)))
    elif badge == "minus":
        bx, by, r = cx - h * 0.8, cy - h * 0.8, side * 0.2
        shapes.append((circle(bx, by, r + side * 0.04), flat(WHITE)))
        shapes.append((circle(bx, by, r), flat(RED)))
        shapes.append((rounded_box(bx, by, r * 0.6, r * 0.16, r * 0.12), flat(WHITE)))


def two_icons(shapes, cx, cy, side, gap):
    icon(shapes, cx - (side + gap) / 2, cy, side, TEAL_TOP, TEAL_BOTTOM, "minus")
    icon(shapes, cx + (side + gap) / 2, cy, side, INDIGO_TOP, INDIGO_BOTTOM, "gold")


def logo():
    shapes = []
    icon(shapes, 45, 45, 88, INDIGO_TOP, INDIGO_BOTTOM, None)
    shapes.append((circle(76, 14, 9), flat(WHITE)))
    shapes.append((circle(76, 14, 7), flat(GOLD)))
    return (90, 90), shapes


def device(width, height, frame_radius, screen_inset, chin, camera, canvas_width=None):
    """A device front: the rim, the body, the screen (inset, with a chin below it for the first
    look) and the two icons on the screen; centred on a canvas `canvas_width` wide (the device's
    own width by default), so that a tall phone is not drawn taller than the screen can show."""
    canvas_width = canvas_width or width
    cx, cy = canvas_width / 2, height / 2
    x0 = (canvas_width - width) / 2
    shapes = [
        (rounded_box(cx, cy, width / 2 - 1, cy - 1, frame_radius), flat(RIM)),
        (rounded_box(cx, cy, width / 2 - 2.5, cy - 2.5, frame_radius - 1.5), flat(BODY)),
    ]
    top, bottom = screen_inset, height - screen_inset - chin
    left, right = x0 + screen_inset, x0 + width - screen_inset
    radius = max(2.0, frame_radius - screen_inset)
    shapes.append((rounded_box((left + right) / 2, (top + bottom) / 2, (right - left) / 2, (bottom - top) / 2,
                               radius if chin == 0 else 3.0),
                   gradient(SCREEN_TOP, SCREEN_BOTTOM, top, bottom)))
    if chin:
        shapes.append((rounded_box(cx, height - screen_inset - chin / 2, width * 0.14, 2.2, 2.2), flat(RIM)))
    if camera == "centre":
        shapes.append((circle(cx, top + 9, 4), flat(CAMERA)))
    elif camera == "corner":
        shapes.append((circle(left + 12, top + 10, 3.2), flat(CAMERA)))
    side = min(right - left, bottom - top) * 0.3
    two_icons(shapes, cx, (top + bottom) / 2, side, side * 0.35)
    return (canvas_width, height), shapes


ARTWORK = {
    "NewZOVAImage": logo,
    "Palmet_Alpha": lambda: device(110, 220, 16, 7, 26, None, 176),
    "Palmet_Beta": lambda: device(110, 220, 18, 5, 0, "centre", 176),
    "Palmet_Gamma": lambda: device(110, 220, 22, 3, 0, "corner", 176),
    "Tavix": lambda: device(320, 230, 20, 12, 0, "centre"),
}


def render(size, shapes, scale):
    width, height = int(round(size[0] * scale)), int(round(size[1] * scale))
    half_pixel = 0.5 / scale
    raw = bytearray()
    for row in range(height):
        raw.append(0)  # no filter
        y = (row + 0.5) / scale
        live = [s for s in shapes if s[0][1][1] - 1 <= y <= s[0][1][3] + 1]
        for col in range(width):
            x = (col + 0.5) / scale
            r = g = b = a = 0.0
            for (sdf, box), colour in live:
                if x < box[0] - 1 or x > box[2] + 1:
                    continue
                cover = max(0.0, min(1.0, 0.5 - sdf(x, y) / (2 * half_pixel)))
                if cover <= 0:
                    continue
                cr, cg, cb = colour(x, y)
                # Source over, premultiplied.
                r = cr * cover + r * (1 - cover)
                g = cg * cover + g * (1 - cover)
                b = cb * cover + b * (1 - cover)
                a = cover + a * (1 - cover)
            if a > 0:
                raw.extend((round(r / a), round(g / a), round(b / a), round(a * 255)))
            else:
                raw.extend((0, 0, 0, 0))
    return width, height, bytes(raw)


def png(width, height, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    for name, make in ARTWORK.items():
        size, shapes = make()
        for scale, suffix in ((1, ""), (2, "@2x"), (3, "@3x")):
            width, height, raw = render(size, shapes, scale)
            path = os.path.join(folder, name + suffix + ".png")
            with open(path, "wb") as out:
                out.write(png(width, height, raw))
            print(path)


if __name__ == "__main__":
    main()
