"""Copying the picture: Ctrl+C and the picture's context menu put it on Wine's
clipboard, read from outside Wine by xclip as image/bmp and image/png; no image
leaves a text there; a program holding the clipboard open is waited for about
two seconds, then named in the program's message, after which it goes on."""

import os
import subprocess
import time

from harness import DIALOG_CLASS, Rect, check, wait_for, windows_path
from scenarios_capture import capture, selected_region
from scenarios_main_window import picture_box_of
from scenarios_save import (check_bmp_of_region, check_pixels_of_region, decoded_rgb,
                            dialogs_owned_by, enter_name, with_added_extension)

MFS_GRAYED = 0x3
DRAG = ((120, 90), (331, 207))


def xclip(h, *args, timeout=20):
    return subprocess.run(["xclip", "-selection", "clipboard", *args], env=h.env,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)


def clipboard_targets(h):
    result = xclip(h, "-t", "TARGETS", "-o")
    return result.stdout.decode(errors="replace").split() if result.returncode == 0 else []


def clipboard_bytes(h, target):
    result = xclip(h, "-t", target, "-o")
    check(result.returncode == 0,
          f"xclip could not read {target}: {result.stderr.decode(errors='replace')}")
    return result.stdout


def wait_image_on_clipboard(h, what):
    # Wine hands the clipboard over to X in its own time: on busy cores (two
    # suites at once here) once more than the 10 s other waits get.
    return wait_for(lambda: {"image/png", "image/bmp"} <= set(clipboard_targets(h)),
                    f"image/png and image/bmp on the clipboard {what}", timeout=30)


def check_clipboard_holds(h, region, what):
    wait_image_on_clipboard(h, what)
    for target, kind in (("image/bmp", "bmp"), ("image/png", "png")):
        check_pixels_of_region(h, clipboard_bytes(h, target), kind, region, f"{target} {what}")


class TextOnClipboard:
    """xclip in the foreground, owning the clipboard with a text until Wine
    takes it over or the scenario ends."""

    def __init__(self, h, text):
        self.process = subprocess.Popen(["xclip", "-selection", "clipboard", "-quiet", "-i"],
                                        env=h.env, stdin=subprocess.PIPE,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.process.stdin.write(text.encode())
        self.process.stdin.close()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait(timeout=10)


def wait_text(h, text):
    wait_for(lambda: xclip(h, "-t", "UTF8_STRING", "-o").stdout.decode(errors="replace") == text,
             "xclip's text on the clipboard")


def copy_after_capture(h):
    window = h.start()
    window = capture(h, window, *DRAG)
    region = selected_region(*DRAG, h.screen)
    h.key("ctrl+c")
    check_clipboard_holds(h, region, "after Ctrl+C")
    # A second capture replaces what the clipboard holds only when copied again.
    second = ((10, 300), (47, 333))
    window = capture(h, window, *second)
    check_pixels_of_region(h, clipboard_bytes(h, "image/png"), "png", region,
                           "the clipboard after a new capture without Ctrl+C")
    h.key("ctrl+c")
    wait_for(lambda: decoded_rgb(h, clipboard_bytes(h, "image/png"), "png")[:2] == (37, 33),
             "the second capture on the clipboard")
    check_clipboard_holds(h, selected_region(*second, h.screen), "after the second Ctrl+C")


def copy_without_image_keeps_text(h):
    text = "text that must stay 剪贴板"
    holder = TextOnClipboard(h, text)
    try:
        wait_text(h, text)
        window = h.start()
        h.key("ctrl+c")
        # Nothing is to happen; give the key time to arrive and be handled.
        time.sleep(1.5)
        check(clipboard_bytes(h, "UTF8_STRING").decode() == text,
              "Ctrl+C with no image changed the clipboard's text")
        check("image/png" not in clipboard_targets(h), "an image appeared on the clipboard")
        # The same key after a capture does reach the program.
        window = capture(h, window, *DRAG)
        h.key("ctrl+c")
        check_clipboard_holds(h, selected_region(*DRAG, h.screen), "after the capture")
    finally:
        holder.stop()


def holder_exe(h):
    return os.path.join(os.path.dirname(h.probe_exe), "clipboard_holder.exe")


def held_clipboard_is_reported(h):
    window = h.start()
    window = capture(h, window, *DRAG)
    kept = "before the helper"
    owner = TextOnClipboard(h, kept)
    wait_text(h, kept)
    ready = os.path.join(h.work, "holder.ready")
    with open(os.path.join(h.work, "holder.out"), "wb") as out:
        holder = subprocess.Popen(["wine", holder_exe(h), windows_path(ready), "4000"],
                                  env=h.env, stdin=subprocess.DEVNULL, stdout=out, stderr=out)
    try:
        wait_for(lambda: os.path.exists(ready), "the helper to hold the clipboard", timeout=30)
        pressed = time.monotonic()
        h.key("ctrl+c")
        box = wait_for(lambda: next((w for w in dialogs_owned_by(h, window)), None),
                       "a message box owned by the main window")
        waited = time.monotonic() - pressed
        text = " ".join([box["title"]] + [c["title"] for c in box["children"]])
        check("无法复制图片到剪贴板" in text, f"the message says {text!r}")
        reason = text.split("无法复制图片到剪贴板", 1)[1].strip()
        check(reason, f"the message gives no reason: {text!r}")
        check("剪贴板正被 clipboard_holder.exe 占用" in text,
              f"the message does not name the program holding the clipboard: {text!r}")
        print(f"    message after {waited:.1f} s: {text!r}")
        check(1.9 <= waited < 3.5, f"the message came after {waited:.1f} s, not about 2 s")
        button = next((c for c in box["children"] if c["class"] == "Button"), None)
        check(button is not None, "the message box has no button")
        h.click(*Rect.of(button["rect"]).center())
        window = h.wait_main_window()
        check("image/png" not in clipboard_targets(h), "the image reached the held clipboard")
        check(clipboard_bytes(h, "UTF8_STRING").decode() == kept, "the clipboard's text changed")
    finally:
        code = holder.wait(timeout=30)
        owner.stop()
    check(code == 0, f"the helper ended with {code}")
    h.key("ctrl+c")
    check_clipboard_holds(h, selected_region(*DRAG, h.screen), "once the helper let go")


def open_context_menu(h, window):
    box = Rect.of(picture_box_of(window)["client"])
    h.click(box.left + 40, box.top + 30, button=3)
    popup = h.wait_popup()
    items = wait_for(lambda: [i for i in h.menu_of(popup) if "rect" in i], "context menu items")
    check([i["text"] for i in items] == ["编辑图片", "复制图片", "提取文字", "粘贴图片", "打开图片…",
                                         "保存图片", "钉在桌面", "从剪贴板钉图", "长截图"],
          f"context menu items {items}")
    return {i["text"]: i for i in items}


def context_menu(h):
    window = h.start()
    # The caption keeps its system menu.
    h.windows()
    h.click(window.rect.left + 60, window.rect.top + h.metrics["frame_y"] + h.metrics["caption"] // 2,
            button=3)
    caption_menu = wait_for(lambda: [i["text"] for i in h.menu_of(h.wait_popup()) if i["text"]],
                            "the caption's menu items")
    check("复制图片" not in caption_menu, f"the caption opened the picture's menu: {caption_menu}")
    h.key("Escape")
    wait_for(lambda: not h.popups(), "the caption's menu to close")
    items = open_context_menu(h, window)
    for greyed in ("编辑图片", "复制图片", "提取文字", "钉在桌面"):
        check(items[greyed]["state"] & MFS_GRAYED, f"{greyed} is not greyed with no image: {items}")
    check(not items["保存图片"]["state"] & MFS_GRAYED, f"保存图片 is greyed: {items}")
    h.key("Escape")
    wait_for(lambda: not h.popups(), "the context menu to close")
    window = capture(h, window, *DRAG)
    region = selected_region(*DRAG, h.screen)
    items = open_context_menu(h, window)
    for enabled in ("编辑图片", "复制图片", "提取文字", "钉在桌面"):
        check(not items[enabled]["state"] & MFS_GRAYED, f"{enabled} is greyed after a capture")
    h.click(*Rect.of(items["复制图片"]["rect"]).center())
    check_clipboard_holds(h, region, "after 复制图片")
    items = open_context_menu(h, window)
    h.click(*Rect.of(items["保存图片"]["rect"]).center())
    dialog = wait_for(lambda: [w for w in dialogs_owned_by(h, window) if w["class"] == DIALOG_CLASS],
                      "the save dialog from the context menu")[0]
    target = os.path.join(h.work, "from-menu")
    enter_name(h, dialog, windows_path(target))
    h.wait_main_window()
    check_bmp_of_region(with_added_extension(target), region, "saved from the context menu")


SCENARIOS = [
    copy_after_capture,
    copy_without_image_keeps_text,
    held_clipboard_is_reported,
    context_menu,
]
