"""Reads a PNG file as a strict viewer would, without any image library: the
signature, every chunk's length and CRC, a sane IHDR first, IDAT after it and
IEND last, and the joined IDAT inflating to exactly the bytes IHDR's size and
format make, each row's filter byte one of the five.

    png_problem(data) -> None, or what is wrong
    png_size(data)    -> (width, height) of a valid PNG
"""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
# colour type -> the bit depths it allows and its samples per pixel
COLOUR_TYPES = {0: ((1, 2, 4, 8, 16), 1), 2: ((8, 16), 3), 3: ((1, 2, 4, 8), 1),
                4: ((8, 16), 2), 6: ((8, 16), 4)}
MAX_SIDE = 1 << 16  # no picture of the documentation comes near it


class PngError(ValueError):
    pass


def chunks(data):
    """(type, body) of each chunk, checked for its length and CRC."""
    if not data.startswith(SIGNATURE):
        raise PngError("no PNG signature")
    at = len(SIGNATURE)
    while at < len(data):
        if at + 12 > len(data):
            raise PngError(f"a chunk cut short at byte {at}")
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        end = at + 12 + length
        if end > len(data):
            raise PngError(f"chunk {kind!r} at byte {at} runs past the end of the file")
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[end - 4:end])
        if zlib.crc32(kind + body) != crc:
            raise PngError(f"chunk {kind!r} at byte {at} has a wrong CRC")
        yield kind, body
        at = end


def header(body):
    if len(body) != 13:
        raise PngError(f"IHDR is {len(body)} bytes, not 13")
    width, height, depth, colour, compression, filtering, interlace = struct.unpack(">IIBBBBB", body)
    if not (0 < width <= MAX_SIDE and 0 < height <= MAX_SIDE):
        raise PngError(f"IHDR says {width}x{height}")
    if colour not in COLOUR_TYPES or depth not in COLOUR_TYPES[colour][0]:
        raise PngError(f"IHDR's colour type {colour} with bit depth {depth}")
    if compression or filtering or interlace not in (0, 1):
        raise PngError(f"IHDR's methods {compression}, {filtering}, {interlace}")
    return width, height, depth, COLOUR_TYPES[colour][1], interlace


def pass_sizes(width, height, interlace):
    """The sizes of the reduced pictures the rows come in."""
    if not interlace:
        return [(width, height)]
    adam7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
             (0, 1, 1, 2)]
    sizes = [((width - x + dx - 1) // dx, (height - y + dy - 1) // dy) for x, y, dx, dy in adam7]
    return [(w, h) for w, h in sizes if w and h]


def decode(data):
    """(width, height) of a valid PNG; PngError says what is wrong otherwise."""
    found = list(chunks(data))
    kinds = [kind for kind, _ in found]
    if not kinds or kinds[0] != b"IHDR":
        raise PngError("the first chunk is not IHDR")
    if kinds[-1] != b"IEND":
        raise PngError("the last chunk is not IEND")
    if b"IDAT" not in kinds:
        raise PngError("no IDAT chunk")
    first = kinds.index(b"IDAT")
    if any(kind != b"IDAT" for kind in kinds[first:first + kinds.count(b"IDAT")]):
        raise PngError("the IDAT chunks are not one after another")
    width, height, depth, samples, interlace = header(found[0][1])
    try:
        pixels = zlib.decompress(b"".join(body for kind, body in found if kind == b"IDAT"))
    except zlib.error as error:
        raise PngError(f"IDAT does not inflate: {error}")
    rows = [(pass_height, (pass_width * depth * samples + 7) // 8)
            for pass_width, pass_height in pass_sizes(width, height, interlace)]
    expected = sum(count * (1 + length) for count, length in rows)
    if len(pixels) != expected:
        raise PngError(f"IDAT inflates to {len(pixels)} bytes, IHDR's {width}x{height} "
                       f"makes {expected}")
    at = 0
    for count, length in rows:
        for _ in range(count):
            if pixels[at] > 4:
                raise PngError(f"a row at byte {at} of the pixels has no valid filter byte")
            at += 1 + length
    return width, height


def png_problem(data):
    try:
        decode(data)
    except PngError as error:
        return str(error)
    return None


def png_size(data):
    return decode(data)
