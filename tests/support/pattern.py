"""The desktop test pattern: every pixel's colour is a known function of (x, y).

r = x & 255, g = y & 255, b = ((x >> 8) & 15) << 4 | ((y >> 8) & 15), so each
pixel of a screen up to 4096x4096 has a colour of its own, and a captured region
can be checked both for its content and for where on the screen it came from.
"""

import struct


def pixel(x, y):
    """The pattern's (r, g, b) at screen point (x, y)."""
    return (x & 255, y & 255, ((x >> 8) & 15) << 4 | ((y >> 8) & 15))


def position_of(rgb):
    """The screen point whose pattern colour is rgb (inverse of pixel)."""
    r, g, b = rgb
    return (((b >> 4) << 8) | r, ((b & 15) << 8) | g)


def rgb_rows(left, top, width, height):
    """The pattern region as bytes, top row first, 3 bytes R,G,B per pixel."""
    out = bytearray()
    for y in range(top, top + height):
        out += bytes(c for x in range(left, left + width) for c in pixel(x, y))
    return bytes(out)


def bmp24(left, top, width, height):
    """The pattern region as a 24-bit bottom-up BMP file, laid out exactly as
    the program writes its captures (zero row padding, no colour table)."""
    stride = ((24 * width + 31) // 32) * 4
    image_size = stride * height
    header = struct.pack("<2sIHHI", b"BM", 54 + image_size, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, image_size, 0, 0, 0, 0)
    red = bytes(x & 255 for x in range(left, left + width))
    blue_high = [((x >> 8) & 15) << 4 for x in range(left, left + width)]
    padding = bytes(stride - 3 * width)
    rows = []
    for y in range(top + height - 1, top - 1, -1):
        row = bytearray(3 * width)
        row[0::3] = bytes(b | ((y >> 8) & 15) for b in blue_high)
        row[1::3] = bytes([y & 255]) * width
        row[2::3] = red
        rows.append(bytes(row) + padding)
    return header + info + b"".join(rows)


def write_bmp(path, width, height):
    with open(path, "wb") as f:
        f.write(bmp24(0, 0, width, height))
