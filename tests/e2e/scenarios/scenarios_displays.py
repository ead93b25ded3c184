"""The program on each kind of X display a user may have (tests/support/
displays.py), started without the rig: how the overlay looks (the desktop at
alpha 50 beneath its drawing), that captures are exact, how soon the picture
is back after the release, and that the main window, the editor and the save
dialog have a caption that moves them. Each display has its own Xvfb and Wine prefix, apart from the rig's."""

import os
import statistics
import sys
import time

from harness import DIALOG_CLASS, Harness, Rect, check, pattern, wait_for
from scenarios_capture import (DRAGS, capture, check_box_shows, check_overlay_drawing,
                               selected_region)
from scenarios_editor import EDITOR_TITLE
from scenarios_main_window import centred_rect, picture_box_of

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import displays  # noqa: E402

SIZE = "1280x720"
# From the release to the new main window showing the picture.
RELEASE_LIMIT_S = 0.3
SCALED_DPIS = (144, 192)

_shown = {"rig": None}


class DisplayHarness(Harness):
    """A harness whose display is started by the scenario; the screen is read
    from the root window where there is no virtual desktop."""

    def __init__(self, exe, probe, rig_dir, work_dir, package_dir=None):
        self.kind = None
        super().__init__(exe, probe, rig_dir, work_dir, package_dir)

    def _read_env(self):
        if self.kind is None:
            return dict(os.environ)
        return super()._read_env()

    def use_display(self, kind):
        stop_display()
        rig = displays.DisplayRig(self.rig_dir, kind)
        _shown["rig"] = rig
        rig.start_display(SIZE, 96)
        self.kind = kind
        self.env = self._read_env()

    def desktop_window(self):
        return super().desktop_window() if self.kind == "virtual" else "root"


def stop_display():
    if _shown["rig"] is not None:
        _shown["rig"].stop_display()
        _shown["rig"] = None


def check_caption(h, window, what, menu_bar=True):
    """Above the client area (and its menu bar), across the window, a caption
    is drawn: no pixel of the desktop shows there. Dragging it moves the
    window."""
    m = h.metrics
    rect, client = window.rect, window.client
    top = rect.top + m["frame_y"] + 3
    bottom = client.top - (m["menu"] if menu_bar else 0) - 3
    left, right = rect.left + m["frame_x"] + 2, rect.right - m["frame_x"] - 2
    check(bottom - top >= 8, f"{what}: no room for a caption in {rect} over {client}")
    strip = h.grab(left, top, right - left, bottom - top)
    showing = [(x, y) for y in range(top, bottom) for x in range(left, right)
               if strip.at(x, y) == pattern.pixel(x, y)]
    check(len(showing) < (right - left) // 20,
          f"{what}: the desktop shows through the caption at {len(showing)} points, first "
          f"{showing[:4]} (kept {h.keep(strip, 'caption')})")
    grip = (left + 40, (top + bottom) // 2)
    h.move(*grip)
    h.press()
    h.move_through([(grip[0] + 20 * k, grip[1] + 12 * k) for k in range(1, 4)])
    h.release()

    def moved():
        found = [w for w in h.program_windows() if w.hwnd == window.hwnd]
        return found and found[0].rect.left == rect.left + 60 and \
            found[0].rect.top == rect.top + 36 and found[0]

    return wait_for(moved, f"{what}: the window dragged by its caption to move with it")


def check_other_captions(h, window, kind):
    """The editor's and the save dialog's captions, over a main window with a
    picture."""
    h.key("ctrl+e")
    editor = wait_for(lambda: [w for w in h.program_windows() if w["title"] == EDITOR_TITLE],
                      "the editor to open")[0]
    check_caption(h, editor, f"{kind}: the editor", menu_bar=False)
    h.key("Escape")
    window = h.wait_main_window()
    h.choose_menu_item(window, "保存图片")
    dialog = wait_for(lambda: [w for w in h.program_windows() if w["class"] == DIALOG_CLASS],
                      "the save dialog")[0]
    check_caption(h, dialog, f"{kind}: the save dialog", menu_bar=False)
    h.key("Escape")
    return h.wait_main_window()


def picture_shown(h, box, region):
    """Whether the picture box's top-left corner shows the region's."""
    corner = h.grab(box.left, box.top, 8, 8)
    return all(corner.at(box.left + dx, box.top + dy) == pattern.pixel(region.left + dx,
                                                                        region.top + dy)
               for dy in range(8) for dx in range(8))


def timed_capture(h, window, start, end):
    """A capture through the overlay: the drag, and how long from the release
    until the new main window shows the picture."""
    box = picture_box_of(window)
    offset = (box["client"][0] - window.rect.left, box["client"][1] - window.rect.top)
    left, top = centred_rect(h.screen)[:2]
    box_rect = Rect(left + offset[0], top + offset[1], left + offset[0] + 8, top + offset[1] + 8)
    region = selected_region(start, end, h.screen)
    h.open_overlay(window)
    (x0, y0), (x1, y1) = start, end
    h.move(*start)
    h.press()
    h.move_through([(x0 + (x1 - x0) * i // 6, y0 + (y1 - y0) * i // 6) for i in range(1, 7)])
    released = time.monotonic()
    h.release()
    wait_for(lambda: picture_shown(h, box_rect, region), "the picture after the release", 10,
             interval=0.01)
    elapsed = time.monotonic() - released
    return h.wait_main_window(), region, elapsed


def run_display(h, kind):
    h.use_display(kind)
    window = h.start()
    h.windows()
    if kind != "virtual":
        window = check_caption(h, window, kind)
    # The overlay: hovering, then dragging, against the desktop at alpha 50.
    h.open_overlay(window)
    h.move_through([(640, 360), (700, 400), (760, 420)])
    check_overlay_drawing(h, (760, 420), None, f"{kind}: the crosshair over the desktop")
    h.move(300, 200)
    h.press()
    h.move_through([(350, 250), (420, 300), (500, 350)])
    check_overlay_drawing(h, (500, 350), (300, 200), f"{kind}: the selection over the desktop")
    h.key("Escape")
    h.release()
    window = h.wait_main_window()
    # Exact captures in every direction, each timed from its release.
    times = []
    for name, start, end in DRAGS:
        window, region, elapsed = timed_capture(h, window, start, end)
        times.append(elapsed)
        check_box_shows(h, window, region, f"{kind}: the drag {name}")
    median = statistics.median(times)
    print(f"    {kind}: release to picture {', '.join(f'{t * 1000:.0f}' for t in times)} ms, "
          f"median {median * 1000:.0f} ms", flush=True)
    check(median <= RELEASE_LIMIT_S,
          f"{kind}: the picture came back {median * 1000:.0f} ms after the release (median of "
          f"{len(times)}), more than {RELEASE_LIMIT_S * 1000:.0f} ms")
    if kind != "virtual":
        window = check_other_captions(h, window, kind)
    if kind == "bare":
        # Wine draws this caption; its close button ends the program.
        h.click(*h.caption_button(window, 0))
        code = h.wait_exit()
        check(code == 0, f"{kind}: the close button ended the program with {code}")
    else:
        h.stop()
    # Captures stay exact in physical pixels on scaled displays.
    for dpi in SCALED_DPIS:
        _shown["rig"].set_dpi(dpi)
        window = h.start()
        for name, start, end in DRAGS[:2]:
            window = capture(h, window, start, end)
            check_box_shows(h, window, selected_region(start, end, h.screen),
                            f"{kind} at {dpi} dpi: the drag {name}")
        h.stop()


def on_display(kind):
    def scenario(h):
        run_display(h, kind)

    scenario.__name__ = f"on_{kind}"
    return scenario


HARNESS = DisplayHarness
SCENARIOS = [on_display(kind) for kind in displays.KINDS]
TEARDOWN = stop_display
