"""Saving through the real save dialog, typed into with xdotool: the bytes of
the file against the pattern, names outside the ANSI code page, the replace
question, failing writes, a target another program holds for a moment, the
name kept by one window, and saving with no image."""

import os
import stat
import struct
import subprocess
import time

from harness import (DIALOG_CLASS, MAIN_TITLE, Rect, ScenarioFailure, check, pattern, wait_for,
                     windows_path)
from scenarios_capture import DRAGS, capture, selected_region

FILE_NAME_EDIT = 1148  # the file name box of the save dialog
YES, NO = 6, 7


def dialogs_owned_by(h, owner):
    return [w for w in h.program_windows() if w["class"] == DIALOG_CLASS and w["owner"] == owner.hwnd]


def open_save_dialog(h, window):
    h.choose_menu_item(window, "保存图片")
    dialog = wait_for(lambda: dialogs_owned_by(h, window), "the save dialog, owned by the main window")[0]
    return dialog


def file_name_box(h, dialog):
    def edit():
        fresh = [w for w in h.program_windows() if w.hwnd == dialog.hwnd]
        check(fresh, "the save dialog went away")
        return next((c for c in fresh[0]["children"]
                     if c["id"] == FILE_NAME_EDIT and c["class"] == "Edit"), None)

    return wait_for(edit, "the save dialog's file name box")


def enter_name(h, dialog, name):
    """Types the name into the dialog's file name box and presses Enter. If the
    typed text did not arrive whole, the box is given the text directly and
    that is said in the returned note."""
    h.type_text(name)
    note = ""
    if file_name_box(h, dialog)["title"] != name:
        h.probe("settext", file_name_box(h, dialog)["hwnd"], name)
        note = f"typing {name!r} did not arrive whole; set with WM_SETTEXT"
    wait_for(lambda: file_name_box(h, dialog)["title"] == name, f"the name box to hold {name!r}")
    h.key("Return")
    return note


def save_as(h, window, path):
    """Saves through the dialog under a typed full path; waits until the main
    window is alone again."""
    dialog = open_save_dialog(h, window)
    note = enter_name(h, dialog, windows_path(path))
    return h.wait_main_window(), note


def file_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def with_added_extension(path):
    """The file the dialog made of a name typed without an extension: its
    default extension, which Wine's dialog writes in lower case."""
    folder, base = os.path.split(path)
    found = [n for n in os.listdir(folder) if n.lower() == (base + ".bmp").lower()]
    check(len(found) == 1, f"no {base}.BMP in {sorted(os.listdir(folder))}")
    return os.path.join(folder, found[0])


def check_bmp_of_region(path, region, what):
    data = file_bytes(path)
    check(len(data) >= 54, f"{what}: {len(data)} bytes")
    check(struct.unpack_from("<I", data, 2)[0] == len(data),
          f"{what}: bfSize {struct.unpack_from('<I', data, 2)[0]} but the file has {len(data)} bytes")
    width, height = struct.unpack_from("<ii", data, 18)
    expected = pattern.bmp24(region.left, region.top, region.width, region.height)
    check((width, height) == (region.width, region.height),
          f"{what}: image {width}x{height}, expected {region.width}x{region.height}")
    if data != expected:
        raise ScenarioFailure(f"{what}: the bytes differ from the pattern's BMP of {region}; "
                              f"{first_pixel_difference(data, expected, region)}")


def first_pixel_difference(data, expected, region):
    """Where two BMPs of region first differ, in screen coordinates."""
    stride = ((24 * region.width + 31) // 32) * 4
    offset = next(i for i, (a, b) in enumerate(zip(data, expected)) if a != b)
    if offset < 54:
        return f"header byte {offset}: {data[offset]} instead of {expected[offset]}"
    row, column = divmod(offset - 54, stride)
    x, y = region.left + column // 3, region.bottom - 1 - row
    start = 54 + row * stride + (column // 3) * 3
    seen = tuple(reversed(data[start:start + 3]))
    differing = sum(a != b for a, b in zip(data, expected))
    return f"{differing} bytes differ, first at screen ({x},{y}): RGB {seen} instead of {pattern.pixel(x, y)}"


def decoded_rgb(h, data, kind):
    """The picture's width, height and RGB rows as ImageMagick decodes them."""
    path = h._scratch("." + kind)
    with open(path, "wb") as f:
        f.write(data)
    try:
        size = subprocess.run(["identify", "-format", "%w %h", f"{kind}:{path}"],
                              capture_output=True, text=True, timeout=30)
        check(size.returncode == 0, f"ImageMagick cannot read the {kind}: {size.stderr}")
        width, height = map(int, size.stdout.split())
        rgb = subprocess.run(["convert", f"{kind}:{path}", "-depth", "8", "rgb:-"],
                             capture_output=True, timeout=30)
        check(rgb.returncode == 0, f"ImageMagick cannot convert the {kind}")
        return width, height, rgb.stdout
    finally:
        os.remove(path)


def check_pixels_of_region(h, data, kind, region, what):
    width, height, rgb = decoded_rgb(h, data, kind)
    check((width, height) == (region.width, region.height),
          f"{what}: {width}x{height}, expected {region.width}x{region.height}")
    expected = pattern.rgb_rows(region.left, region.top, region.width, region.height)
    if rgb != expected:
        differing = sum(a != b for a, b in zip(rgb, expected))
        raise ScenarioFailure(f"{what}: {differing} bytes differ from the pattern of {region}")


PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
FILE_TYPE_COMBO = 1136  # the save dialog's file type box


def check_png_of_region(h, path, region, what):
    data = file_bytes(path)
    check(data.startswith(PNG_SIGNATURE), f"{what}: {path} is not a PNG file")
    check_pixels_of_region(h, data, "png", region, what)


def choose_file_type(h, dialog, index, text):
    """Opens the dialog's file type box with a click and picks entry index (from 0)
    with the arrow keys."""
    def combo():
        fresh = [w for w in h.program_windows() if w.hwnd == dialog.hwnd]
        check(fresh, "the save dialog went away")
        return next((c for c in fresh[0]["children"] if c["id"] == FILE_TYPE_COMBO), None)

    box = wait_for(combo, "the save dialog's file type box")
    h.click(*Rect.of(box["rect"]).center())
    h.key("Home", *(["Down"] * index), "Return")
    wait_for(lambda: text in combo()["title"], f"the file type box to show {text!r}")
    h.click(*Rect.of(file_name_box(h, dialog)["rect"]).center())


def with_extension(path, extension):
    folder, base = os.path.split(path)
    found = [n for n in os.listdir(folder) if n.lower() == (base + extension).lower()]
    check(len(found) == 1, f"no {base}{extension} in {sorted(os.listdir(folder))}")
    return os.path.join(folder, found[0])


def png_follows_the_name(h):
    """x.png and X.PNG are PNG files with the BMP type still chosen; y with the
    PNG type chosen gets .png; z.bmp and w (BMP type) stay today's bytes."""
    window = h.start()
    start, end = (230, 140), (417, 263)
    window = capture(h, window, start, end)
    region = selected_region(start, end, h.screen)
    for name in ("x.png", "upper.PNG"):
        target = os.path.join(h.work, name)
        window, _ = save_as(h, window, target)
        check_png_of_region(h, target, region, f"saved as {name}")
    dialog = open_save_dialog(h, window)
    choose_file_type(h, dialog, 1, "PNG")
    enter_name(h, dialog, windows_path(os.path.join(h.work, "y")))
    window = h.wait_main_window()
    check_png_of_region(h, with_extension(os.path.join(h.work, "y"), ".png"), region,
                        "y with the PNG type")
    target = os.path.join(h.work, "z.bmp")
    window, _ = save_as(h, window, target)
    check_bmp_of_region(target, region, "z.bmp")
    window, _ = save_as(h, window, os.path.join(h.work, "w"))
    check_bmp_of_region(with_added_extension(os.path.join(h.work, "w")), region, "w")


def save_leaves_the_current_folder(h):
    """A save into another folder does not make it the program's current one,
    which would keep a removable drive from being ejected."""
    window = h.start()
    window = capture(h, window, (60, 60), (90, 80))
    before = h.probe("folder", window.hwnd)["folder"]
    folder = os.path.join(h.work, "elsewhere")
    os.makedirs(folder)
    window, _ = save_as(h, window, os.path.join(folder, "shot"))
    with_added_extension(os.path.join(folder, "shot"))
    after = h.probe("folder", window.hwnd)["folder"]
    check(after == before, f"the current folder went from {before!r} to {after!r}")
    check(after.lower() != windows_path(folder).lower(), "the chosen folder became the current one")


def saved_captures_equal_the_pattern(h):
    window = h.start()
    notes = []
    for index, (name, start, end) in enumerate(DRAGS):
        window = capture(h, window, start, end)
        target = os.path.join(h.work, f"drag{index}")
        window, note = save_as(h, window, target)
        notes.append(note)
        check_bmp_of_region(with_added_extension(target), selected_region(start, end, h.screen),
                            f"the drag {name}")
    width, height = h.screen
    start = (width - 60, height - 50)
    window = capture(h, window, start, (width + 200, height + 200))
    target = os.path.join(h.work, "edge")
    window, _ = save_as(h, window, target)
    saved = with_added_extension(target)
    size = struct.unpack_from("<ii", file_bytes(saved), 18)
    check(size in ((59, 49), (60, 50)), f"a region past the edges saved as {size}")
    check_bmp_of_region(saved, Rect(start[0], start[1], start[0] + size[0], start[1] + size[1]),
                        "a region past the edges")


# Names outside the ANSI code page: Chinese, Korean (outside GBK) and an emoji.
NAMES = ["截图测试", "한국어 화면", "截图📷"]


def names_outside_the_code_page(h):
    window = h.start()
    start, end = (20, 30), (77, 71)
    window = capture(h, window, start, end)
    for name in NAMES:
        target = os.path.join(h.work, name)
        window, note = save_as(h, window, target)
        if note:
            print(f"    note: {note}")
        check_bmp_of_region(with_added_extension(target), selected_region(start, end, h.screen),
                            f"the name {name!r}")


def wait_question(h, dialog):
    return wait_for(lambda: next((w for w in h.program_windows() if w["owner"] == dialog.hwnd), None),
                    "the replace question")


def answer(h, question, button):
    found = question.child_with_id(button)
    check(found is not None, f"no button {button} in {[c['title'] for c in question['children']]}")
    h.click(*Rect.of(found["rect"]).center())


def replace_question(h):
    window = h.start()
    start, end = (300, 40), (341, 88)
    window = capture(h, window, start, end)
    earlier = b"earlier contents"
    for choice in (YES, NO):
        target = os.path.join(h.work, f"existing-{choice}.BMP")
        with open(target, "wb") as f:
            f.write(earlier)
        dialog = open_save_dialog(h, window)
        enter_name(h, dialog, windows_path(target))
        answer(h, wait_question(h, dialog), choice)
        if choice == NO:
            # The dialog stays for another name; cancelling it writes nothing.
            wait_for(lambda: not [w for w in h.program_windows() if w["owner"] == dialog.hwnd],
                     "the question to close")
            h.key("Escape")
        window = h.wait_main_window()
        if choice == YES:
            check_bmp_of_region(target, selected_region(start, end, h.screen), "after yes")
        else:
            check(file_bytes(target) == earlier, "the file changed after no")


def lock(path):
    """Makes a file or folder unwritable, even for root (whose writes the
    permission bits do not stop) where the file system allows it."""
    mode = os.stat(path).st_mode
    os.chmod(path, mode & ~(stat.S_IWUSR | stat.S_IWGRP | stat.S_IWOTH))
    if os.geteuid() == 0:
        locked = subprocess.run(["chattr", "+i", path], capture_output=True).returncode == 0
        check(locked, f"cannot make {path} immutable for root here")


def unlock(path):
    if os.geteuid() == 0:
        subprocess.run(["chattr", "-i", path], capture_output=True)
    os.chmod(path, os.stat(path).st_mode | stat.S_IWUSR)


def check_failure_message(h, window, path):
    box = wait_for(lambda: next((w for w in dialogs_owned_by(h, window)), None),
                   "a message box owned by the main window")
    text = " ".join(c["title"] for c in box["children"]) + " " + box["title"]
    check(windows_path(path).lower() in text.lower(), f"the message does not name the path: {text!r}")
    check(any("\u4e00" <= ch <= "\u9fff" for ch in text), f"the message is not in Chinese: {text!r}")
    button = next((c for c in box["children"] if c["class"] == "Button"), None)
    check(button is not None, "the message box has no button")
    h.click(*Rect.of(button["rect"]).center())
    return h.wait_main_window()


def failed_writes_are_reported(h):
    window = h.start()
    window = capture(h, window, (500, 500), (533, 540))
    earlier = b"keep these bytes"
    folder = os.path.join(h.work, "locked")
    os.makedirs(folder)
    targets = [os.path.join(h.work, "read-only.BMP"), os.path.join(folder, "inside.BMP"),
               os.path.join(h.work, "read-only.png"), os.path.join(folder, "inside.png")]
    for path in targets:
        with open(path, "wb") as f:
            f.write(earlier)
    locked = [targets[0], targets[2], folder]
    try:
        for path in locked:
            lock(path)
        for path in targets:
            dialog = open_save_dialog(h, window)
            enter_name(h, dialog, windows_path(path))
            answer(h, wait_question(h, dialog), YES)
            window = check_failure_message(h, window, path)
            check(file_bytes(path) == earlier, f"{path} changed after a failed save")
            leftovers = sorted(set(os.listdir(os.path.dirname(path))) -
                               {"program.out", "locked"} - set(map(os.path.basename, targets)))
            check(not leftovers, f"files left behind: {leftovers}")
    finally:
        for path in locked:
            unlock(path)


def target_held_for_two_seconds_is_waited_for(h):
    """Another program keeps the old file open, shared with nobody, for two
    seconds from the replace question's yes: the save waits until it lets go,
    then replaces the file."""
    window = h.start()
    start, end = (140, 120), (190, 160)
    window = capture(h, window, start, end)
    target = os.path.join(h.work, "held.BMP")
    with open(target, "wb") as f:
        f.write(b"held by another program")
    dialog = open_save_dialog(h, window)
    enter_name(h, dialog, windows_path(target))
    question = wait_question(h, dialog)
    ready = os.path.join(h.work, "holder.ready")
    holder_exe = os.path.join(os.path.dirname(h.probe_exe), "file_holder.exe")
    with open(os.path.join(h.work, "holder.out"), "wb") as out:
        holder = subprocess.Popen(["wine", holder_exe, windows_path(target), windows_path(ready),
                                   "2000"], env=h.env, stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=out)
    try:
        wait_for(lambda: os.path.exists(ready), "the helper to hold the file", timeout=30)
        held = time.monotonic()
        answer(h, question, YES)
        window = h.wait_main_window(timeout=15)
        waited = time.monotonic() - held
        check(not dialogs_owned_by(h, window), "a message box after waiting for the file")
        check_bmp_of_region(target, selected_region(start, end, h.screen),
                            "the file once the other program let go")
        print(f"    saved {waited:.1f} s after the other program took the file")
        check(waited >= 1.5, f"saved after {waited:.1f} s, while the file was still held")
    finally:
        code = holder.wait(timeout=30)
    check(code == 0, f"the helper ended with {code}")


def offers_path(h, dialog, path):
    """Whether the dialog opened on path: Wine's dialog shows the folder in its
    folder box and the name alone in the name box, or the whole path there."""
    offered = file_name_box(h, dialog)["title"].lower()
    return offered in (windows_path(path).lower(), os.path.basename(path).lower())


def vanished_folder(h):
    """A folder used by the first save is removed; saving there again is
    refused by the dialog (the folder must exist) and nothing is written."""
    window = h.start()
    window = capture(h, window, (40, 40), (90, 90))
    folder = os.path.join(h.work, "gone")
    os.makedirs(folder)
    target = os.path.join(folder, "shot.BMP")
    window, _ = save_as(h, window, target)
    check(os.path.exists(target), "the first save wrote nothing")
    os.remove(target)
    os.rmdir(folder)
    dialog = open_save_dialog(h, window)
    check(offers_path(h, dialog, target), "the second dialog does not offer the first path")
    h.key("ctrl+a")
    enter_name(h, dialog, windows_path(target))
    refusal = wait_for(lambda: next((w for w in h.program_windows() if w.hwnd != dialog.hwnd and
                                     w["owner"] in (dialog.hwnd, window.hwnd)), None),
                       "the dialog's message about the missing folder")
    button = next((c for c in refusal["children"] if c["class"] == "Button"), None)
    check(button is not None, "the message has no button")
    h.click(*Rect.of(button["rect"]).center())
    wait_for(lambda: [w for w in h.program_windows() if w.hwnd == dialog.hwnd],
             "the save dialog to stay open")
    h.key("Escape")
    h.wait_main_window()
    check(not os.path.exists(folder), "the vanished folder was written to")


def name_kept_by_one_window(h):
    window = h.start()
    start, end = (150, 150), (190, 170)
    window = capture(h, window, start, end)
    region = selected_region(start, end, h.screen)
    target = os.path.join(h.work, "first")
    window, _ = save_as(h, window, target)
    saved = with_added_extension(target)
    with open(saved, "wb") as f:
        f.write(b"marker")
    # Enter alone in the second dialog saves to the first path again.
    dialog = open_save_dialog(h, window)
    check(offers_path(h, dialog, saved),
          f"the second dialog offers {file_name_box(h, dialog)['title']!r}, not {saved}")
    h.key("Return")
    answer(h, wait_question(h, dialog), YES)
    window = h.wait_main_window()
    check_bmp_of_region(saved, region, "the second save to the offered path")
    # A cancel after an earlier save writes nothing.
    with open(saved, "wb") as f:
        f.write(b"marker")
    dialog = open_save_dialog(h, window)
    h.key("Escape")
    window = h.wait_main_window()
    check(file_bytes(saved) == b"marker", "cancelling after an earlier save wrote the file again")
    window = capture(h, window, (160, 160), (200, 180))
    dialog = open_save_dialog(h, window)
    check(file_name_box(h, dialog)["title"] == "", "after a new capture the dialog is not empty")
    h.key("Escape")
    h.wait_main_window()


def save_before_any_capture(h):
    window = h.start()
    target = os.path.join(h.work, "nothing")
    save_as(h, window, target)
    saved = with_added_extension(target)
    check(os.path.getsize(saved) == 0, f"saving with no capture wrote {os.path.getsize(saved)} bytes")


SCENARIOS = [
    saved_captures_equal_the_pattern,
    names_outside_the_code_page,
    replace_question,
    png_follows_the_name,
    save_leaves_the_current_folder,
    failed_writes_are_reported,
    target_held_for_two_seconds_is_waited_for,
    vanished_folder,
    name_kept_by_one_window,
    save_before_any_capture,
]
