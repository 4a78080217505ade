#!/usr/bin/env python3
"""Draws the demo tenant's pictures into tools/backend/data/images/: the spotlight pictures in
light and dark (1100 x 620), the stills of the video spotlight's asset, the short-video thumbnails,
the wrapper portraits, the opt-in program's level badge (light and dark) and its featured task. Flat shapes over gradients, drawn here row by row with no library
beyond the standard one, so the files stay small and the bytes are the same on every run.
The "/images/" route of the local back end answers a path with the file of that path when one
exists here.

    python3 tools/backend/make_demo_images.py [output folder, default the one above]
"""

import math
import os
import struct
import sys
import zlib


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.rows = [bytearray(width * 3) for _ in range(height)]

    def gradient(self, top_left, bottom_right):
        # Diagonal: the colour follows (x / width + y / height) / 2, quantised to keep rows alike.
        w, h = self.width, self.height
        for y, row in enumerate(self.rows):
            for x in range(0, w, 4):
                t = (x / w + y / h) / 2
                t = round(t * 64) / 64
                c = [int(a + (b - a) * t) for a, b in zip(top_left, bottom_right)]
                for dx in range(min(4, w - x)):
                    at = (x + dx) * 3
                    row[at:at + 3] = bytes(c)

    def _blend(self, row, x, color, alpha):
        at = x * 3
        for i in range(3):
            row[at + i] = int(row[at + i] + (color[i] - row[at + i]) * alpha)

    def span(self, y, left, right, color, alpha=1.0):
        """Fills row y from left to right (floats), the end pixels by their coverage."""
        if y < 0 or y >= self.height or right <= left:
            return
        row = self.rows[y]
        lo = max(0, int(math.floor(left)))
        hi = min(self.width - 1, int(math.ceil(right)) - 1)
        for x in range(lo, hi + 1):
            cover = min(right, x + 1) - max(left, x)
            if cover > 0:
                self._blend(row, x, color, alpha * min(1.0, cover))

    def circle(self, cx, cy, r, color, alpha=1.0):
        for y in range(int(cy - r), int(cy + r) + 1):
            d = (y + 0.5 - cy)
            if abs(d) >= r:
                continue
            half = math.sqrt(r * r - d * d)
            self.span(y, cx - half, cx + half, color, alpha)

    def ring(self, cx, cy, r, thickness, color, alpha=1.0):
        inner = r - thickness
        for y in range(int(cy - r), int(cy + r) + 1):
            d = (y + 0.5 - cy)
            if abs(d) >= r:
                continue
            outer_half = math.sqrt(r * r - d * d)
            if abs(d) >= inner:
                self.span(y, cx - outer_half, cx + outer_half, color, alpha)
            else:
                inner_half = math.sqrt(inner * inner - d * d)
                self.span(y, cx - outer_half, cx - inner_half, color, alpha)
                self.span(y, cx + inner_half, cx + outer_half, color, alpha)

    def rounded(self, x0, y0, x1, y1, radius, color, alpha=1.0):
        radius = min(radius, (x1 - x0) / 2, (y1 - y0) / 2)
        for y in range(int(y0), int(math.ceil(y1))):
            yc = y + 0.5
            inset = 0.0
            if yc < y0 + radius:
                d = y0 + radius - yc
                inset = radius - math.sqrt(max(0.0, radius * radius - d * d))
            elif yc > y1 - radius:
                d = yc - (y1 - radius)
                inset = radius - math.sqrt(max(0.0, radius * radius - d * d))
            self.span(y, x0 + inset, x1 - inset, color, alpha)

    def polygon(self, points, color, alpha=1.0):
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(math.ceil(max(ys)))):
            yc = y + 0.5
            xs = []
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                if (ay <= yc < by) or (by <= yc < ay):
                    xs.append(ax + (yc - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for left, right in zip(xs[0::2], xs[1::2]):
                self.span(y, left, right, color, alpha)

    def png(self):
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        raw = bytearray()
        previous = bytearray(self.width * 3)
        for row in self.rows:
            # The filter of each row is the one whose bytes sum smallest (the usual heuristic).
            sub = bytearray(b - (row[i - 3] if i >= 3 else 0) & 0xFF for i, b in enumerate(row))
            up = bytearray((b - previous[i]) & 0xFF for i, b in enumerate(row))
            score = lambda data: sum(v if v < 128 else 256 - v for v in data)
            kind, data = min(((0, row), (1, sub), (2, up)), key=lambda pair: score(pair[1]))
            raw.append(kind)
            raw += data
            previous = row
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def hexcolor(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


# Light and dark looks: background corners, then the shapes' colours.
LOOKS = {
    "light": {"sky": ("#DCEBFA", "#9CC3EE"), "warm": ("#FCE9D8", "#F3B48A"), "green": ("#E2F3E6", "#9ED3AF"),
              "violet": ("#ECE4F8", "#B9A3E3"), "ink": "#1D3557", "accent": "#E76F51", "light": "#FFFFFF",
              "gold": "#F4A261", "teal": "#2A9D8F"},
    "dark": {"sky": ("#0E1A2B", "#1F3B63"), "warm": ("#2A1710", "#5C3120"), "green": ("#0F2418", "#24523A"),
             "violet": ("#1B1430", "#3E2C6E"), "ink": "#A8C5E8", "accent": "#F08A6E", "light": "#2C3E57",
             "gold": "#E9B872", "teal": "#4FC3B3"},
}


def c(look, name):
    return hexcolor(LOOKS[look][name])


def background(canvas, look, name):
    a, b = LOOKS[look][name]
    canvas.gradient(hexcolor(a), hexcolor(b))


W, H = 1100, 620


def season_launch(look):
    # A sun rising behind shelves of new products.
    k = Canvas(W, H)
    background(k, look, "sky")
    k.circle(780, 250, 170, c(look, "gold"), 0.85)
    k.circle(780, 250, 120, c(look, "light"), 0.35)
    for i, height in enumerate((220, 300, 260, 340, 200)):
        x = 90 + i * 130
        k.rounded(x, H - 60 - height, x + 110, H - 60, 14, c(look, "ink"), 0.9)
        k.rounded(x + 15, H - 45 - height, x + 95, H - 75 - height + 70, 10, c(look, "accent"), 0.9)
    k.rounded(0, H - 60, W, H, 0, c(look, "ink"))
    return k


def greeting(look):
    # Two figures facing each other.
    k = Canvas(W, H)
    background(k, look, "warm")
    for cx, shade in ((420, "teal"), (690, "accent")):
        k.circle(cx, 230, 85, c(look, shade))
        k.rounded(cx - 140, 330, cx + 140, H + 80, 120, c(look, shade), 0.95)
    k.circle(555, 140, 40, c(look, "gold"), 0.9)
    k.circle(555, 140, 22, c(look, "light"), 0.8)
    return k


def holiday(look):
    # Ornaments hanging from a garland.
    k = Canvas(W, H)
    background(k, look, "green")
    k.polygon([(0, 90), (W, 60), (W, 80), (0, 110)], c(look, "ink"), 0.8)
    for i, (x, drop, r, shade) in enumerate(((150, 220, 70, "accent"), (360, 320, 90, "gold"), (580, 250, 80, "teal"),
                                              (800, 360, 100, "accent"), (990, 230, 60, "gold"))):
        top = 100 - i * 5
        k.rounded(x - 3, top, x + 3, drop - r + 10, 3, c(look, "ink"), 0.8)
        k.rounded(x - 20, drop - r - 5, x + 20, drop - r + 20, 6, c(look, "ink"))
        k.circle(x, drop, r, c(look, shade))
        k.circle(x - r * 0.35, drop - r * 0.35, r * 0.22, c(look, "light"), 0.55)
    return k


def collection(look):
    # A stack of cards: a collection.
    k = Canvas(W, H)
    background(k, look, "violet")
    for i, shade in enumerate(("teal", "gold", "accent")):
        x, y = 300 + i * 70, 120 + i * 60
        k.rounded(x, y, x + 420, y + 300, 28, c(look, "ink"), 0.25)
        k.rounded(x - 8, y - 8, x + 412, y + 292, 28, c(look, shade))
        k.rounded(x + 30, y + 30, x + 230, y + 60, 14, c(look, "light"), 0.8)
        k.rounded(x + 30, y + 80, x + 330, y + 100, 10, c(look, "light"), 0.5)
    return k


def walkthrough(look):
    # The video spotlight's asset: a counter seen from the front.
    k = Canvas(W, H)
    background(k, look, "sky")
    k.rounded(120, 330, 980, 540, 30, c(look, "ink"))
    k.rounded(160, 360, 940, 400, 16, c(look, "teal"), 0.9)
    for i in range(4):
        x = 200 + i * 190
        k.rounded(x, 180, x + 140, 330, 18, c(look, ("accent", "gold", "teal", "accent")[i]))
        k.circle(x + 70, 255, 30, c(look, "light"), 0.6)
    return k


def challenge(look):
    # Rising bars and a flag: the weekly challenge.
    k = Canvas(W, H)
    background(k, look, "warm")
    for i, height in enumerate((120, 190, 260, 340, 430)):
        x = 170 + i * 150
        k.rounded(x, H - 70 - height, x + 110, H - 70, 16, c(look, ("teal", "teal", "gold", "gold", "accent")[i]))
    k.rounded(0, H - 70, W, H - 50, 0, c(look, "ink"))
    k.rounded(878, 40, 886, 130, 3, c(look, "ink"))
    k.polygon([(886, 40), (990, 65), (886, 90)], c(look, "accent"))
    return k


def short_video(index, look="light"):
    # Portrait thumbnails (9 : 16), a hue of their own each.
    k = Canvas(270, 480)
    background(k, look, ("sky", "warm", "green", "violet", "green", "warm")[index % 6])
    shade = ("accent", "teal", "gold", "accent", "accent", "ink")[index % 6]
    k.circle(135, 200, 95, c(look, shade))
    k.polygon([(110, 160), (110, 240), (175, 200)], c(look, "light"), 0.9)
    k.rounded(40, 360, 230, 384, 12, c(look, "ink"), 0.7)
    k.rounded(40, 400, 170, 418, 9, c(look, "ink"), 0.45)
    return k


def wrapper(index, look="light"):
    # Portrait covers of the wrapper collections: rings, stripes, tiles, a sun.
    k = Canvas(360, 480)
    background(k, look, ("violet", "green", "sky", "warm")[index % 4])
    if index == 0:
        for r in range(160, 20, -35):
            k.ring(180, 220, r, 14, c(look, "teal"), 0.9)
    elif index == 1:
        for i in range(6):
            k.polygon([(-40 + i * 80, 480), (40 + i * 80, 480), (200 + i * 80, 0), (120 + i * 80, 0)],
                      c(look, "gold"), 0.8)
    elif index == 2:
        for row in range(3):
            for col in range(3):
                shade = ("accent", "teal", "gold")[(row + col) % 3]
                k.rounded(40 + col * 95, 70 + row * 95, 120 + col * 95, 150 + row * 95, 14, c(look, shade))
    else:
        k.circle(180, 180, 110, c(look, "accent"))
        k.polygon([(0, 480), (0, 330), (120, 260), (240, 340), (360, 280), (360, 480)], c(look, "ink"), 0.9)
    k.rounded(30, 400, 330, 440, 18, c(look, "light"), 0.55)
    return k


def level_badge(look="light"):
    # The opt-in program's current level: a five-pointed badge in a ring on a warm square.
    k = Canvas(240, 240)
    background(k, look, "warm")
    k.ring(120, 120, 100, 10, c(look, "gold"), 0.9)
    points = []
    for i in range(10):
        angle = -math.pi / 2 + i * math.pi / 5
        r = 78 if i % 2 == 0 else 36
        points.append((120 + r * math.cos(angle), 124 + r * math.sin(angle)))
    k.polygon(points, c(look, "accent"))
    k.circle(120, 124, 18, c(look, "light"), 0.85)
    return k


def reading_task(look="light"):
    # The opt-in program's featured reading task (portrait): an open book under a lamp's glow.
    k = Canvas(270, 360)
    background(k, look, "sky")
    k.circle(135, 110, 70, c(look, "gold"), 0.55)
    k.polygon([(35, 300), (135, 270), (135, 170), (35, 200)], c(look, "light"), 0.95)
    k.polygon([(235, 300), (135, 270), (135, 170), (235, 200)], c(look, "light"), 0.85)
    for i in range(4):
        k.polygon([(55, 215 + i * 18), (120, 196 + i * 18), (120, 200 + i * 18), (55, 219 + i * 18)], c(look, "ink"), 0.4)
    return k


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "images")
    pictures = {}
    for ID, draw in ((7, season_launch), (8, greeting), (9, holiday), (10, collection), (12, challenge)):
        pictures[f"spotlights/{ID}.png"] = draw("light")
        pictures[f"spotlights/{ID}-dark.png"] = draw("dark")
    # The video spotlight shows the still of its asset until its video is on disk.
    pictures["assets/2003.png"] = walkthrough("light")
    pictures["assets/2003-dark.png"] = walkthrough("dark")
    for index, ID in enumerate((3101, 3102, 3103, 3104, 3105, 3106)):
        pictures[f"shorts/{ID}.png"] = short_video(index)
    for index, ID in enumerate((9201, 9202, 9203, 9204)):
        pictures[f"wrappers/{ID}.png"] = wrapper(index)
    pictures["levels/1201.png"] = level_badge("light")
    pictures["levels/1201-dark.png"] = level_badge("dark")
    pictures["programs/task-2201.png"] = reading_task("light")
    for name, canvas in sorted(pictures.items()):
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as file:
            file.write(canvas.png())
        print(f"{name}: {canvas.width} x {canvas.height}, {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
