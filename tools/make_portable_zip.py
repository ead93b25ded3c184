#!/usr/bin/env python3
"""Writes the portable zip: the exe and the usage note, in that order, every
entry with the same fixed time and attributes, so that the bytes depend only
on the two files' contents.

    make_portable_zip.py OUT.zip EXE NOTE

The note is stored as 使用说明.txt in UTF-8 with a byte-order mark and CRLF line
ends, which is what Notepad on every supported Windows shows right.
"""

import os
import sys
import zipfile

NOTE_NAME = "使用说明.txt"
# Any fixed time would do; this is the release's date.
ENTRY_TIME = (2026, 12, 21, 0, 0, 0)
# Made "on Unix" with a plain file mode and the MS-DOS archive bit: with that
# host, Info-ZIP's unzip reads the UTF-8 name flag too (with FAT it reads the
# Chinese name as code page 437); Windows takes the low byte as attributes.
CREATED_ON_UNIX = 3
ATTRIBUTES = (0o100644 << 16) | 0x20
UTF8_BOM = b"\xef\xbb\xbf"


def note_bytes(path):
    with open(path, "rb") as f:
        data = f.read()
    data = data.removeprefix(UTF8_BOM).decode("utf-8")
    lines = data.replace("\r\n", "\n").split("\n")
    return UTF8_BOM + "\r\n".join(lines).encode("utf-8")


def entry(name):
    info = zipfile.ZipInfo(name, ENTRY_TIME)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = CREATED_ON_UNIX
    info.external_attr = ATTRIBUTES
    return info


def write_zip(out_path, exe_path, note_path):
    with open(exe_path, "rb") as f:
        exe = f.read()
    members = [(os.path.basename(exe_path), exe), (NOTE_NAME, note_bytes(note_path))]
    temporary = out_path + ".tmp"
    with zipfile.ZipFile(temporary, "w", compresslevel=9) as archive:
        for name, data in members:
            archive.writestr(entry(name), data)
    os.replace(temporary, out_path)


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    out_path, exe_path, note_path = argv
    os.makedirs(os.path.dirname(os.path.abspath(out_path)), exist_ok=True)
    write_zip(out_path, exe_path, note_path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
