#!/usr/bin/env python3
"""The documentation's pictures, taken from the real program under a rig: a
desktop drawn here with ImageMagick (a sky and a page of notes, no outside
image), each scene driven with the scenarios' own helpers and cropped to what
it shows. scripts/screenshots.sh runs it into docs/images; the group
screenshots runs the same scenes and checks each picture is still made.

    screenshot_scenes.py --exe EXE --probe PROBE --rig RIG_DIR --out DIR [--only NAME ...]
"""

import argparse
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, HERE)
from harness import Harness, Rect, check, wait_for  # noqa: E402
from notepad_page import Notepad  # noqa: E402
from scenarios_capture import blended, capture  # noqa: E402
from scenarios_editor import open_editor  # noqa: E402
from scenarios_long_capture import (FRAME_CLASS, bar_button, session_over_notes, wait_bar,  # noqa: E402
                                    wheel_notches_stitched)
from scenarios_marks import type_seen  # noqa: E402
from scenarios_pins import pin_with_keys  # noqa: E402
from scenarios_text import StandIn, wait_text_window  # noqa: E402

FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
MARGIN = 16
# The page of notes on the desktop, and the part of it the scenes capture
# (the editor's helpers capture this very region).
NOTES = Rect(80, 56, 620, 440)
CAPTURED = ((100, 80), (500, 380))
OVERLAY_SELECTION = ((330, 120), (880, 560))
NOTE_LINES = [  # (top, size, colour, text) on the desktop
    (92, 26, "#1f2d3d", "项目周报 · Weekly report"),
    (148, 17, "#2f3b48", "本周完成：长截图拼接、提取文字"),
    (178, 17, "#2f3b48", "Done: long capture, text extraction"),
    (208, 17, "#2f3b48", "下周计划：钉图缩放与不透明度"),
    (238, 17, "#2f3b48", "联系电话：138 0000 0000"),
]
BARS = [("#e53935", 40), ("#fb8c00", 68), ("#43a047", 54), ("#1e88e5", 84), ("#8e24aa", 32)]
BARS_BOTTOM = 368
# What the test stand-in recognizer answers for the captured notes, in the
# doubled picture's pixels; the words of a Chinese line one character each.
STAND_IN_ANSWER = "answer\n" + "".join(
    f"line {2 * (top - CAPTURED[0][1])} {2 * size + 8} {' '.join(words)}\n"
    for top, size, _, words in [
        (92, 26, "", ["项", "目", "周", "报", "·", "Weekly", "report"]),
        (148, 17, "", list("本周完成：长截图拼接、提取文字")),
        (178, 17, "", ["Done:", "long", "capture,", "text", "extraction"]),
        (208, 17, "", list("下周计划：钉图缩放与不透明度")),
    ])


# ---- the desktop -----------------------------------------------------------------
def wallpaper_path(h):
    return os.path.join(h.env["WINEPREFIX"], "drive_c", "pattern.bmp")


def draw_desktop(h):
    """The wallpaper the rig's desktop shows, drawn over its test pattern; the
    desktop reads it when the first program of the prefix starts."""
    width, height = h.screen_size()
    path = wallpaper_path(h)
    draw = ["-fill", "#fdf6e3", "-draw", "circle 1050,150 1050,205",
            "-fill", "#7fa7c4", "-draw", f"ellipse 980,{height + 40} 520,230 180,360",
            "-fill", "#5d8aa8", "-draw", f"ellipse 1230,{height + 60} 420,260 180,360",
            "-fill", "#00000030", "-draw", f"roundrectangle {NOTES.left + 6},{NOTES.top + 8} "
                                            f"{NOTES.right + 6},{NOTES.bottom + 8} 10,10",
            "-fill", "#fbfbf8", "-draw", f"roundrectangle {NOTES.left},{NOTES.top} "
                                          f"{NOTES.right},{NOTES.bottom} 10,10",
            "-font", FONT]
    for top, size, colour, text in NOTE_LINES:
        draw += ["-fill", colour, "-pointsize", str(size), "-annotate", f"+112+{top + size}", text]
    for i, (colour, bar) in enumerate(BARS):
        left = 130 + 70 * i
        draw += ["-fill", colour, "-draw", f"rectangle {left},{BARS_BOTTOM - bar} {left + 44},{BARS_BOTTOM}"]
    made = subprocess.run(["convert", "-size", f"{width}x{height}", "gradient:#9cc3e0-#dfe9f1", *draw,
                           "-type", "TrueColor", f"BMP3:{path}"], capture_output=True, timeout=60)
    check(made.returncode == 0, f"ImageMagick could not draw the desktop: {made.stderr}")


def desktop_pixel(h, x, y):
    """The drawn wallpaper's colour at (x, y), read from its file."""
    path = wallpaper_path(h)
    read = subprocess.run(["convert", f"{path}[1x1+{x}+{y}]", "-depth", "8", "rgb:-"],
                          capture_output=True, timeout=60)
    check(read.returncode == 0 and len(read.stdout) == 3, f"could not read {path}: {read.stderr}")
    return tuple(read.stdout)


class SceneHarness(Harness):
    def screen_size(self):
        """The desktop's size as the rig set it, known before any program runs."""
        with open(os.path.join(self.rig_dir, "config.json")) as f:
            width, height = json.load(f)["size"].split("x")
        return int(width), int(height)


# ---- taking a picture --------------------------------------------------------------
def around(h, rects):
    """The rectangles' union with a margin, cut at the screen."""
    width, height = h.screen_size()
    return Rect(max(min(r.left for r in rects) - MARGIN, 0), max(min(r.top for r in rects) - MARGIN, 0),
                min(max(r.right for r in rects) + MARGIN, width),
                min(max(r.bottom for r in rects) + MARGIN, height))


def write_png(h, rect, path):
    image = h.settled_grab(rect)
    source = path + ".ppm"
    image.save_ppm(source)
    try:
        made = subprocess.run(["convert", source, "-strip", "-define", "png:compression-level=9",
                               "-define", "png:exclude-chunks=date,time", path],
                              capture_output=True, timeout=60)
    finally:
        os.remove(source)
    check(made.returncode == 0, f"ImageMagick could not write {path}: {made.stderr}")
    return path


def program_window(h, title):
    return wait_for(lambda: next((w for w in h.program_windows() if w["title"] == title), None),
                    f"the window {title!r}")


# ---- the scenes --------------------------------------------------------------------
def overlay(h, out):
    """The overlay mid-drag: the selection lifted, the crosshair on the pointer.
    The selection spans part of the notes and the sky, so that the lift shows
    against the dimmed rest of both."""
    window = h.start()
    h.open_overlay(window)
    (x0, y0), (x1, y1) = OVERLAY_SELECTION
    h.move(x0, y0)
    h.press()
    h.move_through([(x0 + (x1 - x0) * i // 8, y0 + (y1 - y0) * i // 8) for i in range(1, 9)])
    try:
        # The selection has reached the pointer once it shows lifted just
        # inside its corner.
        inside = (x1 - 20, y1 - 20)
        lifted = blended(255, desktop_pixel(h, *inside))
        wait_for(lambda: h.grab(*inside, 1, 1).pixel(0, 0) == lifted,
                 "the selection to reach the pointer")
        return write_png(h, Rect(0, 0, *h.screen_size()), os.path.join(out, "overlay.png"))
    finally:
        h.key("Escape")
        h.release()
        h.wait_main_window()


def main_window(h, out):
    window = capture(h, h.start(), *CAPTURED)
    return write_png(h, around(h, [window.rect]), os.path.join(out, "main-window.png"))


def editor(h, out):
    """The editor with a rectangle, an arrow, a text, two step markers and a
    mosaic over the telephone number, in the picture's pixels."""
    _, edited = open_editor(h)
    for key, start, end in [("r", (4, 6), (306, 50)), ("a", (372, 150), (292, 114)),
                            ("m", (92, 156), (232, 184))]:
        h.key(key)
        edited.drag(start, end)
    h.key("n")
    for point in [(336, 28), (372, 226)]:
        h.click(*edited.screen(*point))
    h.key("t")
    h.click(*edited.screen(250, 152))
    type_seen(h, edited, "重点 OK")
    h.key("ctrl+Return")
    # The text stays chosen; a click beside the picture lets it go.
    h.key("v")
    h.click(*edited.screen(-40, 150))
    h.move(*edited.screen(395, 295))
    window = next(w for w in h.program_windows() if w.hwnd == edited.window.hwnd)
    return write_png(h, around(h, [window.rect]), os.path.join(out, "editor.png"))


def caption_of(h, window):
    return window.rect.left + 80, window.rect.top + h.metrics["frame_y"] + h.metrics["caption"] // 2


def drag_window(h, window, to, find):
    """Moves a window by its caption so that its top-left corner is at `to`."""
    grip = caption_of(h, window)
    h.drag(grip, (grip[0] + to[0] - window.rect.left, grip[1] + to[1] - window.rect.top), steps=10)
    return wait_for(lambda: (lambda w: w if (w.rect.left, w.rect.top) == to else None)(find()),
                    f"the window moved to {to}")


def pin(h, out):
    """A pin of the notes' chart, dragged over notepad's meeting notes."""
    with Notepad(h, Rect(700, 110, 1212, 510)) as page:
        window = h.start()
        window = capture(h, window, (112, 272), (470, 382))
        pinned = pin_with_keys(h, 1)[0]
        # The main window goes aside, out of the picture.
        drag_window(h, window, (40, 450),
                    lambda: next(w for w in h.program_windows() if w.hwnd == window.hwnd))
        grip = pinned.rect.center()
        h.drag(grip, (grip[0] + 510, grip[1] + 20), steps=10)
        pinned = wait_for(lambda: next((w for w in h.program_windows()
                                        if w.hwnd == pinned.hwnd and w.rect.left > 600), None),
                          "the pin dragged over the notes")
        h.move(pinned.rect.right + 30, pinned.rect.bottom + 30)
        return write_png(h, around(h, [pinned.rect, page.window().rect]), os.path.join(out, "pin.png"))


def long_capture(h, out):
    """A 长截图 session over notepad's meeting notes, three wheel notches in."""
    with Notepad(h, Rect(704, 40, 1216, 440)) as page:
        session_over_notes(h, page)
        wheel_notches_stitched(h, 3)
        bar = wait_bar(h)
        frame = [w.rect for w in h.program_windows() if w["class"] == FRAME_CLASS]
        path = write_png(h, around(h, [page.window().rect, bar.rect, *frame]),
                         os.path.join(out, "long-capture.png"))
        h.click(*bar_button(h, bar, "取消"))
        h.wait_main_window()
        return path


def text_window(h, out):
    """提取的文字 on the notes; the text is the test stand-in recognizer's, as
    Wine has none."""
    engine = StandIn(h, STAND_IN_ANSWER)
    try:
        capture(h, h.start(), *CAPTURED)
        h.key("ctrl+shift+c")
        window = wait_text_window(h)
        h.key("ctrl+End")
        return write_png(h, around(h, [window.rect]), os.path.join(out, "text-window.png"))
    finally:
        h.stop()
        engine.remove()


SCENES = [overlay, main_window, editor, pin, long_capture, text_window]


def make(h, scene, out):
    """One scene on the drawn desktop: the path of its picture in out."""
    os.makedirs(out, exist_ok=True)
    draw_desktop(h)
    return scene(h, out)


def take(scene, exe, probe, rig, out, work):
    h = SceneHarness(exe, probe, rig, os.path.join(work, scene.__name__))
    try:
        return make(h, scene, out)
    finally:
        h.stop()


def main(argv):
    os.environ["OMP_THREAD_LIMIT"] = "1"
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--rig", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--work", default=None, help="the scenes' scratch folder")
    parser.add_argument("--only", nargs="*", default=None)
    args = parser.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    work = args.work or os.path.join(args.rig, "scenes")
    for scene in SCENES:
        if args.only and scene.__name__ not in args.only:
            continue
        started = time.monotonic()
        path = take(scene, args.exe, args.probe, args.rig, args.out, work)
        print(f"{path} ({time.monotonic() - started:.1f} s)", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
