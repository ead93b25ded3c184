#!/usr/bin/env python3
"""Writes the portable zip: the exe and the usage note, in that order, every
entry with the same fixed time and attributes, so that the bytes depend only
on the two files' contents.

    make_portable_zip.py OUT.zip EXE NOTE

The note is stored as 使用说明.txt in UTF-8 with a byte-order mark and CRLF line
ends, which is what Notepad on every supported Windows shows right.

Its name is in code page 936 in the entry's header, without the UTF-8 flag:
Windows 7's zip folder ignores that flag and reads names in the system's code
page, which is 936 on a Chinese Windows. Tools that read Info-ZIP's Unicode
Path extra field (0x7075) take the UTF-8 name from there instead.
"""

import os
import struct
import sys
import zipfile
import zlib

NOTE_NAME = "使用说明.txt"
NAME_CODE_PAGE = "cp936"
UNICODE_PATH_FIELD = 0x7075
UNICODE_PATH_VERSION = 1
# Any fixed time would do; this is the release's date.
ENTRY_TIME = (2026, 12, 21, 0, 0, 0)
# Made "on Unix" with a plain file mode and the MS-DOS archive bit: Windows
# takes the low byte as attributes; Info-ZIP's unzip then leaves the header's
# name bytes as they are instead of reading them as code page 437.
CREATED_ON_UNIX = 3
ATTRIBUTES = (0o100644 << 16) | 0x20
UTF8_BOM = b"\xef\xbb\xbf"


class CodePageEntry(zipfile.ZipInfo):
    """An entry whose header name is in NAME_CODE_PAGE with the UTF-8 flag off.
    zipfile writes both headers' names through this one method."""

    __slots__ = ()

    def _encodeFilenameFlags(self):
        return self.filename.encode(NAME_CODE_PAGE), self.flag_bits & ~0x800


def unicode_path_field(header_name, name):
    """Info-ZIP's Unicode Path extra field: version, CRC-32 of the header's
    name bytes, the name in UTF-8."""
    body = struct.pack("<BI", UNICODE_PATH_VERSION, zlib.crc32(header_name)) + name.encode("utf-8")
    return struct.pack("<HH", UNICODE_PATH_FIELD, len(body)) + body


def note_bytes(path):
    with open(path, "rb") as f:
        data = f.read()
    data = data.removeprefix(UTF8_BOM).decode("utf-8")
    lines = data.replace("\r\n", "\n").split("\n")
    return UTF8_BOM + "\r\n".join(lines).encode("utf-8")


def entry(name):
    info = CodePageEntry(name, ENTRY_TIME)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = CREATED_ON_UNIX
    info.external_attr = ATTRIBUTES
    if not name.isascii():
        info.extra = unicode_path_field(name.encode(NAME_CODE_PAGE), name)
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
