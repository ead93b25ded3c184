"""What the reliability scenarios share: counting the program's objects and
memory, a quicker way into the overlay for long runs, and changing the rig's
display between scenarios."""

import os
import subprocess
import sys
import time

from harness import Rect, ScenarioFailure, check, wait_for

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import rig as rig_module  # noqa: E402

RIG_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "rig.py")


# ---- objects and memory -----------------------------------------------------
def check_counting_works(h):
    """The probe counts its own objects while it holds known numbers of them;
    the soak relies on the same counting inside the program."""
    answer = h.probe("resourcecheck")
    made, before, holding, after = (answer[k] for k in ("made", "before", "holding", "after"))
    for kind in ("gdi", "windows", "menus"):
        check(holding[kind] - before[kind] == made[kind],
              f"counting {kind}: {before[kind]} before, {holding[kind]} while holding "
              f"{made[kind]} more")
        check(after[kind] == before[kind],
              f"counting {kind}: {after[kind]} after freeing, {before[kind]} before")
    return answer


def object_counts(h, window):
    """GDI objects, windows (hidden ones too) and menus of the program, counted
    inside its process."""
    return h.probe("resources", window.hwnd)


def memory_kib(h):
    """VmRSS and RssAnon of the program's Linux process, in KiB. The process
    that wine started is the program itself (wine execs into the preloader)."""
    pid = h.process.pid
    with open(f"/proc/{pid}/cmdline", "rb") as f:
        argv = f.read().split(b"\0")
    check(any(os.path.basename(h.exe).encode() in a for a in argv),
          f"process {pid} is not the program: {argv}")
    figures = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            name, _, value = line.partition(":")
            if name in ("VmRSS", "RssAnon"):
                figures[name] = int(value.split()[0])
    check(len(figures) == 2, f"no VmRSS/RssAnon for process {pid}")
    return figures


# ---- a quicker way into the overlay -------------------------------------------
class MenuPath:
    """Opens the overlay through the menu like Harness.open_overlay, but keeps
    where "菜单" and "进行截图" were for as long as the main window stays where
    it was, so that a long run asks the program for its menu only once."""

    def __init__(self, h):
        self.h = h
        self.window_rect = None
        self.bar_item = self.capture_item = None

    def _learn(self, window):
        h = self.h
        bar = h.menu_of(window)
        check(bar and "rect" in bar[0], f"no menu bar item rectangles: {bar}")
        self.bar_item = Rect.of(bar[0]["rect"]).center()
        h.click(*self.bar_item)
        popup = h.wait_popup()
        items = wait_for(lambda: [i for i in h.menu_of(popup) if "rect" in i], "menu items")
        chosen = [i for i in items if i["text"] == "进行截图"]
        check(chosen, f"no item 进行截图 in {[i['text'] for i in items]}")
        self.capture_item = Rect.of(chosen[0]["rect"]).center()
        self.window_rect = window["rect"]
        h.click(*self.capture_item)

    def open_overlay(self, window):
        h = self.h
        if window["rect"] != self.window_rect:
            self._learn(window)
        else:
            h.click(*self.bar_item)
            h.wait_popup()
            h.click(*self.capture_item)
        return h.wait_overlay()


# ---- the rig's display --------------------------------------------------------
def rig_settings(h):
    config = rig_module.Rig(h.rig_dir).config()
    width, height = (int(v) for v in config.get("size", rig_module.DEFAULT_SIZE).split("x"))
    return width, height, config.get("dpi", rig_module.DEFAULT_DPI)


def apply_rig_settings(h, width, height, dpi):
    """Changes the desktop size or Wine's LogPixels; the program must not be
    running (the wineserver restarts). Sizes past the rig command's 4096 limit
    go through its Python side, which has no such limit."""
    check(not h.running(), "the program is still running while the rig changes")
    started = time.monotonic()
    rig = rig_module.Rig(h.rig_dir)
    try:
        rig.require_started()
        rig.apply_settings(width, height, dpi)
    except (rig_module.RigError, subprocess.TimeoutExpired, OSError) as error:
        raise ScenarioFailure(f"the rig could not change to {width}x{height} at {dpi} dpi: {error}")
    return time.monotonic() - started
