#!/usr/bin/env python3
"""A picture 1920 x 30,000 saved as PNG through the program's save, read back
by ImageMagick, must be the BMP saved of the same picture pixel for pixel; the
PNG's save must add at most 32 MB to what the process holds, and is timed.
The memory is read from outside: under Wine the program is a Linux process,
whose peak resident size (VmHWM) is set back to the resident size (VmRSS) by
writing 5 to its clear_refs before the save and read after it.

    tall_save.py WINE_EXEC RIG_DIR PROGRAM WORK_DIR
"""

import json
import os
import subprocess
import sys
import time

WIDTH, HEIGHT = 1920, 30000
EXTRA_LIMIT = 32 * 1024 * 1024


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


# Debian's ImageMagick policy stops at 16,384 pixels a side; this run's own
# policy, found first, lets it read the whole picture.
POLICY = """<policymap>
  <policy domain="resource" name="width" value="64KP"/>
  <policy domain="resource" name="height" value="64KP"/>
  <policy domain="resource" name="area" value="1GP"/>
  <policy domain="resource" name="memory" value="2GiB"/>
  <policy domain="resource" name="disk" value="4GiB"/>
</policymap>
"""


def magick_env(work):
    with open(os.path.join(work, "policy.xml"), "w") as f:
        f.write(POLICY)
    return dict(os.environ, MAGICK_CONFIGURE_PATH=work)


def decoded(kind, path, env):
    size = subprocess.run(["identify", "-format", "%w %h", f"{kind}:{path}"],
                          capture_output=True, text=True, timeout=120, env=env)
    if size.returncode != 0:
        sys.exit(f"ImageMagick cannot read the {kind}: {size.stderr}")
    rgb = subprocess.run(["convert", f"{kind}:{path}", "-depth", "8", "rgb:-"],
                         capture_output=True, timeout=300, env=env)
    if rgb.returncode != 0:
        sys.exit(f"ImageMagick cannot convert the {kind}")
    return tuple(map(int, size.stdout.split())), rgb.stdout


def wait_file(path, process, what):
    deadline = time.monotonic() + 300
    while not os.path.exists(path):
        if process.poll() is not None:
            sys.exit(f"the saving program ended with {process.returncode} before {what}")
        if time.monotonic() > deadline:
            process.kill()
            sys.exit(f"the saving program did not reach {what}")
        time.sleep(0.05)


def status(pid):
    with open(f"/proc/{pid}/status") as f:
        return {line.split(":")[0]: line.split(":")[1].split() for line in f}


def program_process(name):
    """The Linux process of the Windows program: of those naming it, the one
    holding the picture (the largest)."""
    found = []
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                if name.encode() not in f.read():
                    continue
            found.append((int(status(entry)["VmRSS"][0]), entry))
        except (OSError, ValueError, KeyError, IndexError):
            continue
    if not found:
        sys.exit(f"no process runs {name}")
    return max(found)[1]


def main(wine_exec, rig, program, work):
    os.makedirs(work, exist_ok=True)
    png, bmp, answer = (os.path.join(work, name) for name in ("tall.png", "tall.bmp", "tall.json"))
    steps = [answer + suffix for suffix in (".built", ".go", ".saved", ".done")]
    for path in (png, bmp, answer, *steps):
        if os.path.exists(path):
            os.remove(path)
    process = subprocess.Popen([wine_exec, rig, program, windows_path(png), windows_path(bmp),
                                windows_path(answer)])
    wait_file(answer + ".built", process, "the picture made")
    pid = program_process(os.path.basename(program))
    with open(f"/proc/{pid}/clear_refs", "w") as f:
        f.write("5")
    before = int(status(pid)["VmRSS"][0]) * 1024
    open(answer + ".go", "w").close()
    wait_file(answer + ".saved", process, "the PNG saved")
    extra = int(status(pid)["VmHWM"][0]) * 1024 - before
    open(answer + ".done", "w").close()
    code = process.wait(timeout=600)
    if code != 0:
        sys.exit(f"the saving program ended with {code}")
    with open(answer) as f:
        measured = json.load(f)
    env = magick_env(work)
    png_size, png_rgb = decoded("png", png, env)
    bmp_size, bmp_rgb = decoded("bmp", bmp, env)
    failures = []
    if png_size != (WIDTH, HEIGHT):
        failures.append(f"the PNG is {png_size}, not {WIDTH}x{HEIGHT}")
    if png_rgb != bmp_rgb:
        differing = next((i for i, (a, b) in enumerate(zip(png_rgb, bmp_rgb)) if a != b), None)
        failures.append(f"the PNG's pixels differ from the BMP's (first at byte {differing}, "
                        f"{len(png_rgb)} against {len(bmp_rgb)} bytes)")
    print(f"1920x30000 PNG: {measured['png_ms']} ms, encoder's extra memory "
          f"{extra / 1048576:.1f} MB (resident before {before / 1048576:.0f} MB), "
          f"file {os.path.getsize(png) / 1048576:.1f} MB")
    if extra > EXTRA_LIMIT:
        failures.append(f"the PNG's save added {extra} bytes, above {EXTRA_LIMIT}")
    for path in (png, bmp, *steps):
        if os.path.exists(path):
            os.remove(path)
    if failures:
        sys.exit("; ".join(failures))


if __name__ == "__main__":
    main(*sys.argv[1:5])
