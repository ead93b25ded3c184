#!/usr/bin/env python3
"""PNG encode of a 1920x1080 desktop capture: ours (WIC, inside png_timing.exe
under the Wine rig) against ImageMagick's default PNG writer on the same
pixels, times and sizes side by side in one run.

    png_run.py --exe png_timing.exe --rig DIR --out DIR [--rounds N]

The desktop is made here with ImageMagick (flat areas, a window full of text, a
photo-like part), shown full screen on the rig and captured by the program's
own screen capture; both encoders then get that capture.
"""

import argparse
import json
import os
import statistics
import struct
import subprocess
import sys
import time

from run import WINE_EXEC, RunError, rig, rig_size, verdict

SIZE = (1920, 1080)
FONT_LATIN = "DejaVu-Sans"
FONT_CJK = "WenQuanYi-Micro-Hei"
TEXT = ("The quick brown fox jumps over the lazy dog. 0123456789 (){}[] <=> +-*/ "
        "screenshot tool, region capture, clipboard and PNG files")
CJK_TEXT = "琥柚星截图软件工具 进行截图 保存图片 复制图片 剪贴板 官方网址"


def run(argv, **kwargs):
    result = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, **kwargs)
    if result.returncode != 0:
        raise RunError(f"{argv[0]} failed: {result.stderr.decode(errors='replace')[-500:]}")
    return result.stdout


def desktop_rgb(path):
    """A desktop as raw RGB: wallpaper, icons, a task bar, a text window and a
    photo-like picture window."""
    width, height = SIZE
    draw = ["-fill", "#2b5797", "-draw", f"rectangle 0,0 {width},{height}"]
    draw += ["-fill", "#d4d0c8", "-draw", f"rectangle 0,{height - 40} {width},{height}"]
    for i in range(8):  # desktop icons
        y = 30 + i * 95
        draw += ["-fill", ["#f2c14e", "#e15554", "#3bb273", "#7768ae"][i % 4],
                 "-draw", f"roundrectangle 30,{y} 78,{y + 48} 6,6",
                 "-fill", "white", "-font", FONT_LATIN, "-pointsize", "12",
                 "-annotate", f"+22+{y + 66}", f"File {i + 1}.txt"]
    draw += ["-fill", "white", "-draw", "rectangle 140,60 1140,900",
             "-fill", "#0a246a", "-draw", "rectangle 140,60 1140,88",
             "-fill", "white", "-font", FONT_LATIN, "-pointsize", "15",
             "-annotate", "+150+80", "notes.txt - Editor"]
    for line in range(38):
        y = 110 + line * 20
        font, text = (FONT_CJK, CJK_TEXT) if line % 5 == 2 else (FONT_LATIN, TEXT)
        draw += ["-fill", "#202020", "-font", font, "-pointsize", "14",
                 "-annotate", f"+152+{y}", f"{line + 1:3d}  {text[line % 7:]}"]
    photo = ["(", "-size", "700x520", "-seed", "7", "plasma:#7fb2e5-#2d6e2d",
             "-blur", "0x1.2", "-modulate", "100,130", ")",
             "-geometry", "+1180+140", "-composite"]
    frame = ["-fill", "#0a246a", "-draw", "rectangle 1180,112 1880,140",
             "-fill", "white", "-font", FONT_LATIN, "-pointsize", "15",
             "-annotate", "+1190+132", "holiday.jpg - Photos"]
    run(["convert", "-size", f"{width}x{height}", "xc:#2b5797", *draw, *photo, *frame,
         "-depth", "8", f"rgb:{path}"], timeout=120)


def write_bmp(rgb_path, bmp_path):
    """The raw RGB as a bottom-up 24-bit BMP, laid out as the program's own."""
    width, height = SIZE
    with open(rgb_path, "rb") as f:
        rgb = f.read()
    stride = ((24 * width + 31) // 32) * 4
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray(rgb[y * width * 3:(y + 1) * width * 3])
        row[0::3], row[2::3] = row[2::3], row[0::3]
        rows.append(bytes(row) + bytes(stride - 3 * width))
    header = struct.pack("<2sIHHI", b"BM", 54 + stride * height, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, stride * height, 0, 0, 0, 0)
    with open(bmp_path, "wb") as f:
        f.write(header + info + b"".join(rows))


def pixels(path):
    return run(["convert", path, "-depth", "8", "rgb:-"], timeout=60)


def timed(argv, rounds):
    samples = []
    for _ in range(rounds):
        started = time.perf_counter()
        run(argv, timeout=120)
        samples.append((time.perf_counter() - started) * 1000)
    return statistics.median(samples)


def ours(args, desktop_bmp, capture_bmp, ours_png):
    result_path = os.path.join(args.out, "png_timing.txt")
    log_path = os.path.join(args.out, "png_timing.log")
    for path in (result_path, capture_bmp, ours_png):
        if os.path.exists(path):
            os.remove(path)
    argv = [WINE_EXEC, args.rig, args.exe, desktop_bmp, capture_bmp, ours_png, result_path,
            "--rounds", str(args.rounds)]
    with open(log_path, "w") as log:  # Wine's output through a file
        code = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=log, stderr=log).returncode
    if code != 0 or not os.path.exists(result_path):
        raise RunError(f"png_timing exited {code}, see {log_path}")
    with open(result_path) as f:
        return json.loads([line for line in f if line.startswith("{")][-1])


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", required=True)
    parser.add_argument("--rig", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--rounds", type=int, default=15)
    args = parser.parse_args(argv)
    args.exe, args.rig, args.out = (os.path.abspath(p) for p in (args.exe, args.rig, args.out))
    os.makedirs(args.out, exist_ok=True)
    path = lambda name: os.path.join(args.out, name)  # noqa: E731

    rig("start", args.rig)
    original = rig_size(args.rig)
    try:
        print(rig("resize", args.rig, "--size", "x".join(map(str, SIZE))), flush=True)
        desktop_rgb(path("desktop.rgb"))
        write_bmp(path("desktop.rgb"), path("desktop.bmp"))
        mine = ours(args, path("desktop.bmp"), path("capture.bmp"), path("ours.png"))
        captured = pixels(path("capture.bmp"))
        # ImageMagick's default writer, and its reading alone, on the same BMP.
        magick_total = timed(["convert", path("capture.bmp"), path("imagemagick.png")],
                             args.rounds)
        magick_read = timed(["convert", path("capture.bmp"), "null:"], args.rounds)
        lossless = pixels(path("ours.png")) == captured
        magick_same = pixels(path("imagemagick.png")) == captured
    except RunError as error:
        print(f"png_run.py: {error}", file=sys.stderr)
        return 1
    finally:
        if original:
            rig("resize", args.rig, "--size", original)

    ours_size = os.path.getsize(path("ours.png"))
    magick_size = os.path.getsize(path("imagemagick.png"))
    magick_encode = max(magick_total - magick_read, 0.001)
    print()
    print(f"A {SIZE[0]}x{SIZE[1]} desktop (flat areas, a text window, a photo-like part) shown "
          f"on the rig and captured; medians of {args.rounds} encodes each. Ours is timed "
          "inside the process; ImageMagick's whole command (`convert capture.bmp out.png`) "
          "less the same command writing nothing (`null:`) gives its encode time.")
    print()
    print("| encoder | encode ms | file bytes | pixels equal the capture |")
    print("|---|---|---|---|")
    print(f"| ours (WIC, 24-bit) | {mine['encode_ms']:.1f} | {ours_size} | "
          f"{'yes' if lossless else 'NO'} |")
    print(f"| ImageMagick default | {magick_encode:.1f} (command {magick_total:.1f}, "
          f"reading {magick_read:.1f}) | {magick_size} | {'yes' if magick_same else 'NO'} |")
    print()
    print("| target | result |")
    print("|---|---|")
    print(f"| our file <= 1.1x ImageMagick's | {verdict(ours_size / magick_size, 1.1, 'x')}, "
          f"ratio {ours_size / magick_size:.3f} |")
    print(f"| our encode time <= ImageMagick's | "
          f"{verdict(mine['encode_ms'] / magick_encode, 1.0, 'x')}, "
          f"ratio {mine['encode_ms'] / magick_encode:.3f} |")
    print(f"| our PNG is lossless | {'met' if lossless else 'MISSED'} |")
    return 0 if lossless else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
