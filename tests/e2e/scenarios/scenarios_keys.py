"""The keys beyond the menu: PrintScreen and Ctrl+Alt+A start a capture from a
main window that is behind another program or minimised, and give way to
another program that holds them, which the empty picture box then says, with
why; on the overlay the arrow keys move the pointer, and with it the crosshair
and the selection, up to the screen's edge."""

import os
import subprocess
import time

from harness import Rect, check, start_answering_program, wait_for, windows_path
from scenarios_capture import (capture, check_box_shows, check_overlay_drawing, selected_region,
                               wait_for_pointer_drawn)
from scenarios_main_window import HINT_BOTH_KEYS, HINT_LONG_CAPTURE, HINT_PIN_CLIPBOARD, check_hint
from scenarios_save import (YES, answer, check_bmp_of_region, dialogs_owned_by, enter_name, lock,
                            open_save_dialog, save_as, unlock, wait_question, with_added_extension)

HOTKEYS = ["Print", "ctrl+alt+a"]

HINT_CTRL_ALT_A = "按 Ctrl+Alt+A 截图"
HINT_PRINT_SCREEN = "按 PrintScreen 截图"
HINT_NO_KEY = "从“菜单”中选“进行截图”截图"
PRINT_SCREEN_TO_SNIPPING = ("PrintScreen 已被 Windows 的截图工具占用（可在 设置 → 辅助功能 → 键盘 "
                            "中关闭“使用 Print Screen 键打开屏幕截图”）")
# Before Windows 11 the switch is under Ease of Access.
PRINT_SCREEN_TO_SNIPPING_10 = PRINT_SCREEN_TO_SNIPPING.replace("辅助功能", "轻松使用")
PRINT_SCREEN_TO_A_PROGRAM = "PrintScreen 已被其他程序占用（例如 另一个截图软件）"
CTRL_ALT_A_TO_A_PROGRAM = "Ctrl+Alt+A 已被其他程序占用（例如 QQ 的截图快捷键）"

KEYBOARD_KEY = r"HKCU\Control Panel\Keyboard"
SNIPPING_VALUE = "PrintScreenKeyForSnippingEnabled"
CURRENT_VERSION_KEY = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion"


class Holder:
    """Another Windows program, started with hotkey_holder.exe: it registers
    the keys it is given before anyone else and counts the hotkeys it gets in
    its title ("holder N")."""

    def __init__(self, h, *keys):
        self.h = h
        self.exe = os.path.join(os.path.dirname(h.probe_exe), "hotkey_holder.exe")
        self.keys = keys
        self.process = None
        self.clicks = 0

    def __enter__(self):
        answer = os.path.join(self.h.work, "holder.json")
        if os.path.exists(answer):
            os.remove(answer)
        self.process, self.info = start_answering_program(
            self.h, [self.exe, windows_path(answer), *self.keys], answer, "holder.out",
            "the holder")
        self.hwnd = self.info["hwnd"]
        return self

    def __exit__(self, *exc):
        self.h.end_process(self.process, self.info["pid"])
        return False

    def window(self):
        found = [w for w in self.h.windows() if w.hwnd == self.hwnd]
        check(found, "the holder's window went away")
        return found[0]

    def bring_to_front(self):
        """Clicks its window, so that the program's main window is inactive."""
        # Each time at another point: a move with --sync to where the pointer
        # already is waits for a motion that never comes.
        self.clicks += 1
        x, y = self.window().client.center()
        self.h.click(x + 10 * (self.clicks % 2), y)
        wait_for(lambda: self.window()["foreground"], "the holder in the foreground")

    def wait_hotkeys_received(self, count):
        wait_for(lambda: self.window()["title"] == f"holder {count}",
                 f"the holder to receive {count} hotkeys")


def stays(condition, what, seconds=1.5):
    """Checks that condition holds throughout a short while: for something that
    must not happen, such as a second window."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        check(condition(), what)
        time.sleep(0.1)


def covers_screen(h, window):
    return window["rect"] == [0, 0, *h.screen]


def wait_overlay_with_keys(h):
    """The overlay alone over the screen and in the foreground, so that keys reach it."""
    return h.wait_only_window(lambda w: covers_screen(h, w) and w["foreground"],
                              "the overlay alone, in the foreground")


def check_only_this_window(h, window, what):
    stays(lambda: [w.hwnd for w in h.program_windows()] == [window.hwnd], what)


def minimise(h, window):
    h.click(*h.caption_button(window, 2))
    return h.wait_only_window(lambda w: w["iconic"], "the main window to be minimised")


def hotkeys_open_the_overlay_from_an_inactive_window(h):
    window = h.start()
    with Holder(h) as holder:
        for key in HOTKEYS:
            holder.bring_to_front()
            check(not [w for w in h.program_windows() if w["foreground"]],
                  "the main window is still active")
            h.key(key)
            overlay = wait_overlay_with_keys(h)
            for again in HOTKEYS:
                h.key(again)
            check_only_this_window(h, overlay, f"{key}: pressing a hotkey on the overlay opened more")
            h.key("Escape")
            window = h.wait_main_window()
            check_only_this_window(h, window, f"{key}: a hotkey pressed on the overlay opened "
                                              "the overlay again")


def hotkeys_open_the_overlay_from_a_minimised_window(h):
    window = h.start()
    drags = [((120, 90), (260, 170)), ((700, 500), (530, 380))]
    for key, (start, end) in zip(HOTKEYS, drags):
        minimise(h, window)
        h.key(key)
        wait_overlay_with_keys(h)
        # The overlay opened by the key captures as the menu's does.
        h.drag(start, end)
        window = h.wait_main_window()
        check_box_shows(h, window, selected_region(start, end, h.screen), f"the capture after {key}")


def check_hotkeys_do_nothing_over(h, modal, what):
    for key in HOTKEYS:
        h.key(key)

    def unchanged():
        found = h.program_windows()
        return not [w for w in found if covers_screen(h, w)] and modal.hwnd in [w.hwnd for w in found]

    stays(unchanged, f"a hotkey opened the overlay over {what}")


def hotkeys_wait_while_a_dialog_or_message_box_is_open(h):
    window = capture(h, h.start(), (300, 300), (340, 330))
    dialog = open_save_dialog(h, window)
    check_hotkeys_do_nothing_over(h, dialog, "the save dialog")
    h.key("Escape")
    window = h.wait_main_window()

    read_only = os.path.join(h.work, "read-only.BMP")
    with open(read_only, "wb") as f:
        f.write(b"kept")
    lock(read_only)
    try:
        dialog = open_save_dialog(h, window)
        enter_name(h, dialog, windows_path(read_only))
        answer(h, wait_question(h, dialog), YES)
        box = wait_for(lambda: next((w for w in dialogs_owned_by(h, window) if w.hwnd != dialog.hwnd),
                                    None), "the failure's message box")
        check_hotkeys_do_nothing_over(h, box, "the message box")
        button = next(c for c in box["children"] if c["class"] == "Button")
        h.click(*Rect.of(button["rect"]).center())
    finally:
        unlock(read_only)
    h.wait_main_window()
    h.key(HOTKEYS[0])
    wait_overlay_with_keys(h)


def a_key_held_by_another_program_is_skipped(h):
    with Holder(h, "print") as holder:
        check(holder.info["registered"] == ["print"], f"the holder registered {holder.info}")
        window = h.start()
        check_hint(h, window, [HINT_CTRL_ALT_A, HINT_LONG_CAPTURE, HINT_PIN_CLIPBOARD, PRINT_SCREEN_TO_A_PROGRAM],
                   "PrintScreen held by another program")
        h.key("Print")
        holder.wait_hotkeys_received(1)
        check_only_this_window(h, window, "PrintScreen, held by another program, opened the overlay")
        h.key("ctrl+alt+a")
        wait_overlay_with_keys(h)
        h.key("Escape")
        h.wait_main_window()


def starts_normally_when_both_keys_are_held(h):
    with Holder(h, "print", "ctrl-alt-a") as holder:
        check(holder.info["registered"] == ["print", "ctrl-alt-a"],
              f"the holder registered {holder.info}")
        window = h.start()
        check_hint(h, window, [HINT_NO_KEY, HINT_LONG_CAPTURE, HINT_PIN_CLIPBOARD, PRINT_SCREEN_TO_A_PROGRAM, CTRL_ALT_A_TO_A_PROGRAM],
                   "both keys held by another program")
        h.key("Print")
        h.key("ctrl+alt+a")
        holder.wait_hotkeys_received(2)
        check_only_this_window(h, window, "a hotkey held by another program opened the overlay")
        # Over a picture the hint is not drawn: the box shows the capture and
        # its background only.
        window = capture(h, window, (400, 200), (470, 260))
        check_box_shows(h, window, Rect(400, 200, 470, 260), "a capture through the menu")


def check_hint_while_held(h, keys, lines, what):
    """Starts the program while another program holds keys, checks the empty
    box's hint and ends the program."""
    with Holder(h, *keys) as holder:
        check(holder.info["registered"] == list(keys), f"the holder registered {holder.info}")
        window = h.start()
        check_hint(h, window, lines, what)
        h.stop()


def ctrl_alt_a_held_by_another_program_is_named(h):
    check_hint_while_held(h, ["ctrl-alt-a"], [HINT_PRINT_SCREEN, HINT_LONG_CAPTURE, HINT_PIN_CLIPBOARD, CTRL_ALT_A_TO_A_PROGRAM],
                          "Ctrl+Alt+A held by another program")


def ctrl_alt_t_held_by_another_program_is_left_to_it(h):
    """Another program's Ctrl+Alt+T stays its own: the hint names it as taken,
    and pressed it reaches that program, with no pin made."""
    with Holder(h, "ctrl-alt-t") as holder:
        check(holder.info["registered"] == ["ctrl-alt-t"], f"the holder registered {holder.info}")
        window = h.start()
        check_hint(h, window, [HINT_BOTH_KEYS, HINT_LONG_CAPTURE, "Ctrl+Alt+T 已被其他程序占用"],
                   "Ctrl+Alt+T held by another program")
        h.key("ctrl+alt+t")
        wait_for(lambda: holder.window()["title"] == "holder 1", "the holder to get Ctrl+Alt+T")
        check(not [w for w in h.program_windows() if w["title"] == "钉图"],
              "Ctrl+Alt+T held by another program made a pin")
        h.stop()


def wine_reg(h, *args):
    """reg.exe in the rig's prefix; its output read through a file."""
    out_path = os.path.join(h.work, "reg.out")
    with open(out_path, "wb") as out:
        code = subprocess.run(["wine", "reg", *args], env=h.env, stdin=subprocess.DEVNULL,
                              stdout=out, stderr=out, timeout=120).returncode
    with open(out_path, "rb") as f:
        printed = f.read().decode(errors="replace")
    return code, printed


def set_reg(h, key, name, kind, data):
    code, printed = wine_reg(h, "add", key, "/v", name, "/t", kind, "/d", data, "/f")
    check(code == 0, f"reg add {key} {name}: {code} {printed!r}")


def delete_reg(h, key, name):
    wine_reg(h, "delete", key, "/v", name, "/f")


def current_build(h):
    code, printed = wine_reg(h, "query", CURRENT_VERSION_KEY, "/v", "CurrentBuildNumber")
    words = printed.split()
    check(code == 0 and "REG_SZ" in words, f"reg query CurrentBuildNumber: {printed!r}")
    return words[words.index("REG_SZ") + 1]


def print_screen_taken_with_snipping_on_points_to_the_setting(h):
    """Windows holds PrintScreen for its snipping where the user's setting is 1,
    or, without the setting, on Windows 11; a setting of 0 leaves another
    program as the reason. The setting is only read."""
    try:
        set_reg(h, KEYBOARD_KEY, SNIPPING_VALUE, "REG_DWORD", "1")
        check_hint_while_held(h, ["print"], [HINT_CTRL_ALT_A, HINT_LONG_CAPTURE, HINT_PIN_CLIPBOARD, PRINT_SCREEN_TO_SNIPPING_10],
                              "PrintScreen taken before Windows 11, the snipping setting on")
        # The key free, the setting does not matter.
        window = h.start()
        check_hint(h, window, [HINT_BOTH_KEYS, HINT_LONG_CAPTURE, HINT_PIN_CLIPBOARD], "PrintScreen free, the snipping setting on")
        h.stop()
        code, printed = wine_reg(h, "query", KEYBOARD_KEY, "/v", SNIPPING_VALUE)
        check(code == 0 and "0x1" in printed, f"the program changed the setting: {printed!r}")

        set_reg(h, KEYBOARD_KEY, SNIPPING_VALUE, "REG_DWORD", "0")
        check_hint_while_held(h, ["print"], [HINT_CTRL_ALT_A, HINT_LONG_CAPTURE, HINT_PIN_CLIPBOARD, PRINT_SCREEN_TO_A_PROGRAM],
                              "PrintScreen taken, the snipping setting off")

        # Without the setting: Windows 7 as this prefix reports itself, then
        # Windows 11, whose build Wine takes from the registry.
        delete_reg(h, KEYBOARD_KEY, SNIPPING_VALUE)
        check_hint_while_held(h, ["print"], [HINT_CTRL_ALT_A, HINT_LONG_CAPTURE, HINT_PIN_CLIPBOARD, PRINT_SCREEN_TO_A_PROGRAM],
                              "PrintScreen taken on Windows 7 without the setting")
        build = current_build(h)
        try:
            set_reg(h, CURRENT_VERSION_KEY, "CurrentBuildNumber", "REG_SZ", "22000")
            check_hint_while_held(h, ["print"], [HINT_CTRL_ALT_A, HINT_LONG_CAPTURE, HINT_PIN_CLIPBOARD, PRINT_SCREEN_TO_SNIPPING],
                                  "PrintScreen taken on Windows 11 without the setting")
        finally:
            set_reg(h, CURRENT_VERSION_KEY, "CurrentBuildNumber", "REG_SZ", build)
    finally:
        h.stop()
        delete_reg(h, KEYBOARD_KEY, SNIPPING_VALUE)


# Wine's virtual desktop may report a pointer move made by a program after a
# later one when the two come within some tens of milliseconds, so the arrow
# keys are pressed about as fast as a person taps them.
NUDGE_KEY_DELAY_MS = 150


def nudge(h, *keys):
    h.xdotool("key", "--delay", NUDGE_KEY_DELAY_MS, *keys)


def cursor(h):
    return tuple(h.probe("windows")["cursor"])


def wait_cursor(h, point, what):
    wait_for(lambda: cursor(h) == point, f"the pointer at {point} {what}", timeout=10)


def save_and_check(h, window, name, region, what):
    target = os.path.join(h.work, name)
    save_as(h, window, target)
    check_bmp_of_region(with_added_extension(target), region, what)


def arrow_keys_nudge_the_pointer_and_the_selection(h):
    window = h.start()
    h.open_overlay(window)
    h.move(600, 400)
    wait_for_pointer_drawn(h, 600, 400)
    nudge(h, "Left", "shift+Up")
    wait_cursor(h, (599, 390), "after Left and Shift+Up while idle")
    check_overlay_drawing(h, (599, 390), None, "the crosshair after nudging while idle")
    h.press()
    nudge(h, *["Right"] * 3, *["shift+Right"] * 2, *["Down"] * 2, *["shift+Down"] * 4, "Left")
    pointer = (599 + 3 + 20 - 1, 390 + 2 + 40)
    wait_cursor(h, pointer, "after nudging while holding the button")
    check_overlay_drawing(h, pointer, (599, 390), "the selection after nudging")
    h.release()
    window = h.wait_main_window()
    save_and_check(h, window, "nudged", Rect(599, 390, *pointer), "the nudged selection")


def nudging_stops_at_the_screen_edges(h):
    window = h.start()
    width, height = h.screen
    h.open_overlay(window)
    h.move(4, 6)
    nudge(h, "shift+Left", "shift+Up", "Left", "Up")
    wait_cursor(h, (0, 0), "after nudging past the top-left corner")
    h.press()
    nudge(h, *["shift+Right"] * 3, *["shift+Down"] * 2)
    wait_cursor(h, (30, 20), "after nudging from the corner")
    h.release()
    window = h.wait_main_window()
    save_and_check(h, window, "corner", Rect(0, 0, 30, 20), "a selection from the top-left corner")

    h.open_overlay(window)
    start = (width - 30, height - 25)
    h.move(*start)
    h.press()
    nudge(h, *["shift+Right"] * 5, *["shift+Down"] * 5, "Right", "Down")
    last = (width - 1, height - 1)
    wait_cursor(h, last, "after nudging past the bottom-right corner")
    h.release()
    window = h.wait_main_window()
    save_and_check(h, window, "far-corner", Rect(*start, *last),
                   "a selection nudged into the bottom-right corner")


SCENARIOS = [
    hotkeys_open_the_overlay_from_an_inactive_window,
    hotkeys_open_the_overlay_from_a_minimised_window,
    hotkeys_wait_while_a_dialog_or_message_box_is_open,
    a_key_held_by_another_program_is_skipped,
    starts_normally_when_both_keys_are_held,
    ctrl_alt_a_held_by_another_program_is_named,
    ctrl_alt_t_held_by_another_program_is_left_to_it,
    print_screen_taken_with_snipping_on_points_to_the_setting,
    arrow_keys_nudge_the_pointer_and_the_selection,
    nudging_stops_at_the_screen_edges,
]
