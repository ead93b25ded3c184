"""提取文字 against the stand-in recognizer, registered in the rig's prefix as
Windows registers its own runtime classes: the pixels it was given (the
capture enlarged twice, bilinearly), the text window's lines for Chinese,
English and mixed text, 复制全部 and 合并为一行 read back by xclip, and,
with no recognizer (Wine's own state), the message and the program alive."""

import os
import shutil
import struct
import subprocess

from harness import DIALOG_CLASS, Rect, check, pattern, wait_for, windows_path
from scenarios_capture import capture, selected_region
from scenarios_clipboard import xclip
from scenarios_editor import REGION, Picture, open_editor, plain
from scenarios_keys import wine_reg
from scenarios_pictures import check_main_picture_is, open_through_dialog
from scenarios_pins import open_pin_menu, pin_with_keys

TEXT_TITLE = "提取的文字 - 琥柚星截图软件工具V1.0"
NO_RECOGNIZER = "此 Windows 没有文字识别（需要 Windows 10 或更高版本）"
NO_TEXT = "图片中没有找到文字。"
CLASS_KEY = r"HKLM\Software\Microsoft\WindowsRuntime\ActivatableClassId"
CLASSES = ("Windows.Media.Ocr.OcrEngine", "Windows.Graphics.Imaging.SoftwareBitmap",
           "Windows.Globalization.Language")
# Larger than the 64 pixels under which a picture is padded.
START, END = (200, 150), (300, 230)

# The engine's words, and the lines a person would have typed.
ANSWER = """answer
line 0 20 截 图 软 件
line 24 20 Hello world
line 48 20 Windows 10 或 更高
"""
LINES = ["截图软件", "Hello world", "Windows 10或更高"]
ONE_LINE = "截图软件Hello world Windows 10或更高"


class StandIn:
    """The stand-in engine beside the work folder, registered for the three
    classes, doing what its script says; its log and the pixels it was given
    kept in its folder."""

    def __init__(self, h, orders):
        self.h = h
        self.folder = os.path.join(h.work, "engine")
        os.makedirs(self.folder, exist_ok=True)
        dll = os.path.join(self.folder, "ocr_stand_in.dll")
        shutil.copy(os.path.join(os.path.dirname(h.probe_exe), "ocr_stand_in.dll"), dll)
        script = os.path.join(self.folder, "script.txt")
        with open(script, "w", encoding="utf-8") as f:
            f.write(f"log {windows_path(os.path.join(self.folder, 'log.txt'))}\n"
                    f"record {windows_path(self.folder)}\n{orders}")
        for name in CLASSES:
            code, printed = wine_reg(h, "add", rf"{CLASS_KEY}\{name}", "/v", "DllPath", "/t",
                                     "REG_SZ", "/d", windows_path(dll), "/f")
            check(code == 0, f"reg add {name}: {code} {printed!r}")
        h.env["HUYOUXING_OCR_SCRIPT"] = windows_path(script)

    def remove(self):
        for name in CLASSES:
            wine_reg(self.h, "delete", rf"{CLASS_KEY}\{name}", "/f")
        self.h.env.pop("HUYOUXING_OCR_SCRIPT", None)

    def received(self, n=0):
        """(width, height, BGRA bytes) of the n-th bitmap recognized."""
        path = os.path.join(self.folder, f"received-{n}.bgra")
        wait_for(lambda: os.path.exists(path) and os.path.getsize(path) >= 8,
                 f"the engine's record {path}")
        with open(path, "rb") as f:
            data = f.read()
        width, height = struct.unpack("<ii", data[:8])
        return width, height, data[8:]


def doubled(source, width, height):
    """The picture `source(x, y)` (rgb) enlarged twice, bilinearly, pixel
    centres on pixel centres and edges clamped, as the recognition documents."""
    def taps(count, length):
        out = []
        for i in range(count):
            at = min(max((i + 0.5) / 2 - 0.5, 0.0), length - 1)
            low = int(at)
            high = min(low + 1, length - 1)
            out.append((low, high, at - low))
        return out

    across, down = taps(2 * width, width), taps(2 * height, height)
    rows = [[source(x, y) for x in range(width)] for y in range(height)]
    result = []
    for y0, y1, fy in down:
        for x0, x1, fx in across:
            result.append(tuple(
                (rows[y0][x0][c] * (1 - fx) + rows[y0][x1][c] * fx) * (1 - fy) +
                (rows[y1][x0][c] * (1 - fx) + rows[y1][x1][c] * fx) * fy for c in range(3)))
    return result


def check_received_doubled(engine, source, width, height, what):
    got_width, got_height, bgra = engine.received()
    check((got_width, got_height) == (2 * width, 2 * height),
          f"{what}: the engine got {got_width}x{got_height}, not {2 * width}x{2 * height}")
    expected = doubled(source, width, height)
    wrong = []
    for i, colour in enumerate(expected):
        b, g, r, a = bgra[4 * i:4 * i + 4]
        if a != 255 or any(abs(seen - want) > 1 for seen, want in zip((r, g, b), colour)):
            wrong.append((divmod(i, 2 * width)[::-1], (r, g, b, a), tuple(round(c) for c in colour)))
    check(not wrong, f"{what}: {len(wrong)} pixels differ, first ((x, y), seen, expected) {wrong[:3]}")


def text_windows(h):
    return [w for w in h.program_windows() if w["title"] == TEXT_TITLE]


def wait_text_window(h, count=1):
    return wait_for(lambda: (lambda found: found if len(found) == count else None)(text_windows(h)),
                    f"{count} text window(s)")[-1]


def box_text(h, window):
    """The edit control's text, fresh from the probe."""
    current = next(w for w in h.program_windows() if w.hwnd == window.hwnd)
    edit = next(c for c in current["children"] if c["class"].lower() == "edit")
    return edit["title"]


def clipboard_text(h):
    result = xclip(h, "-t", "UTF8_STRING", "-o")
    return result.stdout.decode(errors="replace").replace("\r\n", "\n") if result.returncode == 0 else None


def wait_clipboard_text(h, text, what):
    wait_for(lambda: clipboard_text(h) == text, f"{what}: {text!r} on the clipboard "
             f"(now {clipboard_text(h)!r})", timeout=30)


def the_main_windows_capture_goes_in_doubled_and_its_lines_come_out(h):
    engine = StandIn(h, ANSWER)
    try:
        window = capture(h, h.start(), START, END)
        region = selected_region(START, END, h.screen)
        xclip_owner_text = clipboard_text(h)
        h.key("ctrl+shift+c")
        text = wait_text_window(h)
        check_received_doubled(engine, lambda x, y: pattern.pixel(region.left + x, region.top + y),
                               region.width, region.height, "the main window's picture")
        check(box_text(h, text).split("\r\n") == LINES, f"the text window shows {box_text(h, text)!r}")
        check(clipboard_text(h) == xclip_owner_text, "the recognized text went to the clipboard unasked")
        # Opened on the main window's display, its text all selected: a key replaces it all.
        check(text["foreground"], "the text window is not in front")
        h.type_text("x")
        wait_for(lambda: box_text(h, text) == "x", "the typed x to replace the selected text")
        h.key("ctrl+z")
        wait_for(lambda: box_text(h, text).split("\r\n") == LINES, "the undo to bring the lines back")
        # Ctrl+C with nothing selected copies it all.
        h.key("ctrl+End")
        h.key("ctrl+c")
        wait_clipboard_text(h, "\n".join(LINES), "Ctrl+C with nothing selected")
        # With a selection, only it.
        h.key("ctrl+Home")
        h.key("shift+End")
        h.key("ctrl+c")
        wait_clipboard_text(h, LINES[0], "Ctrl+C with the first line selected")
        # Ctrl+A, then the buttons.
        h.key("ctrl+a")
        h.key("Delete")
        wait_for(lambda: box_text(h, text) == "", "Ctrl+A and Delete to empty the box")
        h.key("ctrl+z")
        wait_for(lambda: box_text(h, text).split("\r\n") == LINES, "the undo after Ctrl+A")
        buttons = h.tools_of(next(c for c in text["children"] if c["class"] == "HuyouxingToolbar"))
        h.click(*buttons["复制全部文字"].center())
        wait_clipboard_text(h, "\n".join(LINES), "复制全部")
        h.click(*buttons["把各行合并为一行"].center())
        wait_for(lambda: box_text(h, text) == ONE_LINE, f"合并为一行 (the box shows {box_text(h, text)!r})")
        h.click(*buttons["复制全部文字"].center())
        wait_clipboard_text(h, ONE_LINE, "复制全部 after 合并为一行")
        # Another opens beside it; Esc closes the one in front only. The text
        # window, centred over the main window, is moved off it first.
        h.windows()
        caption = (text.rect.left + 60, text.rect.top + h.metrics["frame_y"] + h.metrics["caption"] // 2)
        h.drag(caption, (caption[0] + 470, caption[1]))
        wait_for(lambda: Rect.of(window["rect"]).intersect(text_windows(h)[0].rect).width <= 0,
                 "the text window moved off the main window")
        h.click(*Rect.of(window["rect"]).center())
        h.key("ctrl+shift+c")
        wait_text_window(h, 2)
        h.key("Escape")
        wait_text_window(h, 1)
        check(h.running(), "the program ended")
    finally:
        h.stop()
        engine.remove()


def a_pins_picture_goes_in_doubled(h):
    engine = StandIn(h, ANSWER)
    try:
        capture(h, h.start(), START, END)
        region = selected_region(START, END, h.screen)
        pin = pin_with_keys(h, 1)[0]
        items = open_pin_menu(h, pin)
        h.click(*Rect.of(items["提取文字"]["rect"]).center())
        text = wait_text_window(h)
        check_received_doubled(engine, lambda x, y: pattern.pixel(region.left + x, region.top + y),
                               region.width, region.height, "the pin's picture")
        check(box_text(h, text).split("\r\n") == LINES, f"the text window shows {box_text(h, text)!r}")
    finally:
        h.stop()
        engine.remove()


def the_editor_gives_its_marked_up_picture_a_mosaic_hiding_a_word(h):
    engine = StandIn(h, ANSWER)
    try:
        _, editor = open_editor(h)
        h.key("m")
        editor.drag((40, 40), (161, 131))
        saved = os.path.join(h.work, "marked.png")
        editor.save(saved)
        picture = Picture(h, saved)
        check(picture.at(60, 60) != plain(60, 60), "the mosaic did not change the picture")
        h.click(*editor.button("提取文字 (Ctrl+Shift+C)"))
        text = wait_text_window(h)
        check_received_doubled(engine, picture.at, REGION.width, REGION.height,
                               "the editor's picture with its mosaic")
        check(box_text(h, text).split("\r\n") == LINES, f"the text window shows {box_text(h, text)!r}")
    finally:
        h.stop()
        engine.remove()


def a_slow_answer_greys_the_command_and_a_closed_window_never_gets_it(h):
    engine = StandIn(h, "delay 3000\n" + ANSWER)
    try:
        window = capture(h, h.start(), START, END)
        h.key("ctrl+shift+c")
        wait_for(lambda: os.path.exists(os.path.join(engine.folder, "received-0.bgra")),
                 "the recognition to start")
        box = next(c for c in window["children"] if c["class"] == "HuyouxingPictureBox")
        h.click(*Rect.of(box["rect"]).center(), button=3)
        popup = h.wait_popup()
        items = {i["text"]: i for i in wait_for(
            lambda: [i for i in h.menu_of(popup) if "rect" in i and i["text"]], "the picture's menu")}
        check(items["提取文字"]["state"] & 0x3, f"提取文字 is not greyed while it runs: {items['提取文字']}")
        h.key("Escape")
        wait_for(lambda: not h.popups(), "the menu to close")
        # Closing the main window ends the program before the answer comes.
        h.key("Escape")
        code = h.wait_exit(timeout=15)
        check(code == 0, f"the program ended with {code}")
    finally:
        h.stop()
        engine.remove()


def a_tall_picture_goes_in_bands_and_each_line_comes_out_once(h):
    """A page of 30 bars, 12 rows each, 40 apart, each bar's red its number:
    with a limit of 400 pixels it goes in as bands, which overlap, and the
    stand-in reads every bar it sees (a bar a band cuts as well)."""
    width, height = 100, 1200
    path = os.path.join(h.work, "bars.png")
    draw = []
    for bar in range(30):
        top = 7 + 40 * bar
        draw += ["-fill", f"rgb({bar},0,0)", "-draw", f"rectangle 5,{top} 94,{top + 11}"]
    made = subprocess.run(["convert", "-size", f"{width}x{height}", "xc:white", *draw, path],
                          capture_output=True, timeout=60)
    check(made.returncode == 0, f"ImageMagick could not draw the bars: {made.stderr}")
    engine = StandIn(h, "max 400\nbars\n")
    try:
        h.start()
        h.wait_main_window()
        open_through_dialog(h, path)
        h.key("ctrl+shift+c")
        text = wait_text_window(h)
        lines = box_text(h, text).split("\r\n")
        check(lines == [f"bar {bar}" for bar in range(30)], f"the text window shows {lines}")
        with open(os.path.join(engine.folder, "log.txt"), encoding="utf-8") as f:
            bands = [line.strip() for line in f if line.startswith("recognize ")]
        check(len(bands) > 3 and set(bands) == {"recognize 200x400"},
              f"the bands the engine was given: {bands}")
    finally:
        h.stop()
        engine.remove()


def message_of(h, window, what):
    """The texts of the message box `window` owns."""
    dialog = wait_for(lambda: [w for w in h.program_windows()
                               if w["class"] == DIALOG_CLASS and w["owner"] == window.hwnd], what)[0]
    return [c["title"] for c in dialog["children"]]


def nothing_found_says_so_instead_of_an_empty_window(h):
    engine = StandIn(h, "answer\n")
    try:
        window = capture(h, h.start(), START, END)
        h.key("ctrl+shift+c")
        texts = message_of(h, window, "the message that no text was found")
        check(NO_TEXT in texts, f"the message says {texts}")
        check(not text_windows(h), "an empty text window opened")
    finally:
        h.stop()
        engine.remove()


def without_a_recognizer_the_message_shows_and_the_program_lives(h):
    window = capture(h, h.start(), START, END)
    h.key("ctrl+shift+c")
    texts = message_of(h, window, "the message that there is no recognizer")
    check(NO_RECOGNIZER in texts, f"the message says {texts}")
    h.key("Return")
    wait_for(lambda: not [w for w in h.program_windows() if w["class"] == DIALOG_CLASS],
             "the message to close")
    check(h.running() and not text_windows(h), "the program ended or opened a text window")
    check_main_picture_is(h, selected_region(START, END, h.screen),
                          "the capture after the message")
    h.key("ctrl+e")
    wait_for(lambda: [w for w in h.program_windows() if w["title"].startswith("编辑图片")],
             "an editor, the program still answering")
    h.stop()


SCENARIOS = [
    the_main_windows_capture_goes_in_doubled_and_its_lines_come_out,
    a_pins_picture_goes_in_doubled,
    the_editor_gives_its_marked_up_picture_a_mosaic_hiding_a_word,
    a_slow_answer_greys_the_command_and_a_closed_window_never_gets_it,
    a_tall_picture_goes_in_bands_and_each_line_comes_out_once,
    nothing_found_says_so_instead_of_an_empty_window,
    without_a_recognizer_the_message_shows_and_the_program_lives,
]
