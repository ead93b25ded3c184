#!/usr/bin/env python3
"""Checks the portable zip with Info-ZIP's own tools, and that packing it
again gives the same bytes:

    zip_test.py --package DIR --exe EXE --note NOTE --tool make_portable_zip.py

- the zip holds exactly the exe (the build's bytes) and 使用说明.txt, in that order;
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

NOTE_NAME = "使用说明.txt"
BOM = b"\xef\xbb\xbf"
# Info-ZIP reads the UTF-8 name flag only in a UTF-8 locale.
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
    names = unzip("-Z1", zip_path).stdout.decode("utf-8").splitlines()
    expected = [os.path.basename(exe), NOTE_NAME]
    check(names == expected, f"the zip holds {names}, expected {expected}")
    check(unzip("-p", zip_path, os.path.basename(exe)).stdout == read(exe),
          "the zipped exe is the build's, byte for byte")
    zipped_note = unzip("-p", zip_path, NOTE_NAME).stdout
    text = read(note).decode("utf-8").replace("\r\n", "\n")
    check(zipped_note.startswith(BOM), "the note starts with a UTF-8 byte-order mark")
    check(b"\n" not in zipped_note.replace(b"\r\n", b""), "every line of the note ends with CRLF")
    check(zipped_note[len(BOM):].decode("utf-8").replace("\r\n", "\n") == text,
          "the note is the repository's text")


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
    check_contents(zip_path, args.exe, args.note)
    check_reproducible(zip_path, args.tool, args.exe, args.note)
    check(pe_link_time(args.exe) == 0, "the exe's PE header carries no link time")
    check_checksums(args.package)
    print(f"zip_test: {len(failures)} failed", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
