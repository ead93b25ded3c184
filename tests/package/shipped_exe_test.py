#!/usr/bin/env python3
"""The exe that ships carries no debugging information and no symbol table:

    shipped_exe_test.py --objdump OBJDUMP --exe EXE
"""

import argparse
import os
import re
import struct
import subprocess
import sys


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--exe", required=True)
    args = parser.parse_args(argv)
    headers = subprocess.run([args.objdump, "-h", args.exe], check=True, capture_output=True,
                             text=True, timeout=60).stdout
    sections = re.findall(r"^\s*\d+\s+(\S+)\s", headers, re.MULTILINE)
    if ".text" not in sections:
        raise SystemExit(f"no .text among the sections read from {args.exe}: {sections}")
    debug = [s for s in sections if s.startswith(".debug")]
    with open(args.exe, "rb") as f:
        data = f.read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    symbol_table, symbols = struct.unpack_from("<II", data, pe + 12)
    failures = []
    if debug:
        failures.append(f"debugging sections {debug}")
    if symbol_table or symbols:
        failures.append(f"a symbol table of {symbols} symbols")
    size = os.path.getsize(args.exe)
    print(f"{os.path.basename(args.exe)}: {size} bytes, sections {sections}")
    for failure in failures:
        print(f"FAIL the shipped exe carries {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
