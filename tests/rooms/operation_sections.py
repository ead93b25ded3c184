#!/usr/bin/env python3
"""Fails unless each section of src/platform/operations.h (a comment line after
a blank one, then its declarations) is implemented by one operations_*.cpp of
src/platform/win32, and each such file by one section; prints what it found."""

import re
import sys
from pathlib import Path

SECTION = re.compile(r"^// ([A-Z][^:.]*)")
DECLARED = re.compile(r"^[A-Za-z][\w:<>, ]*?[ *&](\w+)\(")


def sections(interface):
    """[(section, [function, ...])] in the order of the interface."""
    found, lines = [], interface.read_text(encoding="utf-8").split("\n")
    for number, line in enumerate(lines):
        heading = SECTION.match(line)
        if heading and number > 0 and not lines[number - 1].strip():
            found.append((heading.group(1).strip(), []))
            continue
        declared = DECLARED.match(line)
        if declared and found and not line.startswith(("struct", "using", "inline")):
            found[-1][1].append(declared.group(1))
    return [(name, functions) for name, functions in found if functions]


def defining_files(platform, function):
    definition = re.compile(r"^[A-Za-z][\w:<>, ]*?[ *&]" + function + r"\([^;]*?\)[^;{]*\{",
                            re.MULTILINE | re.DOTALL)
    return {source for source in platform.rglob("operations_*.cpp")
            if definition.search(source.read_text(encoding="utf-8"))}


def main():
    root = Path(sys.argv[1])
    platform = root / "src" / "platform" / "win32"
    failed = False
    section_of_file = {}
    found = sections(root / "src" / "platform" / "operations.h")
    if not found:
        print("no sections found in operations.h")
        return 1
    for name, functions in found:
        files = set()
        for function in functions:
            where = defining_files(platform, function)
            if not where:
                failed = True
                print(f"{name}: {function} is defined in no operations_*.cpp")
            files |= where
        if len(files) > 1:
            failed = True
            print(f"{name}: implemented in {len(files)} files: "
                  + ", ".join(str(f.relative_to(root)) for f in sorted(files)))
        for source in files:
            section_of_file.setdefault(source, []).append(name)
    for source, names in sorted(section_of_file.items()):
        if len(names) > 1:
            failed = True
            print(f"{source.relative_to(root)} implements {len(names)} sections: " + ", ".join(names))
    if not failed:
        for source, names in sorted(section_of_file.items()):
            print(f"{names[0]}: {source.relative_to(root)}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
