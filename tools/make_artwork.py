#!/usr/bin/env python3
"""Draws the program's artwork from simple shapes and writes it into res/:

- banner.bmp: the 64 x 64 banner picture, 24 bits per pixel, uncompressed,
  on white like the band it sits on; banner80.bmp, banner96.bmp and
  banner128.bmp the same picture for screens at 125, 150 and 200 %;
- swaplin.ico: the program's icon, 16, 24 and 32 pixels in 256 colours,
  48, 20, 40 and 64 pixels in 32 bits with alpha, and 256 pixels as a PNG
  image (the form Windows expects at that size).

The picture is two overlapping packs, blue behind and orange in front, with
two arrows turning between them: one pack swapped for another. It is drawn
on a 64-unit canvas and rendered at each size with 4 x 4 samples per pixel.
Only the standard library is used; run it again after changing a shape and
commit the files it writes.
"""
import math
import os
import struct
import sys
import zlib

CANVAS = 64.0
BLUE = (38, 92, 204)
ORANGE = (242, 142, 28)
ARROW = (52, 56, 64)
WHITE = (255, 255, 255)


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        dx = max(x0 + r - x, 0.0, x - (x1 - r))
        dy = max(y0 + r - y, 0.0, y - (y1 - r))
        return dx * dx + dy * dy <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def arc(cx, cy, inner, outer, start, end):
    """A ring segment between two angles in degrees (y grows downwards)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if not inner <= d <= outer:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360.0
        return (a - start) % 360.0 <= (end - start) % 360.0
    return inside


def triangle(p, q, s):
    def side(a, b, x, y):
        return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])

    def inside(x, y):
        d1, d2, d3 = side(p, q, x, y), side(q, s, x, y), side(s, p, x, y)
        negative = d1 < 0 or d2 < 0 or d3 < 0
        positive = d1 > 0 or d2 > 0 or d3 > 0
        return not (negative and positive)
    return inside


# Painted in order; a later shape covers an earlier one.
SHAPES = [
    (BLUE, rounded_rect(6, 6, 36, 36, 6)),
    (WHITE, rounded_rect(11, 11, 31, 31, 3)),
    (BLUE, rounded_rect(14, 14, 28, 28, 2)),
    (ORANGE, rounded_rect(28, 28, 58, 58, 6)),
    (WHITE, rounded_rect(33, 33, 53, 53, 3)),
    (ORANGE, circle(43, 43, 6)),
    # The arrows: from the blue pack round to the orange one, and back.
    (ARROW, arc(40, 24, 13, 17, 270, 360)),
    (ARROW, triangle((50.5, 23), (63.5, 23), (57, 31))),
    (ARROW, arc(24, 40, 13, 17, 90, 180)),
    (ARROW, triangle((0.5, 41), (13.5, 41), (7, 33))),
]

SAMPLES = 4


def render(size):
    """Rows of (r, g, b, coverage) from the top, colours not premultiplied."""
    scale = CANVAS / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            total = [0.0, 0.0, 0.0]
            covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) * scale
                    y = (py + (sy + 0.5) / SAMPLES) * scale
                    colour = None
                    for shape_colour, inside in SHAPES:
                        if inside(x, y):
                            colour = shape_colour
                    if colour is not None:
                        covered += 1
                        for i in range(3):
                            total[i] += colour[i]
            if covered:
                row.append(tuple(round(c / covered) for c in total) + (covered / SAMPLES ** 2,))
            else:
                row.append((0, 0, 0, 0.0))
        rows.append(row)
    return rows


def on_white(pixel):
    r, g, b, a = pixel
    return tuple(round(c * a + 255 * (1 - a)) for c in (r, g, b))


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


BANNER_SIZES = {64: "banner.bmp", 80: "banner80.bmp", 96: "banner96.bmp", 128: "banner128.bmp"}


def banner_bmp(size):
    rows = render(size)
    pixels = b"".join(padded(b"".join(bytes(on_white(p)[::-1]) for p in row)) for row in reversed(rows))
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def palette(sizes):
    """The 256 colours the small images use most, the shapes' own first."""
    counts = {}
    for size in sizes:
        for row in render(size):
            for p in row:
                if p[3] >= 0.5:
                    counts[p[:3]] = counts.get(p[:3], 0) + 1
    colours = [c for c, _ in SHAPES]
    colours = list(dict.fromkeys(colours))
    for colour, _ in sorted(counts.items(), key=lambda item: (-item[1], item[0])):
        if len(colours) == 256:
            break
        if colour not in colours:
            colours.append(colour)
    return colours + [(0, 0, 0)] * (256 - len(colours))


def nearest(colours, colour):
    return min(range(len(colours)), key=lambda i: sum((colours[i][k] - colour[k]) ** 2 for k in range(3)))


def and_mask(rows, size):
    """1 where the pixel is transparent, bottom row first."""
    mask = b""
    for row in reversed(rows):
        bits = 0
        for x, p in enumerate(row):
            if p[3] < 0.5:
                bits |= 1 << (size - 1 - x)
        mask += padded(bits.to_bytes((size + 7) // 8, "big"))
    return mask


def icon_image_8bit(size, colours):
    rows = render(size)
    cache = {}
    pixels = b""
    for row in reversed(rows):
        line = bytearray()
        for p in row:
            key = p[:3] if p[3] >= 0.5 else None
            if key not in cache:
                cache[key] = 0 if key is None else nearest(colours, key)
            line.append(cache[key])
        pixels += padded(bytes(line))
    mask = and_mask(rows, size)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 8, 0, len(pixels) + len(mask), 0, 0, 256, 0)
    return info + table + pixels + mask, 8


def icon_image_32bit(size):
    rows = render(size)
    pixels = b"".join(bytes((b, g, r, round(a * 255))) for row in reversed(rows) for r, g, b, a in row)
    mask = and_mask(rows, size)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return info + pixels + mask, 32


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def icon_image_png(size):
    """A PNG image, 8-bit RGBA: Windows takes icons of 256 pixels in this form."""
    rows = render(size)
    raw = b"".join(b"\0" + b"".join(bytes((r, g, b, round(a * 255))) for r, g, b, a in row) for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    image = (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(raw, 9)) +
             png_chunk(b"IEND", b""))
    return image, 32


def icon_file():
    small = (16, 24, 32)
    colours = palette(small)
    images = [(size,) + icon_image_8bit(size, colours) for size in small] + [(48,) + icon_image_32bit(48)]
    # The sizes Windows asks for at 125, 150 and 200 % and in large views.
    images += [(size,) + icon_image_32bit(size) for size in (20, 40, 64)] + [(256,) + icon_image_png(256)]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    data = b""
    for size, image, bits in images:
        side = size % 256  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, bits, len(image), offset + len(data))
        data += image
    return header + entries + data


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")
    for size, name in BANNER_SIZES.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(banner_bmp(size))
    with open(os.path.join(out, "swaplin.ico"), "wb") as f:
        f.write(icon_file())


if __name__ == "__main__":
    main()
