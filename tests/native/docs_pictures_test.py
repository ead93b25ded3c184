#!/usr/bin/env python3
"""docs_pictures.py on a folder made here: a README and a guide showing PNGs
written here, each case spoiling one thing the check must catch."""

import os
import struct
import sys
import tempfile
import unittest
import zlib
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import docs_pictures  # noqa: E402


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png(width=3, height=2, rows=None, ihdr=None, colour=2):
    """An RGB PNG, written out by hand; rows overrides the filtered pixel bytes."""
    if rows is None:
        rows = b"".join(b"\x00" + bytes(range(3 * width)) for _ in range(height))
    ihdr = ihdr or struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(rows)) +
            chunk(b"IEND", b""))


def flipped(data, at):
    changed = bytearray(data)
    changed[at] ^= 0x01
    return bytes(changed)


GOOD = png()
README = "# A\n\n![the overlay](docs/images/a.png)\n"
GUIDE = "# B\n\n<img src=\"images/b.png\" width=\"300\">\n"

CASES = [  # what, files written over the good folder's, the problem's words (None: none)
    ("the good folder", {}, None),
    ("a picture shown and missing",
     {"README.md": README + "![x](docs/images/gone.png)\n"}, "gone.png does not exist"),
    ("an img picture missing", {"docs/guide.md": GUIDE + "<img src='images/none.png'>"}, "none.png does not exist"),
    ("a benchmark picture missing", {"benchmarks/README.md": "![t](plot.png)"}, "plot.png does not exist"),
    ("a byte of the pixels changed", {"docs/images/a.png": flipped(GOOD, len(GOOD) - 20)}, "wrong CRC"),
    ("a byte of the signature changed", {"docs/images/a.png": flipped(GOOD, 1)}, "no PNG signature"),
    ("the file cut short", {"docs/images/a.png": GOOD[:-6]}, "cut short"),
    ("IHDR taller than the pixels",
     {"docs/images/a.png": png(ihdr=struct.pack(">IIBBBBB", 3, 3, 8, 2, 0, 0, 0))}, "IHDR's 3x3"),
    ("pixels beyond IHDR's size",
     {"docs/images/a.png": png(rows=(b"\x00" + bytes(9)) * 3)}, "IDAT inflates to 30"),
    ("a row's filter byte out of range",
     {"docs/images/a.png": png(rows=b"\x07" + bytes(9) + b"\x00" + bytes(9))}, "no valid filter byte"),
    ("IHDR with no width", {"docs/images/a.png": png(width=0, rows=b"\x00\x00")}, "IHDR says 0x2"),
    ("IHDR with a colour type PNG has not", {"docs/images/a.png": png(colour=5)}, "colour type 5"),
    ("a PNG in docs/images shown nowhere", {"docs/images/c.png": GOOD}, "c.png is shown by no document"),
    ("a picture from the web", {"docs/guide.md": GUIDE + "![w](https://example.org/w.png)"},
     "is not a file of the repository"),
]


class DocsPicturesTest(unittest.TestCase):
    def folder(self, changes):
        files = {"README.md": README, "docs/guide.md": GUIDE, "docs/images/a.png": GOOD,
                 "docs/images/b.png": png(5, 4)}
        files.update(changes)
        root = Path(self.enterContext(tempfile.TemporaryDirectory()))
        for name, content in files.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            if isinstance(content, str):
                path.write_text(content, encoding="utf-8")
            else:
                path.write_bytes(content)
        return root

    def test_cases(self):
        for what, changes, expected in CASES:
            with self.subTest(what):
                wrong, seen = docs_pictures.problems(self.folder(changes))
                if expected is None:
                    self.assertEqual(wrong, [])
                    self.assertEqual([line.split(" ")[:3] for line in sorted(seen)],
                                     [["README.md:", "docs/images/a.png", "3x2,"],
                                      ["docs/guide.md:", "images/b.png", "5x4,"]])
                else:
                    self.assertEqual(len(wrong), 1, wrong)
                    self.assertIn(expected, wrong[0])

    def test_the_exit_code_follows_the_problems(self):
        self.assertEqual(docs_pictures.main([str(self.folder({}))]), 0)
        self.assertEqual(docs_pictures.main([str(self.folder({"docs/images/c.png": GOOD}))]), 1)


if __name__ == "__main__":
    unittest.main()
