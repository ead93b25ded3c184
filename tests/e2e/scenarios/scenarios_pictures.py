"""Pictures from anywhere: a PNG another X program offers on the clipboard is
pasted and pinned; another program's faulty and oversized CF_DIBV5s are told;
a PNG, a JPEG turned by its EXIF orientation and a broken
file are opened through the open dialog; a file is dropped on the main window
and on an editor by another program's OLE drag and drop."""

import os
import subprocess
import time

from harness import MAIN_TITLE, Rect, ScenarioFailure, check, pattern, wait_for, windows_path
from scenarios_clipboard import (TextOnClipboard, clipboard_bytes, clipboard_targets,
                                 holder_exe, wait_image_on_clipboard, wait_text)
from scenarios_editor import answer_message
from scenarios_main_window import picture_box_of
from scenarios_pins import EDITOR_TITLE, check_shows_region, picture_area, pins, wait_pins
from scenarios_save import decoded_rgb, dialogs_owned_by, enter_name

REGION = Rect(100, 80, 340, 260)
WINDOW_CLASS = "HuyouxingWindow"


def main_window(h):
    """The main window, not a message box of the same title."""
    return next((w for w in h.program_windows()
                 if w["title"] == MAIN_TITLE and w["class"] == WINDOW_CLASS), None)
MFS_GRAYED = 0x3


def png_of_region(h, region, name):
    """The desktop pattern of `region` as a PNG file written by ImageMagick."""
    path = os.path.join(h.work, name)
    rgb = pattern.rgb_rows(region.left, region.top, region.width, region.height)
    made = subprocess.run(["convert", "-size", f"{region.width}x{region.height}", "-depth", "8",
                           "rgb:-", path], input=rgb, capture_output=True, timeout=30)
    check(made.returncode == 0, f"ImageMagick could not write {name}: {made.stderr}")
    return path


class PngOnClipboard:
    """xclip offering a file as `target` (image/png by default), as an X
    program copying a picture or a file does."""

    def __init__(self, h, path, target="image/png"):
        self.process = subprocess.Popen(
            ["xclip", "-selection", "clipboard", "-quiet", "-t", target, "-i", path],
            env=h.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        wait_for(lambda: target in clipboard_targets(h), f"xclip offering {target}")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait(timeout=10)


def main_picture_rgb(h, what):
    """The main window's picture, copied with Ctrl+C and read back by xclip."""
    if not main_window(h)["foreground"]:
        h.click(*main_window(h).client.center())
    wait_for(lambda: main_window(h)["foreground"], f"the main window in front {what}")
    # A text first, so that a picture read back is the one this Ctrl+C copied.
    text = TextOnClipboard(h, "before the copy")
    try:
        wait_text(h, "before the copy")
        h.key("ctrl+c")
        wait_image_on_clipboard(h, what)
    finally:
        text.stop()
    return decoded_rgb(h, clipboard_bytes(h, "image/png"), "png")


def check_main_picture_is(h, region, what):
    width, height, rgb = main_picture_rgb(h, what)
    check((width, height) == (region.width, region.height),
          f"{what}: the picture is {width}x{height}, expected {region.width}x{region.height}")
    expected = pattern.rgb_rows(region.left, region.top, region.width, region.height)
    differing = sum(a != b for a, b in zip(rgb, expected))
    check(differing == 0, f"{what}: {differing} bytes differ from the pattern of {region}")


def picture_menu(h, window):
    box = Rect.of(picture_box_of(window)["rect"])
    h.click(box.left + 20, box.top + 20, button=3)
    popup = h.wait_popup()
    items = wait_for(lambda: [i for i in h.menu_of(popup) if "rect" in i and i["text"]],
                     "the picture's menu items")
    return {i["text"]: i for i in items}


def close_menu(h):
    h.key("Escape")
    wait_for(lambda: not h.popups(), "the menu to close")


def a_png_from_another_program_is_pasted_and_pinned(h):
    window = h.start()
    h.wait_main_window()
    path = png_of_region(h, REGION, "offered.png")
    text = TextOnClipboard(h, "no picture here")
    try:
        wait_text(h, "no picture here")
        items = picture_menu(h, main_window(h))
        check(items["粘贴图片"]["state"] & MFS_GRAYED, "粘贴图片 is not greyed with a text")
        close_menu(h)
        h.key("ctrl+v")
        message = answer_message(h, main_window(h), "the message that nothing can be pasted")
        check("没有可以粘贴的图片" in message, f"the message says {message!r}")
        h.move(600, 400)
        h.key("ctrl+alt+t")
        # Ctrl+V's message, after the hotkey's posted message, says it was handled.
        h.key("ctrl+v")
        answer_message(h, main_window(h), "the message after Ctrl+Alt+T")
        check(not pins(h), "Ctrl+Alt+T pinned something without a picture on the clipboard")
    finally:
        text.stop()
    offered = PngOnClipboard(h, path)
    try:
        items = picture_menu(h, main_window(h))
        check(not items["粘贴图片"]["state"] & MFS_GRAYED, "粘贴图片 is greyed with a PNG offered")
        h.click(*Rect.of(items["粘贴图片"]["rect"]).center())
        # Pinned at the pointer, near the right edge: moved inside the work area.
        pointer = (1200, 300)
        h.move(*pointer)
        h.key("ctrl+alt+t")
        pin = wait_pins(h, 1, "the pin of the clipboard's picture")[0]
    finally:
        offered.stop()
    area = picture_area(pin)
    expected = Rect(h.screen[0] - REGION.width, pointer[1] - REGION.height // 2,
                    h.screen[0], pointer[1] - REGION.height // 2 + REGION.height)
    check([area.left, area.top, area.right, area.bottom] ==
          [expected.left, expected.top, expected.right, expected.bottom],
          f"the clipboard's pin at {area}, expected {expected}")
    check_shows_region(h, area, REGION, "the clipboard's pin at 100 %")
    check_main_picture_is(h, REGION, "after 粘贴图片")


def paste_offered(h, path, target, region):
    """Ctrl+V while xclip offers `path` as `target`: the picture is `region`'s."""
    offered = PngOnClipboard(h, path, target)
    try:
        h.key("ctrl+v")
        check_main_picture_is(h, region, f"the pasted {target}")
    finally:
        offered.stop()


def a_bitmap_or_a_copied_file_is_pasted(h):
    """An X program's image/bmp reaches the program as a DIB, and a copied
    file (text/uri-list) as a file list; each is pasted with Ctrl+V."""
    h.start()
    h.wait_main_window()
    bmp = os.path.join(h.work, "offered.bmp")
    made = subprocess.run(["convert", png_of_region(h, REGION, "for-bmp.png"), "-type",
                           "TrueColor", f"bmp3:{bmp}"], capture_output=True, timeout=30)
    check(made.returncode == 0, f"ImageMagick could not write the BMP: {made.stderr}")
    paste_offered(h, bmp, "image/bmp", REGION)
    # Nothing usable on the clipboard: a message, and the picture stays.
    text = TextOnClipboard(h, "only a text")
    try:
        wait_text(h, "only a text")
        h.key("ctrl+v")
        answer_message(h, main_window(h), "the message that nothing can be pasted")
    finally:
        text.stop()
    check_main_picture_is(h, REGION, "the picture kept after a paste of a text")
    other = Rect(500, 300, 700, 450)
    copied = png_of_region(h, other, "copied file.png")
    uris = os.path.join(h.work, "uris")
    with open(uris, "w") as f:
        f.write("file://" + copied.replace(" ", "%20") + "\r\n")
    paste_offered(h, uris, "text/uri-list", other)


class DibV5FromAnotherProgram:
    """clipboard_holder.exe putting a CF_DIBV5 whose header says `header_size`
    on the clipboard, and staying its owner until stopped."""

    def __init__(self, h, header_size, width, height):
        ready = os.path.join(h.work, "dibv5.ready")
        if os.path.exists(ready):
            os.remove(ready)
        with open(os.path.join(h.work, "dibv5.out"), "wb") as out:
            self.process = subprocess.Popen(
                ["wine", holder_exe(h), windows_path(ready), "60000", "dibv5", str(header_size),
                 str(width), str(height)], env=h.env, stdin=subprocess.DEVNULL, stdout=out,
                stderr=out)
        wait_for(lambda: os.path.exists(ready) or self.process.poll() is not None,
                 "the helper to put its CF_DIBV5 on the clipboard", timeout=30)
        check(self.process.poll() is None, f"the helper ended with {self.process.returncode}")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait(timeout=10)


def faulty_and_oversized_dibs_from_another_program_are_told(h):
    """Another program's CF_DIBV5 whose header size passes its block, then one
    a pixel wider than the size rule allows: Ctrl+V says there is no usable
    picture, then names the size, and the program lives on."""
    h.start()
    h.wait_main_window()
    for header_size, width, height, expected in (
            (0xFFFFFFFF, 2, 2, "剪贴板里没有可以粘贴的图片。"),
            (124, 32769, 1, "图片太大：32769 × 1 像素，宽和高最多各 32768 像素。")):
        offered = DibV5FromAnotherProgram(h, header_size, width, height)
        try:
            if not main_window(h)["foreground"]:
                h.click(*main_window(h).client.center())
            wait_for(lambda: main_window(h)["foreground"], "the main window in front")
            h.key("ctrl+v")
            message = answer_message(h, main_window(h), f"Ctrl+V's message for {width}x{height}")
            check(expected in message, f"the message says {message!r}, not {expected!r}")
        finally:
            offered.stop()
    check(h.process.poll() is None, "the program ended")


def ctrl_alt_t_passes_to_a_pin_when_the_main_window_closes(h):
    """The key is the program's while any main window or pin is open: with
    the main window gone, the pin that took it over pins the clipboard."""
    h.start()
    h.wait_main_window()
    offered = PngOnClipboard(h, png_of_region(h, REGION, "kept.png"))
    try:
        h.move(300, 300)
        h.key("ctrl+alt+t")
        wait_pins(h, 1, "the first pin of the clipboard")
        h.click(*main_window(h).client.center())
        wait_for(lambda: main_window(h)["foreground"], "the main window in front")
        h.key("Escape")
        wait_for(lambda: main_window(h) is None, "the main window to close")
        h.move(900, 400)
        h.key("ctrl+alt+t")
        second = wait_pins(h, 2, "a second pin with only a pin open")
    finally:
        offered.stop()
    centres = sorted(picture_area(p).center() for p in second)
    check(centres[1] == (900, 400), f"the second pin is not centred on the pointer: {centres}")


def open_through_dialog(h, path):
    window = main_window(h)
    h.click(*window.client.center())
    wait_for(lambda: main_window(h)["foreground"], "the main window in front")
    h.key("ctrl+o")
    dialog = wait_for(lambda: dialogs_owned_by(h, window), "the open dialog")[0]
    enter_name(h, dialog, windows_path(path))
    wait_for(lambda: not [w for w in dialogs_owned_by(h, window) if w.hwnd == dialog.hwnd],
             "the open dialog to close")


def quadrants(h, width, height):
    """A JPEG-safe picture: four flat quadrants, none alike under any turn."""
    colours = ["red", "lime", "blue", "yellow"]
    path = os.path.join(h.work, "quadrants.png")
    w, hh = width // 2, height // 2
    draw = []
    for i, colour in enumerate(colours):
        x, y = (i % 2) * w, (i // 2) * hh
        draw += ["-fill", colour, "-draw", f"rectangle {x},{y} {x + w - 1},{y + hh - 1}"]
    made = subprocess.run(["convert", "-size", f"{width}x{height}", "xc:white", *draw, path],
                          capture_output=True, timeout=30)
    check(made.returncode == 0, f"ImageMagick could not draw the quadrants: {made.stderr}")
    return path


def with_orientation(path, orientation):
    """Puts an EXIF block holding only the orientation tag after the JPEG's SOI."""
    import struct
    with open(path, "rb") as f:
        data = f.read()
    check(data[:2] == b"\xff\xd8", f"{path} is no JPEG")
    tiff = b"MM\x00\x2a" + struct.pack(">I", 8) + struct.pack(">H", 1)
    tiff += struct.pack(">HHIHH", 0x0112, 3, 1, orientation, 0) + struct.pack(">I", 0)
    body = b"Exif\x00\x00" + tiff
    segment = b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body
    with open(path, "wb") as f:
        f.write(data[:2] + segment + data[2:])


def colour_at(rgb, width, x, y):
    i = 3 * (y * width + x)
    return tuple(rgb[i:i + 3])


def near(a, b):
    return all(abs(p - q) <= 40 for p, q in zip(a, b))


def pictures_open_through_the_dialog(h):
    h.start()
    h.wait_main_window()
    png = png_of_region(h, REGION, "opened.png")
    open_through_dialog(h, png)
    check_main_picture_is(h, REGION, "the PNG opened")
    # Stored 160x100 and tagged "turn 90° clockwise" (orientation 6): shown 100x160.
    stored = quadrants(h, 160, 100)
    jpeg = os.path.join(h.work, "turned.jpg")
    made = subprocess.run(["convert", stored, "-quality", "95", jpeg], capture_output=True,
                          timeout=30)
    check(made.returncode == 0, f"ImageMagick could not write the JPEG: {made.stderr}")
    with_orientation(jpeg, 6)
    tag = subprocess.run(["identify", "-format", "%[orientation]", jpeg], capture_output=True,
                         text=True, timeout=30).stdout
    check(tag == "RightTop", f"the JPEG's orientation is {tag!r}")
    open_through_dialog(h, jpeg)
    width, height, rgb = main_picture_rgb(h, "the JPEG opened")
    check((width, height) == (100, 160), f"the turned JPEG is {width}x{height}, not 100x160")
    # Turned clockwise: red (top left) goes top right, lime top right -> bottom
    # right, blue bottom left -> top left, yellow bottom right -> bottom left.
    expected = {(75, 40): (255, 0, 0), (75, 120): (0, 255, 0), (25, 40): (0, 0, 255),
                (25, 120): (255, 255, 0)}
    for (x, y), colour in expected.items():
        seen = colour_at(rgb, width, x, y)
        check(near(seen, colour), f"the turned JPEG at {x},{y} is {seen}, expected {colour}")
    broken = os.path.join(h.work, "broken.png")
    with open(broken, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + b"not really a picture" * 20)
    open_through_dialog(h, broken)
    message = answer_message(h, main_window(h), "the broken file's message")
    check("无法打开图片" in message and "broken.png" in message,
          f"the message does not name the file: {message!r}")
    check("0x" in message, f"the message gives no decoder error: {message!r}")
    print(f"    broken file: {message!r}")
    width, height, _ = main_picture_rgb(h, "after the broken file")
    check((width, height) == (100, 160), "the picture did not stay after the broken file")


def a_large_picture_opens_at_the_fitting_zoom_and_pins_at_100_percent(h):
    """An 8K picture: the editor opens on it inside the screen, and its pin is
    the picture at 100 %, centred on the main window's display."""
    h.start()
    h.wait_main_window()
    width, height = 7680, 4320
    path = os.path.join(h.work, "8k.png")
    made = subprocess.run(["convert", "-size", f"{width}x{height}", "gradient:red-blue", path],
                          capture_output=True, timeout=120)
    check(made.returncode == 0, f"ImageMagick could not write the 8K picture: {made.stderr}")
    open_through_dialog(h, path)
    h.key("ctrl+e")
    editor = wait_for(lambda: next(iter(editors(h)), None), "the editor on the 8K picture",
                      timeout=30)
    screen = Rect(0, 0, *h.screen)
    check(editor.rect.intersect(screen).width == editor.rect.width and
          editor.rect.intersect(screen).height == editor.rect.height,
          f"the editor at {editor.rect} does not fit the screen {h.screen}")
    h.key("Escape")
    wait_for(lambda: not editors(h), "the editor to close")
    wait_for(lambda: main_window(h)["foreground"], "the main window in front")
    h.key("ctrl+t")
    pin = wait_pins(h, 1, "the pin of the 8K picture", timeout=30)[0]
    area = picture_area(pin)
    left, top = (h.screen[0] - width) // 2, (h.screen[1] - height) // 2
    check((area.left, area.top, area.width, area.height) == (left, top, width, height),
          f"the 8K pin's picture at {area}, expected {width}x{height} at {left},{top}")


def drop_source_exe(h):
    return os.path.join(os.path.dirname(h.probe_exe), "drop_source.exe")


class DropSource:
    """A small window of another program that drags `path` (OLE drag and drop)
    when pressed."""

    def __init__(self, h, path):
        self.h = h
        self.log = open(os.path.join(h.work, "drop_source.out"), "wb")
        self.process = subprocess.Popen(["wine", drop_source_exe(h), windows_path(path)],
                                        env=h.env, stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=self.log)
        self.window = wait_for(lambda: next((w for w in h.windows() if w["title"] == "drop source"),
                                            None), "the drop source's window", timeout=30)

    def drag_to(self, point):
        start = self.window.client.center()
        self.h.move(*start)
        self.h.press()
        try:
            x, y = start
            for i in range(1, 13):
                self.h.move(x + (point[0] - x) * i // 12, y + (point[1] - y) * i // 12)
                time.sleep(0.05)
            # A last small step, then a rest: the drop lands where the pointer rests.
            self.h.move(point[0] + 1, point[1] + 1)
            time.sleep(0.5)
        finally:
            self.h.release()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait(timeout=10)
        self.log.close()


def editors(h):
    return [w for w in h.program_windows() if w["title"] == EDITOR_TITLE]


def files_dropped_open_in_the_main_window_and_in_a_new_editor(h):
    h.start()
    h.wait_main_window()
    path = png_of_region(h, REGION, "dropped.png")
    source = DropSource(h, path)
    try:
        client = main_window(h).client
        source.drag_to((client.right - 30, client.bottom - 30))
        check_main_picture_is(h, REGION, "the file dropped on the main window")
        h.key("ctrl+e")
        first = wait_for(lambda: next(iter(editors(h)), None), "the editor")
        other = Rect(400, 300, 560, 420)
        source_path = png_of_region(h, other, "dropped-on-editor.png")
        source.stop()
        source = DropSource(h, source_path)
        target = (first.client.right - 40, first.client.bottom - 40)
        source.drag_to(target)
        second = wait_for(lambda: next((e for e in editors(h) if e.hwnd != first.hwnd), None),
                          "a second editor on the dropped file")
    finally:
        source.stop()
    # 完成 in it gives the main window the dropped picture.
    wait_for(lambda: next(e for e in editors(h) if e.hwnd == second.hwnd)["foreground"],
             "the new editor in front")
    h.key("Return")
    wait_for(lambda: len(editors(h)) == 1, "完成 to close the new editor")
    # The first editor, in front of the main window, closes with Esc.
    wait_for(lambda: editors(h)[0]["foreground"], "the first editor in front")
    h.key("Escape")
    wait_for(lambda: not editors(h), "Esc to close the first editor")
    check_main_picture_is(h, other, "完成 in the editor of the file dropped on an editor")


SCENARIOS = [
    a_png_from_another_program_is_pasted_and_pinned,
    a_bitmap_or_a_copied_file_is_pasted,
    faulty_and_oversized_dibs_from_another_program_are_told,
    ctrl_alt_t_passes_to_a_pin_when_the_main_window_closes,
    pictures_open_through_the_dialog,
    a_large_picture_opens_at_the_fitting_zoom_and_pins_at_100_percent,
    files_dropped_open_in_the_main_window_and_in_a_new_editor,
]
