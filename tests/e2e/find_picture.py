#!/usr/bin/env python3
"""Finds the four-colour picture (preview_pictures.py quadrants) in a
screenshot's crop, given as a binary PPM (convert ... ppm:-) on standard input.

Prints "box X Y W H", the smallest rectangle holding every red, green, blue
and yellow pixel of the crop, then "quadrants TL TR BL BR", the colour at the
centre of each quarter of that box: red, green, blue, yellow, or the pixel's
"r,g,b" when it is none of these. Prints "box none" when no such pixel is there.
"""
import sys

NAMES = {(1, 0, 0): "red", (0, 1, 0): "green", (0, 0, 1): "blue", (1, 1, 0): "yellow"}


def colour_name(pixel):
    levels = []
    for value in pixel:
        if value >= 200:
            levels.append(1)
        elif value <= 60:
            levels.append(0)
        else:
            return None
    return NAMES.get(tuple(levels))


def read_ppm(data):
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit("find_picture: not an 8-bit binary PPM")
    return int(fields[1]), int(fields[2]), data[at + 1:]


def main():
    width, height, pixels = read_ppm(sys.stdin.buffer.read())

    def pixel(x, y):
        at = (y * width + x) * 3
        return tuple(pixels[at:at + 3])

    left, top, right, bottom = width, height, -1, -1
    for y in range(height):
        for x in range(width):
            if colour_name(pixel(x, y)):
                left, top = min(left, x), min(top, y)
                right, bottom = max(right, x), max(bottom, y)
    if right < 0:
        print("box none")
        return
    w, h = right - left + 1, bottom - top + 1
    print(f"box {left} {top} {w} {h}")
    names = []
    for fy in (1, 3):
        for fx in (1, 3):
            sample = pixel(left + w * fx // 4, top + h * fy // 4)
            names.append(colour_name(sample) or ",".join(map(str, sample)))
    print("quadrants " + " ".join(names))


if __name__ == "__main__":
    main()
