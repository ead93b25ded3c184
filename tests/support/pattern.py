"""The desktop test pattern: every pixel's colour is a known function of (x, y).

Red is x & 255 and green y & 255. Blue carries the high parts X = x >> 8 and
Y = y >> 8 (each below 32, for screens up to 8192x8192), in turns like a chess
board: where x + y is even it is X | (Y & 7) << 5, where odd Y | (X & 7) << 5.
Any two neighbouring pixels thus hold X and Y whole, so a captured region of
two pixels or more matches the pattern only where it came from, on every
screen the tests use (7680x4320 the largest); a single pixel's colour recurs
2048 pixels away.
"""

import struct

LIMIT = 8192  # the pattern is unique on screens up to LIMIT x LIMIT


def _blue(x, y):
    high_x, high_y = x >> 8, y >> 8
    if (x + y) & 1 == 0:
        return high_x | (high_y & 7) << 5
    return high_y | (high_x & 7) << 5


def pixel(x, y):
    """The pattern's (r, g, b) at screen point (x, y)."""
    if not (0 <= x < LIMIT and 0 <= y < LIMIT):
        raise ValueError(f"({x}, {y}) is outside the pattern's {LIMIT}x{LIMIT}")
    return (x & 255, y & 255, _blue(x, y))


def position_of(rgb, right_rgb):
    """The screen point whose pattern colour is rgb, given right_rgb, the colour
    of the point to its right (one colour alone recurs 2048 pixels away)."""
    (low_x, low_y, blue), (_, _, right_blue) = rgb, right_rgb
    if (low_x + low_y) & 1 == 0:
        high_x, high_y = blue & 31, right_blue & 31
    else:
        # The neighbour holds X whole, of x + 1, which may begin the next block.
        high_y, high_x = blue & 31, (right_blue & 31) - (low_x == 255)
    x, y = high_x << 8 | low_x, high_y << 8 | low_y
    if pixel(x, y) != tuple(rgb) or pixel(x + 1, y) != tuple(right_rgb):
        raise ValueError(f"{rgb}, {right_rgb} are no neighbours of the pattern")
    return x, y


def rgb_rows(left, top, width, height):
    """The pattern region as bytes, top row first, 3 bytes R,G,B per pixel."""
    out = bytearray()
    for y in range(top, top + height):
        out += bytes(c for x in range(left, left + width) for c in pixel(x, y))
    return bytes(out)


def bmp24(left, top, width, height):
    """The pattern region as a 24-bit bottom-up BMP file, laid out exactly as
    the program writes its captures (zero row padding, no colour table)."""
    if not (0 <= left and left + width <= LIMIT and 0 <= top and top + height <= LIMIT):
        raise ValueError(f"the region is outside the pattern's {LIMIT}x{LIMIT}")
    stride = ((24 * width + 31) // 32) * 4
    image_size = stride * height
    header = struct.pack("<2sIHHI", b"BM", 54 + image_size, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, image_size, 0, 0, 0, 0)
    red = bytes(x & 255 for x in range(left, left + width))
    padding = bytes(stride - 3 * width)
    # A row's blue depends only on y >> 8 and the parity of y.
    blue_rows = {}
    rows = []
    for y in range(top + height - 1, top - 1, -1):
        key = (y >> 8, y & 1)
        if key not in blue_rows:
            blue_rows[key] = bytes(_blue(x, y) for x in range(left, left + width))
        row = bytearray(3 * width)
        row[0::3] = blue_rows[key]
        row[1::3] = bytes([y & 255]) * width
        row[2::3] = red
        rows.append(bytes(row) + padding)
    return header + info + b"".join(rows)


def write_bmp(path, width, height):
    with open(path, "wb") as f:
        f.write(bmp24(0, 0, width, height))
