#!/usr/bin/env python3
"""Runs the README's "Building on Windows" commands as written, in a clean
build folder, with the MinGW toolchain file added and no makensis on PATH;
then packs the exe it built and compares the zip with the package's:

    readme_build_test.py --source DIR --readme README.md --build DIR --toolchain FILE
                         --package DIR --note NOTE --tool make_portable_zip.py
"""

import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys

README_BUILD_DIR = "build/windows"


def readme_commands(readme):
    """The commands of the fenced block under the "Building on Windows" heading."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    section = re.search(r"^## .*Building on Windows\n(.*?)(?=^## )", text, re.M | re.S)
    if not section:
        raise SystemExit("FAIL no \"Building on Windows\" section in the README")
    block = re.search(r"^```\w*\n(.*?)^```", section.group(1), re.M | re.S)
    if not block:
        raise SystemExit("FAIL no command block under \"Building on Windows\"")
    return [shlex.split(line) for line in block.group(1).splitlines() if line.strip()]


def path_without(program, shadow_root):
    """PATH with every folder that holds `program` replaced by a folder, under
    `shadow_root`, of links to all else it holds."""
    shutil.rmtree(shadow_root, ignore_errors=True)
    folders = []
    for index, folder in enumerate(os.environ.get("PATH", "").split(os.pathsep)):
        if not os.path.exists(os.path.join(folder, program)):
            folders.append(folder)
            continue
        shadow = os.path.join(shadow_root, str(index))
        os.makedirs(shadow)
        for name in os.listdir(folder):
            if name != program:
                os.symlink(os.path.join(folder, name), os.path.join(shadow, name))
        folders.append(shadow)
    return os.pathsep.join(folders)


def adapted(command, build, toolchain):
    """The README's command with its build folder replaced by `build`; the
    configure step also gets the cross-compiling toolchain file."""
    command = [build if word == README_BUILD_DIR else word for word in command]
    if command[:2] == ["cmake", "-S"]:
        command.append(f"-DCMAKE_TOOLCHAIN_FILE={toolchain}")
    return command


def main(argv):
    parser = argparse.ArgumentParser()
    for name in ("--source", "--readme", "--build", "--toolchain", "--package", "--note",
                 "--tool"):
        parser.add_argument(name, required=True)
    args = parser.parse_args(argv)
    shutil.rmtree(args.build, ignore_errors=True)
    commands = readme_commands(args.readme)
    if not any(README_BUILD_DIR in command for command in commands):
        print(f"FAIL the README's commands do not build in {README_BUILD_DIR}")
        return 1
    environment = dict(os.environ, PATH=path_without("makensis", args.build + "-path"),
                       CMAKE_BUILD_PARALLEL_LEVEL="4")  # a machine shared with other builds
    if shutil.which("makensis", path=environment["PATH"]):
        print("FAIL makensis is still on PATH")
        return 1
    output = ""
    for command in commands:
        command = adapted(command, args.build, args.toolchain)
        print("$ " + shlex.join(command), flush=True)
        run = subprocess.run(command, cwd=args.source, env=environment, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                             timeout=900)
        output += run.stdout
        if run.returncode != 0:
            print(run.stdout[-4000:])
            print(f"FAIL exit code {run.returncode}")
            return 1
    failures = 0

    def check(ok, what):
        nonlocal failures
        failures += not ok
        print(("ok   " if ok else "FAIL ") + what, flush=True)

    check("makensis not found" in output, "the configure says in one line that makensis is missing")
    listed = subprocess.run(["ctest", "--test-dir", args.build, "-N"], stdout=subprocess.PIPE,
                            text=True).stdout
    check("Total Tests: 0" in listed, "BUILD_TESTING=OFF registers no test")
    check(not os.path.exists(os.path.join(args.build, "googletest")), "GoogleTest is not built")
    exe = os.path.join(args.build, "huyouxing-screenshot.exe")
    check(os.path.isfile(exe), "the exe is built")
    if os.path.isfile(exe):
        second = os.path.join(args.build, "second.zip")
        subprocess.run([sys.executable, args.tool, second, exe, args.note], check=True)
        first = [n for n in os.listdir(args.package) if n.endswith("-win64-portable.zip")]
        with open(os.path.join(args.package, first[0]), "rb") as f, open(second, "rb") as g:
            check(f.read() == g.read(), "it packs into the same zip bytes as the package's")
    if failures == 0:
        shutil.rmtree(args.build, ignore_errors=True)
        shutil.rmtree(args.build + "-path", ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
