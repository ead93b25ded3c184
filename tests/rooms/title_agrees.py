#!/usr/bin/env python3
"""Fails when a file that has to write the product's title out (the version
resource, the manifest, the installer, the signing script, run.sh's launcher)
gives another title than src/texts/title.h, or when C++ under src/ writes the
title out instead of using texts::kProductTitle; prints what it found."""

import re
import sys
from pathlib import Path

CONSTANT = re.compile(r'kProductTitle\[\]\s*=\s*L"([^"]+)"')

# Each file and what its title is written in; every match must be the title.
WRITTEN_OUT = [
    ("resources/huyouxing.rc.in", re.compile(r'VALUE\s+"(?:FileDescription|ProductName)",\s*"([^"]*)"')),
    ("resources/huyouxing.manifest", re.compile(r"<description>([^<]*)</description>")),
    ("packaging/installer.nsi", re.compile(r'!define\s+PRODUCT\s+"([^"]*)"')),
    ("scripts/sign.sh", re.compile(r'-h\s+sha256\s+-n\s+"([^"]*)"')),
    ("tools/run_program.py", re.compile(r'^PROGRAM_NAME = "([^"]*)"', re.MULTILINE)),
]
EXPECTED_COUNT = {"resources/huyouxing.rc.in": 2}


def main():
    root = Path(sys.argv[1])
    found = CONSTANT.search((root / "src/texts/title.h").read_text(encoding="utf-8"))
    if not found:
        print("src/texts/title.h defines no kProductTitle[] = L\"...\"")
        return 1
    title = found.group(1)
    failed = False
    for name, pattern in WRITTEN_OUT:
        written = pattern.findall((root / name).read_text(encoding="utf-8"))
        if len(written) != EXPECTED_COUNT.get(name, 1):
            failed = True
            print(f"{name}: expected the title {EXPECTED_COUNT.get(name, 1)} time(s), found {written}")
        for other in written:
            if other != title:
                failed = True
                print(f"{name}: the title is \"{other}\", texts/title.h has \"{title}\"")
    for source in sorted((root / "src").rglob("*")):
        if source.suffix not in (".h", ".cpp") or source.name == "title.h":
            continue
        for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
            if title in line:
                failed = True
                print(f"{source.relative_to(root)}:{number}: writes the title out; "
                      "use texts::kProductTitle")
    if not failed:
        print(f"the title \"{title}\" agrees in " + ", ".join(name for name, _ in WRITTEN_OUT))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
