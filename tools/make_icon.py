#!/usr/bin/env python3
"""Draws the program's icon: one 32x31 image, 8 bits per pixel with a
256-entry palette and an AND mask, written as a .ico file."""

import math
import struct
import sys

WIDTH = 32
HEIGHT = 31
PALETTE_SIZE = 256

# Palette index -> (red, green, blue). Index 0 is what masked pixels hold.
COLOURS = {
    "clear": (0, 0, 0),
    "tile_top": (255, 170, 60),
    "tile_bottom": (236, 112, 24),
    "tile_edge": (176, 72, 10),
    "body": (52, 56, 66),
    "body_light": (92, 98, 112),
    "lens_ring": (210, 214, 222),
    "lens": (28, 70, 140),
    "lens_glint": (170, 210, 255),
    "flash": (255, 236, 150),
    "bracket": (255, 255, 255),
}
INDEX = {name: i for i, name in enumerate(COLOURS)}


def inside_rounded_square(x, y, radius=6):
    # Pixel centres, so the corners come out symmetric.
    cx, cy = x + 0.5, y + 0.5
    left, top, right, bottom = 0, 0, WIDTH, HEIGHT
    nearest_x = min(max(cx, left + radius), right - radius)
    nearest_y = min(max(cy, top + radius), bottom - radius)
    return math.hypot(cx - nearest_x, cy - nearest_y) <= radius


def on_tile_edge(x, y):
    return inside_rounded_square(x, y) and not all(
        inside_rounded_square(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))


def on_bracket(x, y):
    # Selection corners: an L of length 5 inset 3 pixels from each corner.
    inset, arm = 3, 5
    for corner_x, step_x in ((inset, 1), (WIDTH - 1 - inset, -1)):
        for corner_y, step_y in ((inset, 1), (HEIGHT - 1 - inset, -1)):
            along_x = (x - corner_x) * step_x
            along_y = (y - corner_y) * step_y
            if y == corner_y and 0 <= along_x < arm:
                return True
            if x == corner_x and 0 <= along_y < arm:
                return True
    return False


def camera_colour(x, y):
    cx, cy = x + 0.5, y + 0.5
    lens_x, lens_y = 16.0, 17.5
    distance = math.hypot(cx - lens_x, cy - lens_y)
    if distance <= 2.0 and cx < lens_x and cy < lens_y:
        return "lens_glint"
    if distance <= 3.6:
        return "lens"
    if distance <= 5.2:
        return "lens_ring"
    if 22 <= x <= 23 and 11 <= y <= 12:
        return "flash"
    if 7 <= x <= 24 and 10 <= y <= 24:
        return "body_light" if y == 10 else "body"
    if 12 <= x <= 19 and 8 <= y <= 9:
        return "body"
    return None


def pixel_colour(x, y):
    if not inside_rounded_square(x, y):
        return None
    camera = camera_colour(x, y)
    if camera:
        return camera
    if on_bracket(x, y):
        return "bracket"
    if on_tile_edge(x, y):
        return "tile_edge"
    return "tile_top" if y < HEIGHT // 2 else "tile_bottom"


def image_rows():
    """Rows top to bottom, each a list of palette indices or None for clear."""
    return [[pixel_colour(x, y) for x in range(WIDTH)] for y in range(HEIGHT)]


def row_stride(bits_per_row):
    return (bits_per_row + 31) // 32 * 4


def icon_image(rows):
    colour_stride = row_stride(WIDTH * 8)
    mask_stride = row_stride(WIDTH)
    header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT * 2, 1, 8, 0,
                         (colour_stride + mask_stride) * HEIGHT, 0, 0, PALETTE_SIZE, 0)
    palette = bytearray(PALETTE_SIZE * 4)
    for name, (red, green, blue) in COLOURS.items():
        palette[INDEX[name] * 4:INDEX[name] * 4 + 4] = bytes((blue, green, red, 0))
    colours = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # DIBs are stored bottom-up
        line = bytes(INDEX[name] if name else INDEX["clear"] for name in row)
        colours += line + bytes(colour_stride - len(line))
        bits = 0
        for x, name in enumerate(row):
            if name is None:
                bits |= 1 << (WIDTH - 1 - x)
        mask += bits.to_bytes(WIDTH // 8, "big") + bytes(mask_stride - WIDTH // 8)
    return header + bytes(palette) + bytes(colours) + bytes(mask)


def icon_file(image):
    # A colour count of 0 in the directory entry means 256 colours.
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", WIDTH, HEIGHT, 0, 0, 1, 8, len(image), 6 + 16)
    return directory + entry + image


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_icon.py OUTPUT.ico\n")
        return 2
    with open(argv[1], "wb") as out:
        out.write(icon_file(icon_image(image_rows())))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
