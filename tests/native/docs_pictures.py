#!/usr/bin/env python3
"""Fails when a picture the README, a document of docs/ or benchmarks/README.md
shows (markdown ![...](path) or <img src="path">) is missing or not a valid
PNG, or when a PNG of docs/images is shown nowhere; prints each picture:

    docs_pictures.py SOURCE_DIR
"""

import os
import re
import sys
from pathlib import Path

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from png_file import png_problem, png_size  # noqa: E402

MARKDOWN_PICTURE = re.compile(r"!\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
HTML_PICTURE = re.compile(r"<img\b[^>]*?\bsrc\s*=\s*(?:\"([^\"]*)\"|'([^']*)'|([^\s>]+))", re.I)


def documents(root):
    found = [root / "README.md", root / "benchmarks" / "README.md"]
    found += sorted((root / "docs").glob("*.md"))
    return [path for path in found if path.is_file()]


def pictures_of(text):
    paths = [m.group(1) for m in MARKDOWN_PICTURE.finditer(text)]
    paths += [next(g for g in m.groups() if g is not None) for m in HTML_PICTURE.finditer(text)]
    return paths


def problems(root):
    """(what is wrong, one line each; what was checked, one line each)."""
    root = Path(root).resolve()
    wrong, seen, shown = [], [], set()
    for document in documents(root):
        name = document.relative_to(root)
        for link in pictures_of(document.read_text(encoding="utf-8")):
            if re.match(r"[a-z]+:", link, re.I):
                wrong.append(f"{name}: {link} is not a file of the repository")
                continue
            path = (document.parent / link.split("#", 1)[0]).resolve()
            if not path.is_file():
                wrong.append(f"{name}: {link} does not exist")
                continue
            shown.add(path)
            data = path.read_bytes()
            problem = png_problem(data)
            if problem:
                wrong.append(f"{name}: {link} is not a valid PNG: {problem}")
            else:
                width, height = png_size(data)
                seen.append(f"{name}: {link} {width}x{height}, {len(data)} bytes")
    for path in sorted((root / "docs" / "images").glob("*.png")):
        if path.resolve() not in shown:
            wrong.append(f"{path.relative_to(root)} is shown by no document")
    return wrong, seen


def main(argv):
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    wrong, seen = problems(argv[0])
    for line in seen:
        print(f"ok   {line}")
    for line in wrong:
        print(f"FAIL {line}")
    if not seen and not wrong:
        print("no document shows a picture")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
