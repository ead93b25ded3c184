#!/usr/bin/env python3
"""Checks the portable zip with Info-ZIP's own tools, and that packing it
again gives the same bytes:

    zip_test.py --package DIR --exe EXE --note NOTE --tool make_portable_zip.py

- the zip holds exactly the exe (the build's bytes) and 使用说明.txt, in that order;
- the note's name reads right both ways: in code page 936 from the headers,
  whose UTF-8 flag is off (Python's zipfile told so; Windows 7's zip folder
  reads it so), and in UTF-8 from Info-ZIP's Unicode Path field (unzip reads
  that; it is also parsed here by hand);
- the note is the repository's text in UTF-8 with a BOM and CRLF line ends;
- packing again from copies with other times, another umask and the note's
  line ends changed gives the same bytes, and a changed exe does not;
- the exe carries no link time, so a second build links the same bytes;
- SHA256SUMS matches both packages (checked by sha256sum).
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

NOTE_NAME = "使用说明.txt"
UTF8_NAME_FLAG = 0x800
UNICODE_PATH_FIELD = 0x7075
BOM = b"\xef\xbb\xbf"
# Info-ZIP shows the Unicode Path field's name only in a UTF-8 locale.
UNZIP_ENV = dict(os.environ, LC_ALL="C.UTF-8")

failures = []


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message, flush=True)
    if not condition:
        failures.append(message)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def unzip(*args):
    return subprocess.run(["unzip", *args], env=UNZIP_ENV, capture_output=True, timeout=60)


def only(folder, suffix):
    found = [n for n in os.listdir(folder) if n.endswith(suffix)]
    if len(found) != 1:
        raise SystemExit(f"expected one *{suffix} in {folder}, found {found}")
    return os.path.join(folder, found[0])


def check_contents(zip_path, exe, note):
    tested = unzip("-tq", zip_path)
    check(tested.returncode == 0, f"unzip -t finds the zip sound: {tested.stdout.decode(errors='replace').strip()}")
    check(unzip("-p", zip_path, os.path.basename(exe)).stdout == read(exe),
          "the zipped exe is the build's, byte for byte")
    zipped_note = unzip("-p", zip_path, NOTE_NAME).stdout
    text = read(note).decode("utf-8").replace("\r\n", "\n")
    check(zipped_note.startswith(BOM), "the note starts with a UTF-8 byte-order mark")
    check(b"\n" not in zipped_note.replace(b"\r\n", b""), "every line of the note ends with CRLF")
    check(zipped_note[len(BOM):].decode("utf-8").replace("\r\n", "\n") == text,
          "the note is the repository's text")


def headers(data):
    """(name bytes, flags, extra field) of every entry, from the central
    directory and from each local header it points to."""
    end = data.rindex(b"PK\x05\x06")
    count, _, start = struct.unpack_from("<HII", data, end + 10)
    found = []
    for _ in range(count):
        if data[start:start + 4] != b"PK\x01\x02":
            raise SystemExit(f"no central directory entry at {start}")
        flags, = struct.unpack_from("<H", data, start + 8)
        name_length, extra_length, comment_length = struct.unpack_from("<HHH", data, start + 28)
        local, = struct.unpack_from("<I", data, start + 42)
        name = data[start + 46:start + 46 + name_length]
        extra = data[start + 46 + name_length:start + 46 + name_length + extra_length]
        found.append((name, flags, extra))
        local_flags, = struct.unpack_from("<H", data, local + 6)
        local_name_length, local_extra_length = struct.unpack_from("<HH", data, local + 26)
        local_name = data[local + 30:local + 30 + local_name_length]
        local_extra = data[local + 30 + local_name_length:
                           local + 30 + local_name_length + local_extra_length]
        found.append((local_name, local_flags, local_extra))
        start += 46 + name_length + extra_length + comment_length
    return found


def unicode_path(extra):
    """(CRC-32 of the header's name, UTF-8 name) of Info-ZIP's Unicode Path
    field version 1 in an extra field, or None."""
    at = 0
    while at + 4 <= len(extra):
        tag, size = struct.unpack_from("<HH", extra, at)
        body = extra[at + 4:at + 4 + size]
        if tag == UNICODE_PATH_FIELD and body[:1] == b"\x01":
            return struct.unpack_from("<I", body, 1)[0], body[5:].decode("utf-8")
        at += 4 + size
    return None


def check_names(zip_path, exe):
    expected = [os.path.basename(exe), NOTE_NAME]
    try:
        with zipfile.ZipFile(zip_path, metadata_encoding="cp936") as archive:
            names = archive.namelist()
    except UnicodeDecodeError as e:
        names = f"names that are not code page 936 ({e})"
    check(names == expected, f"read in code page 936, the zip holds {names}")
    note_headers = [(name, flags, extra) for name, flags, extra in headers(read(zip_path))
                    if name == NOTE_NAME.encode("cp936")]
    check(len(note_headers) == 2, "both headers of the note name it in code page 936")
    for name, flags, extra in note_headers:
        check(not flags & UTF8_NAME_FLAG, f"the note's header has the UTF-8 flag off ({flags:#06x})")
        field = unicode_path(extra)
        check(field == (zlib.crc32(name), NOTE_NAME),
              f"the note's header has a Unicode Path field with the header name's CRC-32 "
              f"{zlib.crc32(name):#010x} and the UTF-8 name: {field}")
    listed = unzip("-Z1", zip_path).stdout.decode("utf-8", "replace").splitlines()
    check(listed == expected, f"unzip lists {listed}")


def pack(tool, out, exe, note):
    subprocess.run([sys.executable, tool, out, exe, note], check=True, timeout=60)
    return read(out)


def check_reproducible(zip_path, tool, exe, note):
    built = read(zip_path)
    with tempfile.TemporaryDirectory() as scratch:
        # Copies made at another time, with other modes and the note's line
        # ends turned to LF without a BOM, packed from another folder.
        exe_copy = os.path.join(scratch, os.path.basename(exe))
        note_copy = os.path.join(scratch, "note.txt")
        shutil.copyfile(exe, exe_copy)
        with open(note_copy, "wb") as f:
            f.write(read(note).removeprefix(BOM).replace(b"\r\n", b"\n"))
        os.utime(exe_copy, (1_000_000_000, 1_000_000_000))
        os.chmod(exe_copy, 0o700)
        old_umask = os.umask(0o077)
        try:
            again = pack(tool, os.path.join(scratch, "again.zip"), exe_copy, note_copy)
        finally:
            os.umask(old_umask)
        check(again == built, "packing again from other copies gives the same zip bytes")

        with open(note_copy, "wb") as f:
            f.write(BOM + read(note).removeprefix(BOM).replace(b"\r\n", b"\n").replace(b"\n", b"\r\n"))
        check(pack(tool, os.path.join(scratch, "crlf.zip"), exe_copy, note_copy) == built,
              "a note already in CRLF with a BOM packs to the same bytes")

        with open(exe_copy, "ab") as f:
            f.write(b"\0")
        check(pack(tool, os.path.join(scratch, "changed.zip"), exe_copy, note_copy) != built,
              "a changed exe gives a different zip")


def pe_link_time(path):
    data = read(path)
    header = struct.unpack_from("<I", data, 0x3C)[0]
    check(data[header:header + 4] == b"PE\0\0", f"{os.path.basename(path)} is a PE file")
    return struct.unpack_from("<I", data, header + 8)[0]


def check_checksums(folder):
    result = subprocess.run(["sha256sum", "--check", "--strict", "SHA256SUMS"], cwd=folder,
                            capture_output=True, timeout=60)
    lines = result.stdout.decode().splitlines()
    check(result.returncode == 0 and len(lines) == 2, f"sha256sum --check SHA256SUMS: {lines}")


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--package", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--note", required=True)
    parser.add_argument("--tool", required=True)
    args = parser.parse_args(argv)
    zip_path = only(args.package, "-win64-portable.zip")
    check_names(zip_path, args.exe)
    check_contents(zip_path, args.exe, args.note)
    check_reproducible(zip_path, args.tool, args.exe, args.note)
    check(pe_link_time(args.exe) == 0, "the exe's PE header carries no link time")
    check_checksums(args.package)
    print(f"zip_test: {len(failures)} failed", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
