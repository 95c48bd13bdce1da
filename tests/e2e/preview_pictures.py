#!/usr/bin/env python3
"""Preview pictures for the preview pane's end-to-end test, its bench and the
README's picture, made at test time (PNG written with zlib, zip with zipfile):

  preview_pictures.py solid OUT W H COLOUR  W x H pixels of one colour: red, green,
                                            blue or yellow
  preview_pictures.py quadrants OUT W H     four blocks of colour: red top left,
                                            green top right, blue bottom left,
                                            yellow bottom right
  preview_pictures.py shades W H FOLDER...  FOLDER/preview.png in each folder, W x H
                                            pixels of noise over a tint: each its own
  preview_pictures.py damaged OUT           a PNG of 200 x 120 whose header is sound
                                            but whose pixel data is cut short
  preview_pictures.py huge OUT              a PNG whose header declares 20,000 x 20,000
                                            pixels, followed by a few rows of them
  preview_pictures.py smileys OUT W H       a BMP of six smiling faces on white, the
                                            demo installation's emoticon preview
  preview_pictures.py tsz OUT TOP PICTURE   a zipped skin: its one top folder TOP holds
                                            the skin's files and PICTURE as preview.png
"""
import random
import struct
import sys
import zipfile
import zlib

RED, GREEN, BLUE, YELLOW = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, rows):
    """A truecolour PNG of rows (bytes of width * 3 each, filter byte added here)."""
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def quadrants(width, height):
    left, right = width // 2, width - width // 2
    top = bytes(RED) * left + bytes(GREEN) * right
    bottom = bytes(BLUE) * left + bytes(YELLOW) * right
    return png(width, height, [top if y < height // 2 else bottom for y in range(height)])


def shade(width, height, number):
    # Noise over a tint of its own: each pack's picture differs from every
    # other's (none decodes from another's cache), and it compresses about
    # as badly as a photograph, so that decoding has its full work to do.
    rng = random.Random(number)
    base = number * 37 % 192
    table = bytes((value & 0x3F) + base for value in range(256))
    return png(width, height, [rng.randbytes(width * 3).translate(table) for _ in range(height)])


def bmp(width, height, pixel):
    """A 24-bit BMP whose pixel (x, y) is pixel(x, y) as (r, g, b)."""
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in reversed(range(height)):
        row = b"".join(bytes(reversed(pixel(x, y))) for x in range(width))
        rows.append(row + b"\0" * (stride - len(row)))
    data = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(info) + len(data), 0, 0, 14 + len(info)) + info + data


def smileys(width, height):
    # Whole-pixel geometry only, so that the picture is the same wherever it is made.
    cell = min(width // 3, height // 2)
    face, brown, white = (255, 212, 0), (138, 90, 0), (255, 255, 255)

    def pixel(x, y):
        cx, cy = (x // cell) * cell + cell // 2, (y // cell) * cell + cell // 2
        if x >= cell * 3 or y >= cell * 2:
            return white
        dx, dy = x - cx, y - cy
        d2, r = dx * dx + dy * dy, cell * 2 // 5
        if d2 > r * r:
            return white
        if d2 > (r - 2) * (r - 2):
            return brown
        eye = cell // 16 + 1
        for ex in (-cell * 3 // 20, cell * 3 // 20):
            if (dx - ex) ** 2 + (dy + cell // 8) ** 2 <= eye * eye:
                return brown
        mouth = cell * 9 // 40
        if dy > cell // 20 and (mouth - 2) ** 2 <= d2 <= mouth * mouth:
            return brown
        return face

    return bmp(width, height, pixel)


def damaged():
    whole = quadrants(200, 120)
    # Keep the signature, IHDR and the start of IDAT: the declared length of
    # IDAT runs past the end of the file, and most pixels are missing.
    idat = whole.index(b"IDAT") - 4
    return whole[: idat + 8 + 40]


def huge():
    side = 20000
    rows = zlib.compressobj(9)
    data = rows.compress(b"\0" * (side * 3 + 1) * 16) + rows.flush(zlib.Z_SYNC_FLUSH)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", data) + chunk(b"IEND", b""))


def tsz(out, top, picture):
    with open(picture, "rb") as source:
        preview = source.read()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr(top + "/", b"")
        archive.writestr(top + "/desc.txt", top + "\r\nA zipped skin with a preview\r\n")
        archive.writestr(top + "/skin.xml", "<skin/>\r\n")
        archive.writestr(top + "/preview.png", preview)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    what, out = argv[1], argv[2]
    if what == "shades":
        for number, folder in enumerate(argv[4:]):
            with open(folder + "/preview.png", "wb") as file:
                file.write(shade(int(argv[2]), int(argv[3]), number))
        return
    if what == "tsz":
        tsz(out, argv[3], argv[4])
        return
    if what == "solid":
        colour = {"red": RED, "green": GREEN, "blue": BLUE, "yellow": YELLOW}[argv[5]]
        data = png(int(argv[3]), int(argv[4]), [bytes(colour) * int(argv[3])] * int(argv[4]))
    elif what == "quadrants":
        data = quadrants(int(argv[3]), int(argv[4]))
    elif what == "smileys":
        data = smileys(int(argv[3]), int(argv[4]))
    elif what == "damaged":
        data = damaged()
    elif what == "huge":
        data = huge()
    else:
        sys.exit(__doc__)
    with open(out, "wb") as file:
        file.write(data)


if __name__ == "__main__":
    main(sys.argv)
