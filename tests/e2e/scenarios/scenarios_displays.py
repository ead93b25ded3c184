"""The program on each kind of X display a user may have (tests/support/
displays.py), started without the rig: how the overlay looks (the desktop at
alpha 50 beneath its drawing), that captures are exact, how soon the picture
is back after the release, and that the main window, the editor and the save
dialog have a caption that moves them. Off the virtual desktop, the windows
added since: a pin over the main window, a long capture's frame and bar over
scroll_page.exe, and the text window with its caption. Each display has its
own Xvfb and Wine prefix, apart from the rig's."""

import os
import statistics
import sys
import time

from harness import DIALOG_CLASS, Harness, Rect, check, pattern, wait_for
from scenarios_capture import (DRAGS, capture, check_box_shows, check_overlay_drawing,
                               selected_region)
from scenarios_clipboard import clipboard_bytes, wait_image_on_clipboard
from scenarios_editor import EDITOR_TITLE
from scenarios_long_capture import (Page, bar_tools, check_frame_shows, check_picture,
                                    check_preview, finish_by, scroll_by_wheel, select_page,
                                    start_long_capture)
from scenarios_main_window import centred_rect, picture_box_of
from scenarios_pins import capture as capture_region
from scenarios_pins import (check_shows_region, drag_on, inflated, main_window, moved,
                            picture_area, pin_with_keys, pins, wait_pins)
from scenarios_text import ANSWER, END, LINES, START, StandIn, box_text, wait_text_window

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
        """The display of that kind at 96 dpi: the one shown if it is that."""
        rig = _shown["rig"]
        if rig is None or rig.kind != kind or rig.config().get("dpi") != 96:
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
    check_drawn(h, Rect(left, top, right, bottom), f"{what}: the caption", (right - left) // 20)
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


def check_drawn(h, area, what, allowed=None):
    """The window drawn at area: no more than allowed pixels (a twentieth
    of them unless given) show the desktop through it. Returns the grab."""
    image = h.grab_rect(area)
    showing = [(x, y) for y in range(area.top, area.bottom) for x in range(area.left, area.right)
               if image.at(x, y) == pattern.pixel(x, y)]
    if allowed is None:
        allowed = area.width * area.height // 20
    check(len(showing) < allowed,
          f"{what}: the desktop shows through at {len(showing)} points, first {showing[:4]} "
          f"(kept {h.keep(image, 'not-drawn')})")
    return image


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


# Where a window manager runs, Wine hands a clicked pin over to it on its first
# move, unmapping it: the keyboard goes back to the main window and the drag
# stops after its first step (docs/verification.md, Displays).
DRAG_CUT_SHORT = ("openbox", "picom")
# Without one, Wine draws the window it activates over the pins, which its own
# order of windows keeps above it (docs/verification.md, Displays).
RAISED_OVER_PINS = ("bare",)


def check_pin_follows_drag(h, pin, region, kind):
    """Dragged by 137,61 a step at a time, each step followed before the next."""
    start = (region.left + 50, region.top + 40)
    h.move(*start)
    h.press()
    try:
        drag_on(h, picture_area(pin), start,
                [(start[0] + 137 * i // 8, start[1] + 61 * i // 8) for i in range(1, 9)],
                f"{kind}: the pin dragged by 137,61")
    finally:
        h.release()
    expected = inflated(moved(region, 137, 61), 1)
    pin = wait_for(lambda: next((p for p in pins(h) if p["rect"] == expected), None),
                   f"{kind}: the pin moved to {expected}")
    check_shows_region(h, picture_area(pin), region, f"{kind}: the moved pin")
    return pin


def run_pin(h, kind):
    """A pin over the main window's corner: where the capture was taken, above
    the main window even once that is activated (on screen where Wine keeps
    it so, RAISED_OVER_PINS), the captured pixels, moved by a drag (where Wine
    lets it, DRAG_CUT_SHORT), closed by Esc."""
    window = h.start()
    main = window.rect
    region = Rect(main.left - 160, main.top - 100, main.left + 120, main.top + 110)
    window = capture_region(h, window, region)
    pin = pin_with_keys(h, 1)[0]
    check(pin["rect"] == inflated(region, 1), f"{kind}: the pin at {pin.rect}, the region was {region}")
    covered = window.rect.intersect(region)
    check(covered.width > 0 and covered.height > 0,
          f"{kind}: the pin {pin.rect} misses the main window {window.rect}")
    check_shows_region(h, picture_area(pin), region, f"{kind}: the pin over the main window")
    # The pin given the keyboard, then the main window: that raises it.
    h.click(*picture_area(pin).center())
    wait_for(lambda: pins(h)[0]["foreground"], f"{kind}: the clicked pin in front")
    h.click(window.client.right - 20, window.client.bottom - 20)
    wait_for(lambda: main_window(h)["foreground"], f"{kind}: the clicked main window in front")
    order = [w.hwnd for w in h.windows()]
    check(order.index(pin.hwnd) < order.index(window.hwnd),
          f"{kind}: the main window clicked to the front is above the pin in the window order")
    if kind not in RAISED_OVER_PINS:
        check_shows_region(h, covered, covered, f"{kind}: the pin over the main window in front")
    if kind not in DRAG_CUT_SHORT:
        pin = check_pin_follows_drag(h, pin, region, kind)
    h.click(*picture_area(pin).center())
    wait_for(lambda: pins(h) and pins(h)[0]["foreground"], f"{kind}: the clicked pin in front")
    h.key("Escape")
    wait_pins(h, 0, f"{kind}: Esc to close the pin")
    check(main_window(h) is not None, f"{kind}: the main window went with the pin")


def bar_buttons(h, bar):
    """The bar's buttons, from the first to the last; the label of the height
    stitched beside them changes."""
    buttons = [rect for tip, rect in bar_tools(h, bar).items() if tip != "已拼接的高度"]
    return Rect(min(b.left for b in buttons), min(b.top for b in buttons),
                max(b.right for b in buttons), max(b.bottom for b in buttons))


def run_long_capture(h, kind):
    """Over scroll_page.exe: the frame on all four sides and the bar's
    buttons drawn with their labels, unchanged once the page has the
    keyboard; two wheel notches stitched; 完成 gives the main window, in
    front, the stitched picture."""
    with Page(h, "instant", 700) as page:
        window = h.start()
        start_long_capture(h, window, "menu")
        bar = select_page(h, page)
        region = page.region()
        check_frame_shows(h, region)
        buttons = bar_buttons(h, bar)
        h.move(*region.center())
        drawn = check_drawn(h, buttons, f"{kind}: the long capture's bar")
        colours = {drawn.data[i:i + 3] for i in range(0, len(drawn.data), 3)}
        check(len(colours) > 2, f"{kind}: the bar's buttons show no labels, only {colours} "
              f"(kept {h.keep(drawn, 'bar')})")
        row = scroll_by_wheel(h, page, 2)
        check(row == 2 * page.info["notch"], f"{kind}: the page at row {row} after two notches")
        again = h.grab_rect(buttons)
        check(again.data == drawn.data,
              f"{kind}: the bar's buttons changed once the page had the keyboard "
              f"(kept {h.keep(drawn, 'bar-before')}, {h.keep(again, 'bar-after')})")
        shown_rows = row + page.info["viewport"]
        check_preview(h, page, shown_rows)
        window = finish_by(h, bar, "button")
        check(window["foreground"], f"{kind}: the main window is back but not in front")
        h.key("ctrl+c")
        wait_image_on_clipboard(h, f"{kind}: after the long capture")
        check_picture(h, page, clipboard_bytes(h, "image/png"), "png", shown_rows,
                      f"{kind}: the stitched picture copied")


def run_text_window(h, kind):
    """提取文字 with the stand-in engine: the text window in front with the
    lines, drawn, and a caption that moves it."""
    engine = StandIn(h, ANSWER)
    try:
        capture(h, h.start(), START, END)
        h.key("ctrl+shift+c")
        text = wait_text_window(h)
        check(box_text(h, text).split("\r\n") == LINES,
              f"{kind}: the text window shows {box_text(h, text)!r}")
        check(text["foreground"], f"{kind}: the text window is not in front")
        check_drawn(h, text.client, f"{kind}: the text window")
        check_caption(h, text, f"{kind}: the text window", menu_bar=False)
    finally:
        h.stop()
        engine.remove()


def on_display(kind, run=run_display, what=""):
    def scenario(h):
        h.use_display(kind)
        run(h, kind)

    scenario.__name__ = f"{what}on_{kind}"
    return scenario


HARNESS = DisplayHarness
# The newer windows first, on the display the main checks then reuse at 96 dpi.
SCENARIOS = [scenario for kind in displays.KINDS for scenario in (
    ([] if kind == "virtual" else [on_display(kind, run_pin, "pin_"),
                                   on_display(kind, run_long_capture, "long_capture_"),
                                   on_display(kind, run_text_window, "text_window_")])
    + [on_display(kind)])]
TEARDOWN = stop_display
