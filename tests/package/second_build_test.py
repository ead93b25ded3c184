#!/usr/bin/env python3
"""Builds the exe a second time in a build folder of its own, packs it and
compares the zip with the package's:

    second_build_test.py --source DIR --build DIR --toolchain FILE --package DIR
                         --note NOTE --tool make_portable_zip.py
"""

import argparse
import os
import shutil
import subprocess
import sys


def main(argv):
    parser = argparse.ArgumentParser()
    for name in ("--source", "--build", "--toolchain", "--package", "--note", "--tool"):
        parser.add_argument(name, required=True)
    args = parser.parse_args(argv)
    shutil.rmtree(args.build, ignore_errors=True)
    for command in (["cmake", "-S", args.source, "-B", args.build, "-G", "Ninja",
                     f"-DCMAKE_TOOLCHAIN_FILE={args.toolchain}", "-DCMAKE_BUILD_TYPE=Release",
                     f"-DHUYOUXING_PACKAGE_DIR={os.path.join(args.build, 'package')}"],
                    ["cmake", "--build", args.build, "--target", "huyouxing-screenshot", "-j", "4"]):
        if subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          timeout=900).returncode != 0:
            print(f"FAIL {' '.join(command)}")
            return 1
    second = os.path.join(args.build, "second.zip")
    subprocess.run([sys.executable, args.tool, second,
                    os.path.join(args.build, "huyouxing-screenshot.exe"), args.note], check=True)
    first = [n for n in os.listdir(args.package) if n.endswith("-win64-portable.zip")]
    with open(os.path.join(args.package, first[0]), "rb") as f, open(second, "rb") as g:
        same = f.read() == g.read()
    print(("ok   " if same else "FAIL ") + "a second build gives the same zip bytes", flush=True)
    if same:
        shutil.rmtree(args.build, ignore_errors=True)
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
