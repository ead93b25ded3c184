"""The editor on a capture of the test pattern, driven with real input: each
tool drawn with the pointer and saved as PNG, undo back to the plain capture's
bytes and redo (Ctrl+Y and Ctrl+Shift+Z), move, nudge and delete, the close
and exit questions and their answers, a held clipboard and failing saves, 完成
into the main window, copying, and a run at 192 dpi."""

import os
import subprocess
import time

from harness import DIALOG_CLASS, MAIN_TITLE, Rect, ScenarioFailure, check, pattern, wait_for, windows_path
from editor_tool_rows import editor_tools
from reliability_support import apply_rig_settings, rig_settings
from scenarios_capture import capture
from scenarios_clipboard import (TextOnClipboard, clipboard_bytes, clipboard_targets, holder_exe,
                                 wait_image_on_clipboard, wait_text)
from scenarios_main_window import picture_box_of
from scenarios_save import (answer, check_bmp_of_region, decoded_rgb, dialogs_owned_by, enter_name, file_bytes,
                            lock, open_save_dialog, save_as, unlock, wait_question)

EDITOR_TITLE = "编辑图片 - 琥柚星截图软件工具V1.0"
START, END = (100, 80), (500, 380)
REGION = Rect(100, 80, 500, 380)
RED = (0xE5, 0x39, 0x35)
YES, NO = 6, 7


class Picture:
    """A decoded saved picture; at(x, y) in image pixels, pattern(x, y) what
    the capture holds there."""

    def __init__(self, h, path):
        data = file_bytes(path)
        kind = "png" if data.startswith(b"\x89PNG") else "bmp"
        self.width, self.height, self.rgb = decoded_rgb(h, data, kind)
        check((self.width, self.height) == (REGION.width, REGION.height),
              f"{path}: {self.width}x{self.height}")

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])


def plain(x, y):
    return pattern.pixel(REGION.left + x, REGION.top + y)


def highlighted(x, y):
    return tuple(round(0.4 * r + 0.6 * p) for r, p in zip(RED, plain(x, y)))


def near(seen, expected, by):
    return all(abs(a - b) <= by for a, b in zip(seen, expected))


def editors(h):
    return [w for w in h.program_windows() if w["title"] == EDITOR_TITLE]


def main_window_of(h):
    return next(w for w in h.program_windows() if w["title"] == MAIN_TITLE)


def pattern_point(h, x, y):
    """The pattern's point shown at screen (x, y) at 100 %, or None while something
    else is shown there."""
    beside = h.grab(x, y, 2, 1)
    try:
        return pattern.position_of(beside.pixel(0, 0), beside.pixel(1, 0))
    except ValueError:
        return None


class Editor:
    def __init__(self, h, window):
        self.h, self.window = h, window
        self.view = next(c for c in window["children"] if c["class"] == "HuyouxingMarkView")
        self.toolbar = next(c for c in window["children"] if c["class"] == "HuyouxingToolbar")
        view = Rect.of(self.view["rect"])
        # The capture's colours name the screen point they came from.
        cx, cy = view.center()
        try:
            px, py = wait_for(lambda: pattern_point(h, cx, cy), "the pattern", timeout=2)
            self.origin = (cx - (px - REGION.left), cy - (py - REGION.top))
        except ScenarioFailure:
            # A picture that is not the pattern (a capture of another editor)
            # sits in the middle of the view, as any picture smaller than it.
            self.origin = (view.left + (view.width - REGION.width) // 2,
                           view.top + (view.height - REGION.height) // 2)

    def screen(self, x, y):
        return self.origin[0] + x, self.origin[1] + y

    def drag(self, start, end, steps=8):
        self.h.drag(self.screen(*start), self.screen(*end), steps=steps)

    def button(self, tooltip):
        """The centre on the screen of the toolbar's button with this tooltip."""
        buttons = self.h.tools_of(self.toolbar)
        check(tooltip in buttons, f"no toolbar button {tooltip!r} among {sorted(buttons)}")
        return buttons[tooltip].center()

    def save(self, path):
        self.h.key("ctrl+s")
        dialog = wait_for(lambda: [w for w in self.h.program_windows()
                                   if w["class"] == DIALOG_CLASS and w["owner"] == self.window.hwnd],
                          "the editor's save dialog")[0]
        enter_name(self.h, dialog, windows_path(path))
        wait_for(lambda: os.path.exists(path) and not self.dialogs(), f"{path} to be saved")

    def dialogs(self):
        return [w for w in self.h.program_windows()
                if w["class"] == DIALOG_CLASS and w["owner"] == self.window.hwnd]

    def question(self):
        return wait_for(lambda: self.dialogs(), "the editor's question")[0]


def capture_by_hotkey(h, start, end):
    """A capture started with Ctrl+Alt+A, which works while editors cover the
    main window's menu."""
    def overlays():
        return [w for w in h.program_windows()
                if w["title"] != MAIN_TITLE and w["rect"] == [0, 0, *h.screen]]

    h.key("ctrl+alt+a")
    wait_for(overlays, "the overlay over the screen")
    h.drag(start, end)
    wait_for(lambda: not overlays(), "the overlay to close")
    return wait_for(lambda: [w for w in h.program_windows() if w["title"] == MAIN_TITLE],
                    "the main window")[0]


def caption_point(h, editor):
    """A point of the editor's caption where it is now."""
    rect = Rect.of(wait_for(lambda: [w for w in editors(h) if w.hwnd == editor.window.hwnd],
                            "the editor")[0]["rect"])
    return rect.left + 120, rect.top + h.metrics["frame_y"] + h.metrics["caption"] // 2


def move_aside(h, editor):
    """Drags the editor down by its caption, so that the main window's menu
    bar can be clicked; the picture's place on screen follows."""
    grip = caption_point(h, editor)
    target = (grip[0], grip[1] + 320)

    def aside():
        return caption_point(h, editor)[1] >= grip[1] + 300

    # Under load the window follows the drag late, and Wine's move loop may end
    # it short of the release; as a user would, what is left is dragged again.
    for attempt in range(3):
        h.drag(caption_point(h, editor), target, steps=10)
        try:
            wait_for(aside, "the editor to be moved aside", 5 if attempt < 2 else 10)
            break
        except ScenarioFailure:
            if attempt == 2:
                raise
    moved = caption_point(h, editor)
    editor.origin = (editor.origin[0] + moved[0] - grip[0], editor.origin[1] + moved[1] - grip[1])


def open_editor(h, started=False):
    """Captures the pattern, in a new program or the running one, and opens an
    editor with Ctrl+E."""
    window = capture_by_hotkey(h, START, END) if started else capture(h, h.start(), START, END)
    before = {w.hwnd for w in editors(h)}
    h.key("ctrl+e")
    found = wait_for(lambda: [w for w in editors(h) if w.hwnd not in before], "an editor to open")[0]
    return window, Editor(h, found)


def check_pixels(picture, probes, what):
    """probes: (x, y, expected colour or a function of the picture's pixel)."""
    wrong = []
    for x, y, expected in probes:
        seen = picture.at(x, y)
        ok = expected(seen, x, y) if callable(expected) else seen == expected
        if not ok:
            wrong.append(((x, y), seen, expected if not callable(expected) else expected.__name__))
    if wrong:
        raise ScenarioFailure(f"{what}: (point, seen, expected) {wrong[:4]}")


def untouched(seen, x, y):
    return seen == plain(x, y)


def highlighter_blend(seen, x, y):
    return near(seen, highlighted(x, y), 6)


TOOLS = [  # key, drag start, drag end, probes in image pixels
    ("r", (20, 20), (120, 80), [(70, 20, RED), (70, 80, RED), (20, 50, RED), (120, 50, RED),
                                (70, 50, untouched), (70, 12, untouched), (128, 50, untouched)]),
    ("e", (150, 20), (250, 80), [(200, 20, RED), (200, 80, RED), (150, 50, RED), (250, 50, RED),
                                 (200, 50, untouched), (154, 24, untouched), (200, 13, untouched)]),
    ("l", (20, 110), (120, 150), [(20, 110, RED), (70, 130, RED), (120, 150, RED),
                                  (70, 140, untouched), (128, 153, untouched)]),
    ("a", (150, 130), (250, 130), [(160, 130, RED), (190, 130, RED), (247, 130, RED),
                                   (238, 134, RED), (238, 126, RED), (190, 136, untouched),
                                   (256, 130, untouched)]),
    ("p", (20, 200), (120, 260), [(20, 200, RED), (70, 230, RED), (120, 260, RED),
                                  (70, 240, untouched)]),
    ("h", (150, 200), (250, 260), [(200, 230, highlighter_blend), (170, 212, highlighter_blend),
                                   (200, 246, untouched)]),
]


# The tools whose marks scenarios_marks.py draws and reads back: the step
# marker and the mosaic. With TOOLS, once each, every row of EDITOR_TOOLS that
# makes marks (the test tool_lists checks it too, without Wine).
CHECKED_ELSEWHERE = ["n", "m"]


def draw_every_tool(editor):
    makes_marks = sorted(tool.key.lower() for tool in editor_tools() if tool.makes_marks)
    listed = sorted([key for key, *_ in TOOLS] + CHECKED_ELSEWHERE)
    check(listed == makes_marks, f"TOOLS and CHECKED_ELSEWHERE {listed} are not the tools that "
                                 f"make marks {makes_marks}")
    for key, start, end, _ in TOOLS:
        editor.h.key(key)
        editor.drag(start, end)


def far_from_every_mark(picture):
    return [(x, y, untouched) for y in range(285, 300, 3) for x in range(280, 400, 7)]


def each_tool_undo_and_redo(h):
    _, editor = open_editor(h)
    draw_every_tool(editor)
    marked = os.path.join(h.work, "marked.png")
    editor.save(marked)
    picture = Picture(h, marked)
    for key, _, _, probes in TOOLS:
        check_pixels(picture, probes, f"tool {key}")
    check_pixels(picture, far_from_every_mark(picture), "away from the marks")

    for _ in range(len(TOOLS) + 2):  # past the start: nothing more happens
        h.key("ctrl+z")
    undone = os.path.join(h.work, "undone.bmp")
    editor.save(undone)
    check_bmp_of_region(undone, REGION, "undone to the start")

    for i in range(len(TOOLS) + 2):  # both redo keys, and past the end
        h.key("ctrl+shift+z" if i % 2 == 0 else "ctrl+y")
    redone = os.path.join(h.work, "redone.png")
    editor.save(redone)
    check(Picture(h, redone).rgb == picture.rgb, "redo to the end gives other pixels than before")


def zigzag(left, top, right, bottom, teeth=6, steps=4):
    """Points of a zigzag across the box, `steps` moves to each tooth."""
    corners = [(left + (right - left) * i // teeth, top if i % 2 == 0 else bottom)
               for i in range(teeth + 1)]
    points = []
    for (x0, y0), (x1, y1) in zip(corners, corners[1:]):
        points += [(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
                   for i in range(1, steps + 1)]
    return corners[0], points


def stroke(editor, start, points):
    h = editor.h
    h.move(*editor.screen(*start))
    h.press()
    h.move_through([editor.screen(x, y) for x, y in points])
    h.release()


def the_view_shows_what_is_saved(h):
    """A finished pen or highlighter stroke is smoothed; the view at 100 % must
    show the smoothed stroke the save gets, pixel for pixel, and so must it for
    an arrow."""
    _, editor = open_editor(h)
    h.key("p")
    stroke(editor, *zigzag(20, 20, 180, 120))
    h.key("a")
    editor.drag((200, 40), (380, 140))
    h.key("h")
    stroke(editor, *zigzag(20, 170, 380, 280, teeth=8))
    # Nothing selected: no handles or outline over the picture.
    h.key("v")
    h.click(*editor.screen(395, 295))
    saved = os.path.join(h.work, "strokes.png")
    editor.save(saved)
    picture = Picture(h, saved)
    shown = h.grab(*editor.screen(0, 0), REGION.width, REGION.height)
    h.keep(shown, "view")
    marked = sum(picture.at(x, y) != plain(x, y)
                 for y in range(REGION.height) for x in range(REGION.width))
    check(marked > 3000, f"only {marked} pixels were marked")
    wrong = [(x, y) for y in range(REGION.height) for x in range(REGION.width)
             if shown.pixel(x, y) != picture.at(x, y)]
    check(not wrong, f"the view at 100 % differs from the saved picture in {len(wrong)} of "
                     f"{marked} marked pixels, first at {wrong[:4]}")


def move_nudge_and_delete(h):
    _, editor = open_editor(h)
    h.key("r")
    editor.drag((20, 20), (120, 80))
    h.key("v")
    editor.drag((20, 50), (50, 70))  # by the left edge: moved by 30, 20
    h.key("Right")
    h.key("shift+Right")  # 11 more to the right
    moved = os.path.join(h.work, "moved.png")
    editor.save(moved)
    check_pixels(Picture(h, moved),
                 [(61, 70, RED), (161, 70, RED), (110, 40, RED), (110, 100, RED), (20, 50, untouched),
                  (70, 20, untouched), (110, 70, untouched)], "the moved rectangle")
    h.key("Delete")
    deleted = os.path.join(h.work, "deleted.bmp")
    editor.save(deleted)
    check_bmp_of_region(deleted, REGION, "after Delete")
    h.key("ctrl+z")
    restored = os.path.join(h.work, "restored.png")
    editor.save(restored)
    check(Picture(h, restored).rgb == Picture(h, moved).rgb, "undoing Delete gives other pixels")


def question_texts(h, dialog):
    return [c["title"] for c in dialog["children"]]


def click_button(h, dialog, button_id):
    button = next(c for c in dialog["children"] if c["id"] == button_id)
    h.click(*Rect.of(button["rect"]).center())


def exit_question(h, main):
    return wait_for(lambda: [w for w in h.program_windows()
                             if w["class"] == DIALOG_CLASS and w["owner"] == main.hwnd],
                    "the exit question")[0]


def close_and_exit_questions(h):
    window, editor = open_editor(h)
    h.key("Escape")  # nothing drawn: closes at once
    wait_for(lambda: not editors(h), "the unchanged editor to close")

    _, editor = open_editor(h, started=True)
    h.key("r")
    editor.drag((20, 20), (120, 80))
    h.key("Escape")
    dialog = editor.question()
    texts = question_texts(h, dialog)
    check("放弃对图片的修改吗？" in texts and "放弃" in texts and "取消" in texts,
          f"the close question says {texts}")
    click_button(h, dialog, NO)
    wait_for(lambda: not editor.dialogs(), "the question to close")
    check(editors(h), "取消 closed the editor")

    h.click(*h.caption_button(editors(h)[0], 0))
    click_button(h, editor.question(), NO)
    wait_for(lambda: not editor.dialogs(), "the question to close")
    check(editors(h), "取消 after the close box closed the editor")

    move_aside(h, editor)
    main = main_window_of(h)
    h.choose_menu_item(main, "退出")
    dialog = exit_question(h, main)
    texts = question_texts(h, dialog)
    check("还有未保存的编辑，仍要退出吗？" in texts and "是" in texts and "否" in texts,
          f"the exit question says {texts}")
    click_button(h, dialog, NO)
    wait_for(lambda: not [w for w in h.program_windows() if w["class"] == DIALOG_CLASS],
             "the exit question to close")
    check(h.running() and editors(h), "否 ended the program or closed the editor")

    h.click(*h.caption_button(editors(h)[0], 0))
    click_button(h, editor.question(), YES)
    wait_for(lambda: not editors(h), "放弃 to close the editor")
    check(h.running(), "closing the editor ended the program while the main window is open")

    # Saved marks ask nothing at 退出.
    _, editor = open_editor(h, started=True)
    h.key("r")
    editor.drag((20, 20), (120, 80))
    editor.save(os.path.join(h.work, "kept.bmp"))
    move_aside(h, editor)
    h.choose_menu_item(main_window_of(h), "退出")
    code = h.wait_exit()
    check(code == 0, f"退出 ended the program with {code}")


def bring_to_front(h, editor):
    """Clicks the editor's caption, so that keys go to it."""
    h.click(*caption_point(h, editor))
    wait_for(lambda: [w for w in editors(h) if w.hwnd == editor.window.hwnd and w["foreground"]],
             "the editor in front")


def exit_answered_no_then_yes(h):
    """退出 with unkept marks: 否 leaves the main window and the editor with its
    marks; 是 ends the program with 0 and no window left."""
    _, editor = open_editor(h)
    h.key("r")
    editor.drag((20, 20), (120, 80))
    move_aside(h, editor)
    main = main_window_of(h)
    h.choose_menu_item(main, "退出")
    click_button(h, exit_question(h, main), NO)
    wait_for(lambda: not [w for w in h.program_windows() if w["class"] == DIALOG_CLASS],
             "the exit question to close")
    check(h.running() and main_window_of(h).hwnd == main.hwnd and len(editors(h)) == 1,
          "否 ended the program or closed one of its windows")
    bring_to_front(h, editor)
    kept = os.path.join(h.work, "after-no.png")
    editor.save(kept)
    check_pixels(Picture(h, kept), [(70, 20, RED), (120, 50, RED), (70, 50, untouched)],
                 "the rectangle after 否")

    bring_to_front(h, editor)
    h.key("l")  # changes again, neither saved nor copied, near the top: the rest is off screen
    editor.drag((150, 40), (250, 40))
    h.choose_menu_item(main, "退出")
    click_button(h, exit_question(h, main), YES)
    code = h.wait_exit()
    check(code == 0, f"是 ended the program with {code}")
    check(not h.program_windows(), "windows of the program are left after 是")


def message_text(box):
    return " ".join([box["title"]] + [c["title"] for c in box["children"]])


def answer_message(h, owner, what):
    """The text of the message box `owner` shows, then its button pressed."""
    box = wait_for(lambda: next(iter(dialogs_owned_by(h, owner)), None), what)
    text = message_text(box)
    button = next((c for c in box["children"] if c["class"] == "Button"), None)
    check(button is not None, f"{what} has no button")
    h.click(*Rect.of(button["rect"]).center())
    wait_for(lambda: not [w for w in h.program_windows() if w.hwnd == box.hwnd], f"{what} to close")
    return text


def held_clipboard_message(h, owner):
    """Ctrl+C in `owner` while another program holds the clipboard: the message."""
    ready = os.path.join(h.work, "holder.ready")
    if os.path.exists(ready):
        os.remove(ready)
    with open(os.path.join(h.work, "holder.out"), "wb") as out:
        holder = subprocess.Popen(["wine", holder_exe(h), windows_path(ready), "4000"],
                                  env=h.env, stdin=subprocess.DEVNULL, stdout=out, stderr=out)
    try:
        wait_for(lambda: os.path.exists(ready), "the helper to hold the clipboard", timeout=30)
        h.key("ctrl+c")
        return answer_message(h, owner, "the busy clipboard's message")
    finally:
        code = holder.wait(timeout=30)
        check(code == 0, f"the helper ended with {code}")


def failed_save_message(h, owner, dialog, path):
    enter_name(h, dialog, windows_path(path))
    answer(h, wait_question(h, dialog), YES)
    return answer_message(h, owner, f"the message of the failed save to {path}")


def editor_busy_clipboard_and_failing_saves(h):
    """The editor's 复制 with the clipboard held and its 保存 to a read-only
    file and into a folder that cannot be written say what the main window
    says for the same; nothing is written, the editor keeps its marks and
    saves and copies afterwards."""
    main = capture(h, h.start(), START, END)
    earlier = b"keep these bytes"
    folder = os.path.join(h.work, "locked")
    os.makedirs(folder)
    targets = [os.path.join(h.work, "read-only.BMP"), os.path.join(folder, "inside.png")]
    for path in targets:
        with open(path, "wb") as f:
            f.write(earlier)
    locked = [targets[0], folder]
    try:
        for path in locked:
            lock(path)
        said = {}
        for path in targets:
            said[path] = failed_save_message(h, main, open_save_dialog(h, main), path)
            main = h.wait_main_window()
        said["clipboard"] = held_clipboard_message(h, main)
        check("剪贴板正被 clipboard_holder.exe 占用" in said["clipboard"],
              f"the main window's message is {said['clipboard']!r}")

        wait_for(lambda: main_window_of(h)["foreground"], "the main window in front")
        h.key("ctrl+e")
        editor = Editor(h, wait_for(lambda: editors(h), "an editor to open")[0])
        h.key("r")
        editor.drag((20, 20), (120, 80))
        kept = "before the editor's copy"
        owner = TextOnClipboard(h, kept)
        try:
            wait_text(h, kept)
            busy = held_clipboard_message(h, editor.window)
            check(busy == said["clipboard"],
                  f"the editor says {busy!r}, the main window {said['clipboard']!r}")
            check("image/png" not in clipboard_targets(h), "the picture reached the held clipboard")
            check(clipboard_bytes(h, "UTF8_STRING").decode() == kept, "the clipboard's text changed")
        finally:
            owner.stop()
        for path in targets:
            check(editors(h), "the editor closed after a failure")
            h.key("ctrl+s")
            dialog = wait_for(lambda: editor.dialogs(), "the editor's save dialog")[0]
            text = failed_save_message(h, editor.window, dialog, path)
            check(text == said[path], f"the editor says {text!r}, the main window {said[path]!r}")
            check(file_bytes(path) == earlier, f"{path} changed after a failed save")
        leftovers = sorted(set(os.listdir(folder)) - {"inside.png"})
        check(not leftovers, f"files left behind: {leftovers}")
    finally:
        for path in locked:
            unlock(path)
    check(editors(h), "the editor closed after a failure")
    saved = os.path.join(h.work, "afterwards.png")
    editor.save(saved)
    picture = Picture(h, saved)
    check_pixels(picture, [(70, 20, RED), (120, 50, RED), (70, 50, untouched)], "the rectangle")
    h.key("ctrl+c")
    wait_image_on_clipboard(h, "after the editor's 复制 once the clipboard is free")
    _, _, copied = decoded_rgb(h, clipboard_bytes(h, "image/png"), "png")
    check(copied == picture.rgb, "the editor's 复制 put other pixels on the clipboard")


def done_copy_and_the_main_window(h):
    window, editor = open_editor(h)
    h.key("a")
    editor.drag((40, 150), (300, 150))
    h.key("ctrl+c")
    wait_image_on_clipboard(h, "after the editor's 复制")
    edited = os.path.join(h.work, "edited.png")
    editor.save(edited)
    expected = Picture(h, edited)
    check_pixels(expected, [(150, 150, RED), (150, 140, untouched)], "the arrow")
    width, height, copied = decoded_rgb(h, clipboard_bytes(h, "image/png"), "png")
    check(copied == expected.rgb, "the editor's 复制 put other pixels on the clipboard")

    h.key("Return")
    wait_for(lambda: not editors(h), "完成 to close the editor")
    main = main_window_of(h)
    target = os.path.join(h.work, "from-main.png")
    save_as(h, main, target)
    check(Picture(h, target).rgb == expected.rgb, "the main window saved another picture than 完成 gave")
    # xclip keeps the text until the program takes the clipboard over: ending
    # it first would leave Wine to notice the owner gone while the copy runs.
    holder = TextOnClipboard(h, "not a picture")
    try:
        wait_for(lambda: "image/png" not in clipboard_targets(h), "the text to replace the picture")
        # The key goes to the window in front; under load the main window may
        # not be back there yet after its save dialog.
        wait_for(lambda: main_window_of(h)["foreground"], "the main window in front")
        h.key("ctrl+c")
        wait_image_on_clipboard(h, "after the main window's Ctrl+C")
    finally:
        holder.stop()
    width, height, copied = decoded_rgb(h, clipboard_bytes(h, "image/png"), "png")
    check(copied == expected.rgb, "the main window's Ctrl+C copied another picture")


def opened_by_double_click_and_menu(h):
    window = capture(h, h.start(), START, END)
    box = picture_box_of(window)
    x, y = Rect.of(box["client"]).left + 30, Rect.of(box["client"]).top + 30
    h.move(x, y)
    h.xdotool("click", "--repeat", 2, "--delay", 80, 1)
    first = Editor(h, wait_for(lambda: editors(h), "a double-click to open an editor")[0])
    # 矩形's tooltip names its key.
    bx, by = first.button("矩形 (R)")
    h.move(bx, by)
    h.move(bx + 1, by + 1)
    wait_for(lambda: [w for w in h.program_windows()
                      if w["class"] == "tooltips_class32" and w["title"] == "矩形 (R)"],
             "the tooltip 矩形 (R)")
    move_aside(h, first)
    h.click(x, y, button=3)
    popup = h.wait_popup()
    items = wait_for(lambda: [i for i in h.menu_of(popup) if "rect" in i], "context menu items")
    check(items[0]["text"] == "编辑图片", f"the first item is {items[0]['text']}")
    h.click(*Rect.of(items[0]["rect"]).center())
    wait_for(lambda: len(editors(h)) == 2, "编辑图片 to open a second editor")
    # A new capture leaves the editors open.
    capture_by_hotkey(h, (200, 200), (260, 240))
    check(len(editors(h)) == 2, "a new capture closed an editor")


def squares(image):
    """For each colour of a grab, the box its pixels cover: (width, height, count)."""
    boxes = {}
    for y in range(image.height):
        for x in range(image.width):
            c = image.pixel(x, y)
            x0, y0, x1, y1, n = boxes.get(c, (x, y, x, y, 0))
            boxes[c] = (min(x0, x), min(y0, y), max(x1, x), max(y1, y), n + 1)
    return {c: (x1 - x0 + 1, y1 - y0 + 1, n) for c, (x0, y0, x1, y1, n) in boxes.items()}


def image_point_under(h, x, y):
    """The capture's pixel shown at screen point (x, y), at any zoom of 100 %
    or more: the next colour along the row is its right neighbour."""
    row = h.grab(x, y, 24, 1)
    here = row.pixel(0, 0)
    right = next((row.pixel(i, 0) for i in range(1, row.width) if row.pixel(i, 0) != here), None)
    check(right is not None, f"one colour across 24 pixels at ({x},{y})")
    px, py = pattern.position_of(here, right)
    return px - REGION.left, py - REGION.top


BLUE = (0x1E, 0x88, 0xE5)


def colours_widths_and_drags_off_the_window(h):
    _, editor = open_editor(h)
    h.click(*editor.button("更多颜色…"))
    dialog = wait_for(lambda: editor.dialogs(), "the colour dialog")[0]
    h.key("Escape")
    wait_for(lambda: not editor.dialogs(), "the colour dialog to close")
    h.key("r")
    editor.drag((20, 20), (120, 80))
    h.click(*editor.button("蓝"))  # while the rectangle is selected
    h.click(*editor.button("粗"))
    h.key("l")
    editor.drag((20, 150), (120, 150))
    # From inside the picture to beyond the window's corner.
    h.key("r")
    h.drag(editor.screen(300, 200), (h.screen[0] - 3, h.screen[1] - 3), steps=10)
    saved = os.path.join(h.work, "styled.png")
    editor.save(saved)
    check_pixels(Picture(h, saved),
                 [(70, 20, BLUE), (20, 50, BLUE), (70, 23, BLUE), (70, 26, untouched),
                  (70, 147, BLUE), (70, 153, BLUE), (70, 157, untouched),
                  (300, 250, BLUE), (350, 200, BLUE), (350, 250, untouched), (399, 299, untouched)],
                 "restyled to blue and thick, a line drawn blue and thick, a box cut at the edge")
    check(dialog["class"] == DIALOG_CLASS, f"the colour dialog is a {dialog['class']}")


def toolbar_grab(h, editor):
    """The toolbar once two grabs in a row agree: it repaints its label after
    the view, and keys sent ahead may still be arriving."""
    rect = Rect.of(editor.toolbar["rect"])
    grabs = [h.grab_rect(rect)]

    def settled():
        time.sleep(0.3)
        grabs.append(h.grab_rect(rect))
        return grabs[-1].data == grabs[-2].data

    wait_for(settled, "the toolbar to settle")
    return grabs[-1]


def check_zoom_labels(h, toolbars):
    """The toolbar names each zoom the view was seen at. The label is where
    the grabs differ; tesseract reads each grab's label."""
    grabs = list(toolbars.values())
    first = grabs[0]
    changed = [(x, y) for grab in grabs[1:] for y in range(first.height) for x in range(first.width)
               if grab.pixel(x, y) != first.pixel(x, y)]
    check(changed, "the toolbar looks the same at every zoom")
    left = max(min(x for x, _ in changed) - 3, 0)
    top = max(min(y for _, y in changed) - 3, 0)
    right = min(max(x for x, _ in changed) + 4, first.width)
    bottom = min(max(y for _, y in changed) + 4, first.height)
    for zoom, grab in toolbars.items():
        label = grab.crop(left, top, right - left, bottom - top)
        read = ["".join(t.split()) for t in h.read_text(label, (65, 70, 75), line=True,
                                                         characters="0123456789%")]
        check(zoom in read, f"the toolbar's zoom label at {zoom} reads {read}")


def zoom_and_scroll(h):
    _, editor = open_editor(h)
    pointer = editor.screen(200, 150)
    h.move(*pointer)
    for _ in range(3):
        h.key("ctrl+equal")  # 125, 150, 200 %
    wait_for(lambda: len(squares(h.grab(pointer[0], pointer[1], 20, 20))) <= 121,
             "2:1 zoom")
    toolbars = {"200%": toolbar_grab(h, editor)}
    # 800 x 600 in a view wider than that: centred across, scrolled down.
    x, y = image_point_under(h, *pointer)
    check(abs(y - 150) <= 1,
          f"the zoom keys moved the point under the pointer from (200,150) to ({x},{y})")
    blocks = squares(h.grab(pointer[0] - 10, pointer[1] - 10, 20, 20))
    check(all(w <= 2 and hgt <= 2 and n <= 4 for w, hgt, n in blocks.values()) and
          len(blocks) <= 121, f"at 200 % the pixels are not 2x2 squares: {len(blocks)} colours")

    h.xdotool("keydown", "ctrl")
    h.xdotool("click", 4)
    h.xdotool("keyup", "ctrl")
    wait_for(lambda: len(squares(h.grab(pointer[0], pointer[1], 30, 30))) <= 121, "3:1 zoom")
    toolbars["300%"] = toolbar_grab(h, editor)
    before = (x, y)
    x, y = image_point_under(h, *pointer)
    check(abs(x - before[0]) <= 1 and abs(y - before[1]) <= 1,
          f"Ctrl+wheel moved the point under the pointer from {before} to ({x},{y})")

    h.xdotool("click", 5)  # three lines of 20 pixels down: 20 image pixels at 300 %
    wait_for(lambda: image_point_under(h, *pointer)[1] > y + 10, "the wheel to scroll down")
    x2, y2 = image_point_under(h, *pointer)
    check(abs(x2 - x) <= 1 and abs(y2 - y - 20) <= 2,
          f"the wheel scrolled from ({x},{y}) to ({x2},{y2}), not 20 image pixels down")
    h.xdotool("keydown", "shift")
    h.xdotool("click", 5)
    h.xdotool("keyup", "shift")
    wait_for(lambda: image_point_under(h, *pointer)[0] > x2 + 10, "Shift+wheel to scroll right")

    for _ in range(30):  # past 800 %: stays there
        h.key("ctrl+equal")
    wait_for(lambda: any(n == 64 for _, _, n in squares(h.grab(pointer[0], pointer[1], 24, 24)).values()),
             "8x8 squares at 800 %")
    toolbars["800%"] = toolbar_grab(h, editor)
    for _ in range(30):  # past 10 %: stays there, the picture whole and small
        h.key("ctrl+minus")
    toolbars["10%"] = toolbar_grab(h, editor)
    h.key("ctrl+1")
    wait_for(lambda: image_point_under(h, *editor.screen(50, 50)) == (50, 50), "100 % again")
    toolbars["100%"] = toolbar_grab(h, editor)
    check_zoom_labels(h, toolbars)


def no_picture_and_the_last_window(h):
    """Ctrl+E with no picture opens nothing; with the main window closed the
    editor keeps the program running, and closing it ends it with 0."""
    window = h.start()
    h.key("ctrl+e")
    # The picture's menu, asked for after the key, opens once the key has been
    # handled: anything Ctrl+E opened is there by then.
    box = Rect.of(picture_box_of(window)["client"])
    h.click(box.left + 40, box.top + 30, button=3)
    h.wait_popup()
    check(not editors(h), "Ctrl+E opened an editor with no picture")
    h.key("Escape")
    wait_for(lambda: not h.popups(), "the picture's menu to close")
    _, editor = open_editor(h, started=True)
    move_aside(h, editor)
    h.click(*h.caption_button(main_window_of(h), 0))
    wait_for(lambda: not [w for w in h.program_windows() if w["title"] == MAIN_TITLE],
             "the main window to close")
    check(h.running() and editors(h), "closing the main window closed the editor or the program")
    h.key("Escape")
    code = h.wait_exit()
    check(code == 0, f"closing the last window ended the program with {code}")


def at_192_dpi(h):
    width, height, dpi = rig_settings(h)
    apply_rig_settings(h, 1920, 1080, 192)
    try:
        _, editor = open_editor(h)
        toolbar = Rect.of(editor.toolbar["rect"])
        check(toolbar.height >= 64, f"the toolbar is {toolbar.height} pixels high at 192 dpi")
        # 100 %: the capture one to one, every pixel as captured.
        grab = h.grab(editor.origin[0], editor.origin[1], REGION.width, REGION.height)
        wrong = [(x, y) for y in range(0, REGION.height, 5) for x in range(0, REGION.width, 5)
                 if grab.pixel(x, y) != plain(x, y)]
        check(not wrong, f"at 192 dpi the view is not the capture 1:1, first at {wrong[:3]}")
        h.key("r")
        editor.drag((20, 20), (120, 80))
        saved = os.path.join(h.work, "scaled.png")
        editor.save(saved)
        check_pixels(Picture(h, saved),
                     [(70, 19, RED), (70, 21, RED), (70, 24, untouched), (70, 16, untouched)],
                     "a 4 pixel outline at 192 dpi")
    finally:
        h.stop()
        apply_rig_settings(h, width, height, dpi)


SCENARIOS = [
    each_tool_undo_and_redo,
    the_view_shows_what_is_saved,
    move_nudge_and_delete,
    close_and_exit_questions,
    exit_answered_no_then_yes,
    editor_busy_clipboard_and_failing_saves,
    done_copy_and_the_main_window,
    opened_by_double_click_and_menu,
    zoom_and_scroll,
    colours_widths_and_drags_off_the_window,
    no_picture_and_the_last_window,
    at_192_dpi,
]
