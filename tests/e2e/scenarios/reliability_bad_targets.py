"""Save targets that cannot or must not be written, each through the real save
dialog: either the file is saved exactly, or the dialog itself refuses the name
(the writer's refusal behind it is covered by
tests/win32/platform/file_writer_test.cpp),
or the program's message names the path; an existing file keeps its bytes and
no temporary file is left in any case."""

import ntpath
import os
import subprocess

from harness import (DIALOG_CLASS, MAIN_TITLE, Rect, ScenarioFailure, check, pattern, wait_for,
                     windows_path)
from scenarios_capture import capture, selected_region
from scenarios_save import FILE_NAME_EDIT, YES, file_bytes, lock, open_save_dialog, unlock

EARLIER = b"bytes that must survive"
# Larger than the small disk's 64 KiB: 200x150 pixels make 90 054 bytes.
DRAG = ((300, 200), (500, 350))
SMALL_DISK = "size=64k"
SMALL_DISK_DRIVE = "t:"


# Wine's save dialog takes a full path a little past 260 characters; from
# about 270 on it overruns a buffer of its own and the process dies inside
# comdlg32.dll (seen here at 272 and 282), whatever the program's buffer. Longer
# paths through the safe writer alone are covered by file_writer_test.cpp.
LONG_PATH_LENGTH = 262


def folder_for_path_length(root, name, length):
    """A folder in which name makes a Windows path of exactly length characters."""
    prefix = windows_path(root) + "\\"
    folder = os.path.join(root, "p" * (length - len(prefix) - 1 - len(name)))
    os.makedirs(folder)
    check(len(windows_path(os.path.join(folder, name))) == length, "the long path came out wrong")
    return folder


def button_of(window, button_id=None):
    return next((c for c in window["children"] if c["class"] == "Button" and
                 (button_id is None or c["id"] == button_id)), None)


def text_of(window):
    return " ".join([window["title"]] + [c["title"] for c in window["children"]])


def finish_save(h, main, dialog):
    """After Enter in the dialog: answers yes to a replace question and tells
    how it ended: ("closed", None), ("message", text) for the program's message,
    or ("refused", text) for a message of the dialog's own."""
    answered = False

    def next_step():
        nonlocal answered
        found = h.program_windows()
        if len(found) == 1 and found[0]["title"] == MAIN_TITLE:
            return ("closed", None)
        message = next((w for w in found if w["class"] == DIALOG_CLASS and w.hwnd != dialog.hwnd and
                        w["owner"] == main.hwnd), None)
        if message:
            return ("message", message)
        question = next((w for w in found if w["owner"] == dialog.hwnd), None)
        if question and button_of(question, YES) and not answered:
            answered = True
            h.click(*Rect.of(button_of(question, YES)["rect"]).center())
            return None
        if question and not button_of(question, YES):
            return ("refused", question)
        return None

    outcome, window = wait_for(next_step, "the save to end, a message or the dialog's refusal")
    if window is None:
        return outcome, None
    text = text_of(window)
    button = button_of(window)
    check(button is not None, f"the {outcome} window has no button: {text!r}")
    h.click(*Rect.of(button["rect"]).center())
    if outcome == "refused":
        wait_for(lambda: not [w for w in h.program_windows() if w["owner"] == dialog.hwnd],
                 "the dialog's message to close")
        h.key("Escape")
    h.wait_main_window()
    return outcome, text


def files_in(folder):
    return sorted(os.listdir(folder))


def check_saved_exactly(path, region, what):
    expected = pattern.bmp24(region.left, region.top, region.width, region.height)
    check(file_bytes(path) == expected, f"{what}: {path} is not the capture's BMP")


class Case:
    """One bad target: a folder to save in, the name typed, and what may come of it."""

    def __init__(self, what, name, may_save, existing=None):
        self.what, self.name, self.may_save, self.existing = what, name, may_save, existing


def try_case(h, window, case, folder, region, locked=()):
    if case.existing:
        with open(os.path.join(folder, case.existing), "wb") as f:
            f.write(EARLIER)
    before = files_in(folder)
    for path in locked:
        lock(path)
    try:
        dialog = open_save_dialog(h, window)
        typed = case.name if case.name[1:2] == ":" else windows_path(os.path.join(folder, case.name))
        # Set rather than typed: several hundred characters would take long to type.
        box = wait_for(lambda: next((c for w in h.program_windows() if w.hwnd == dialog.hwnd
                                     for c in w["children"] if c["id"] == FILE_NAME_EDIT), None),
                       "the dialog's name box")
        h.probe("settext", box["hwnd"], typed)
        h.key("Return")
        outcome, text = finish_save(h, window, dialog)
    finally:
        for path in locked:
            unlock(path)
    after = files_in(folder)
    check(not [n for n in after if n.lower().endswith(".tmp")],
          f"{case.what}: a temporary file was left: {after}")
    new = sorted(set(after) - set(before))
    if case.existing:
        check(file_bytes(os.path.join(folder, case.existing)) == EARLIER or
              (outcome == "closed" and case.may_save),
              f"{case.what}: the existing file lost its bytes ({outcome})")
    if outcome == "closed":
        if not case.may_save:
            raise ScenarioFailure(f"{case.what}: {typed!r} was accepted and the program said "
                                  f"nothing; files now {after}")
        saved = new or ([case.existing] if case.existing else [])
        check(len(saved) == 1, f"{case.what}: saved, but the new files are {new}")
        check(not saved[0].endswith((".", " ")), f"{case.what}: saved as {saved[0]!r}")
        check_saved_exactly(os.path.join(folder, saved[0]), region, case.what)
        detail = f"saved as {saved[0]!r}"
    else:
        check(not new, f"{case.what}: nothing was saved, yet {new} appeared")
        if outcome == "message":
            named = ntpath.splitext(typed)[0].rstrip(". ").lower()
            check(named in text.lower(), f"{case.what}: the message does not name the path: {text!r}")
            check(any("\u4e00" <= ch <= "\u9fff" for ch in text),
                  f"{case.what}: the message is not in Chinese: {text!r}")
        detail = f"{text!r}"
    print(f"    {case.what}: {outcome} - {detail}")
    return outcome


# The folder case and the read-only case lock their target for the save only.
NAME_CASES = [
    Case("reserved name CON", "CON", may_save=False),
    Case("reserved name NUL", "NUL", may_save=False),
    Case("reserved name COM1 with an extension", "COM1.bmp", may_save=False),
    Case("name ending in a dot", "ends-in-dot.", may_save=True),
    Case("name ending in a space", "ends-in-space ", may_save=True),
    Case("read-only file", "read-only.bmp", may_save=False, existing="read-only.bmp"),
    Case("read-only PNG file", "read-only.png", may_save=False, existing="read-only.png"),
]


def bad_names_and_locked_targets(h):
    window = h.start()
    window = capture(h, window, *DRAG)
    region = selected_region(*DRAG, h.screen)
    for index, case in enumerate(NAME_CASES):
        folder = os.path.join(h.work, f"case-{index}")
        os.makedirs(folder)
        locked = [os.path.join(folder, case.existing)] if case.existing else []
        try_case(h, window, case, folder, region, locked)
    folder = os.path.join(h.work, "locked-folder")
    os.makedirs(folder)
    try_case(h, window, Case("new file in a folder without write access", "new.bmp", False),
             folder, region, locked=[folder])


def path_longer_than_max_path(h):
    window = h.start()
    window = capture(h, window, *DRAG)
    name = "long-path.bmp"
    folder = folder_for_path_length(os.path.join(h.work, "deep"), name, LONG_PATH_LENGTH)
    print(f"    the full path has {len(windows_path(os.path.join(folder, name)))} characters")
    try_case(h, window, Case("path longer than 260 characters", name, may_save=True), folder,
             selected_region(*DRAG, h.screen))


def mount_small_disk(folder):
    os.makedirs(folder)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", SMALL_DISK, "tmpfs", folder],
                             capture_output=True, text=True)
    check(mounted.returncode == 0, f"cannot mount a small tmpfs here: {mounted.stderr.strip()}")


def fill(path):
    """Writes path until the disk has no room left."""
    with open(path, "wb", buffering=0) as f:
        try:
            while True:
                f.write(b"\0" * 1024)
        except OSError:
            pass


def full_disk(h):
    check(os.geteuid() == 0, "mounting the small disk needs root")
    folder = os.path.join(h.work, "small-disk")
    drive = os.path.join(h.rig_dir, "prefix", "dosdevices", SMALL_DISK_DRIVE)
    mount_small_disk(folder)
    try:
        if os.path.lexists(drive):
            os.remove(drive)
        os.symlink(folder, drive)
        window = h.start()
        window = capture(h, window, *DRAG)
        region = selected_region(*DRAG, h.screen)
        free = os.statvfs(folder)
        print(f"    {free.f_bavail * free.f_frsize} bytes free on {SMALL_DISK_DRIVE}, the image "
              f"is {len(pattern.bmp24(region.left, region.top, region.width, region.height))}")
        for case in (Case("full disk, a new file", "T:\\new.bmp", may_save=False),
                     Case("full disk, over an existing file", "T:\\kept.bmp", may_save=False,
                          existing="kept.bmp")):
            outcome = try_case(h, window, case, folder, region)
            check(outcome == "message", f"{case.what}: {outcome}, not the program's message")
        # The pattern's PNG is small enough for the disk, so the PNG cases
        # first fill what is left.
        with open(os.path.join(folder, "kept.png"), "wb") as f:
            f.write(EARLIER)
        fill(os.path.join(folder, "filler"))
        for case in (Case("full disk, a new PNG file", "T:\\new.png", may_save=False),
                     Case("full disk, over an existing PNG file", "T:\\kept.png",
                          may_save=False)):
            outcome = try_case(h, window, case, folder, region)
            check(outcome == "message", f"{case.what}: {outcome}, not the program's message")
        check(file_bytes(os.path.join(folder, "kept.png")) == EARLIER,
              "the existing PNG file lost its bytes")
    finally:
        h.stop()
        if os.path.islink(drive):
            os.remove(drive)
        subprocess.run(["umount", folder], capture_output=True)


SCENARIOS = [bad_names_and_locked_targets, path_longer_than_max_path, full_disk]
