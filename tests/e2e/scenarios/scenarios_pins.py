"""Pins: a capture kept on screen above every window. Made from the main
window, moved, zoomed, made translucent, closed, captured over, outliving the
main window, and two hundred of them at once."""

import os
import time

from harness import MAIN_TITLE, Rect, ScenarioFailure, check, pattern, wait_for, windows_path
from reliability_support import object_counts
from scenarios_clipboard import check_clipboard_holds
from scenarios_keys import Holder
from scenarios_save import check_bmp_of_region, dialogs_owned_by, enter_name, with_added_extension

PIN_TITLE = "钉图"
EDITOR_TITLE = "编辑图片 - 琥柚星截图软件工具V1.0"
WS_EX_TOPMOST = 0x8
WS_EX_TOOLWINDOW = 0x80
WS_EX_APPWINDOW = 0x40000
WS_EX_LAYERED = 0x80000
MFS_GRAYED = 0x3
PIN_MENU = ["复制图片", "提取文字", "保存图片", "编辑图片", "原始大小", "不透明度", "关闭", "关闭所有钉图"]

# Away from the main window, which opens centred on the 1280x720 desktop.
REGION = Rect(40, 60, 360, 300)


# ---- finding the program's windows ---------------------------------------------
def pins(h):
    return [w for w in h.program_windows() if w["title"] == PIN_TITLE]


def wait_pins(h, count, what, timeout=15):
    def counted():
        check(h.running(), f"the program ended while waiting for {what}")
        found = pins(h)
        return (found,) if len(found) == count else None

    return wait_for(counted, what, timeout)[0]


def the_pin(h, what="the pin"):
    return wait_pins(h, 1, what)[0]


def main_window(h):
    found = [w for w in h.program_windows() if w["title"] == MAIN_TITLE]
    return found[0] if found else None


def wait_main(h, what="the main window back"):
    def back():
        check(h.running(), f"the program ended while waiting for {what}")
        windows = h.program_windows()
        overlay = [w for w in windows if w["rect"] == [0, 0, *h.screen]]
        main = [w for w in windows if w["title"] == MAIN_TITLE]
        return main[0] if main and not overlay else None

    return wait_for(back, what)


def picture_area(pin):
    """The pin's picture on screen: its window inside the one-pixel border."""
    r = pin.rect
    return Rect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1)


def inflated(rect, by):
    return [rect.left - by, rect.top - by, rect.right + by, rect.bottom + by]


def moved(rect, dx, dy):
    return Rect(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy)


def corners(rect):
    return [rect.left, rect.top, rect.right, rect.bottom]


# ---- making pins ---------------------------------------------------------------
def open_overlay(h, window):
    h.choose_menu_item(window, "进行截图")
    return wait_for(lambda: next((w for w in h.program_windows()
                                  if w["rect"] == [0, 0, *h.screen]), None), "the overlay")


def capture(h, window, region):
    open_overlay(h, window)
    h.drag((region.left, region.top), (region.right, region.bottom))
    return wait_main(h, "the main window after the capture")


def pin_with_keys(h, count_after):
    """Ctrl+T in the main window, which has the keyboard."""
    h.key("ctrl+t")
    return wait_pins(h, count_after, f"{count_after} pins after Ctrl+T")


def start_with_pin(h, region=REGION):
    window = capture(h, h.start(), region)
    return window, pin_with_keys(h, 1)[0]


# ---- reading the screen ----------------------------------------------------------
def pattern_mismatches(image, area, region, zoom=1, origin=None):
    """Points of area whose pixel is not the pattern of region drawn from
    origin (area's corner unless given) at a whole-number zoom."""
    ox, oy = origin or (area.left, area.top)
    bad = []
    for y in range(area.top, area.bottom):
        for x in range(area.left, area.right):
            expected = pattern.pixel(region.left + (x - ox) // zoom, region.top + (y - oy) // zoom)
            if image.at(x, y) != expected:
                bad.append(((x, y), image.at(x, y), expected))
    return bad


def check_shows_region(h, pin_area, region, what, zoom=1):
    """Waits until the screen at pin_area, where it is on the screen, is the
    pattern of region at zoom."""
    visible = pin_area.intersect(Rect(0, 0, *h.screen))

    def settled():
        image = h.grab_rect(visible)
        settled.last = (pattern_mismatches(image, visible, region, zoom,
                                           (pin_area.left, pin_area.top)), image)
        return not settled.last[0]

    try:
        wait_for(settled, what, timeout=10)
    except ScenarioFailure:
        bad, image = settled.last
        raise ScenarioFailure(f"{what}: {len(bad)} pixels differ, first (point, seen, expected) "
                              f"{bad[:3]} (kept {h.keep(image, 'pin')})")


def border_pixels(image, rect):
    ring = [(x, rect.top) for x in range(rect.left, rect.right)]
    ring += [(x, rect.bottom - 1) for x in range(rect.left, rect.right)]
    ring += [(rect.left, y) for y in range(rect.top + 1, rect.bottom - 1)]
    ring += [(rect.right - 1, y) for y in range(rect.top + 1, rect.bottom - 1)]
    return [image.at(x, y) for x, y in ring]


def distance(a, b):
    return sum((p - q) ** 2 for p, q in zip(a, b)) ** 0.5


def stays(condition, what, seconds=1.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        check(condition(), what)
        time.sleep(0.1)


# ---- scenarios -------------------------------------------------------------------
def a_pin_shows_the_capture_where_it_was_taken(h):
    window, pin = start_with_pin(h)
    check(pin["rect"] == inflated(REGION, 1),
          f"the pin at {pin.rect}, the region was {REGION}")
    check_shows_region(h, REGION, REGION, "the pin over its own region")
    # The border stands apart from the picture's edge beside it.
    image = h.grab_rect(pin.rect)
    ring = border_pixels(image, pin.rect)
    check(len(set(ring)) == 1, f"the border has several colours: {sorted(set(ring))[:5]}")
    edge = border_pixels(image, picture_area(pin))
    closest = min(distance(ring[0], p) for p in edge)
    check(closest > 100, f"the border {ring[0]} comes within {closest:.0f} of the edge's colours")
    style = pin["exstyle"]
    check(style & WS_EX_TOPMOST, f"the pin is not always on top: {style:#x}")
    check(style & WS_EX_TOOLWINDOW and not style & WS_EX_APPWINDOW,
          f"the pin would have a taskbar button: {style:#x}")
    check(main_window(h)["foreground"] and not pin["foreground"],
          "the pin took the keyboard from the main window")


def another_programs_window_stays_beneath(h):
    """Read from the window order, not the screen: Wine's virtual desktop draws
    another program's window brought to the front above every window of this
    one, topmost or not, whatever the order says."""
    window, pin = start_with_pin(h, Rect(100, 60, 300, 200))
    with Holder(h) as holder:
        held = holder.window()
        check(held.rect.intersect(pin.rect).width > 0, f"holder {held.rect} misses pin {pin.rect}")
        for _ in range(2):
            h.click(held.client.left + 10, held.client.bottom - 10)
            wait_for(lambda: holder.window()["foreground"], "the other program in the foreground")
            order = [w.hwnd for w in h.windows()]
            check(order.index(pin.hwnd) < order.index(holder.hwnd),
                  "the other program's window is above the pin in the window order")
            check(pins(h)[0]["exstyle"] & WS_EX_TOPMOST, "the pin is no longer topmost")
            # Then the program's main window in front, and the other again.
            h.click(*main_window(h).client.center())
            wait_for(lambda: main_window(h)["foreground"], "the main window in the foreground")


def a_drag_moves_the_pin_by_its_distance(h):
    window, pin = start_with_pin(h)
    before = pin.rect
    for dx, dy in ((137, 61), (-90, 150)):
        start = (before.left + 50, before.top + 40)
        h.move(*start)
        h.press()
        try:
            drag_on(h, picture_area(pin), start,
                    [(start[0] + dx * i // 8, start[1] + dy * i // 8) for i in range(1, 9)],
                    f"the pin dragged by {dx},{dy}")
        finally:
            h.release()
        expected = corners(moved(before, dx, dy))
        pin = wait_for(lambda: next((p for p in pins(h) if p["rect"] == expected), None),
                       f"the pin moved by {dx},{dy} to {expected} (it is at {pins(h)[0]['rect']})")
        before = pin.rect
    check_shows_region(h, picture_area(pin), REGION, "the moved pin")


def zoomed_area(area, width, height, pointer):
    """The picture's new area when the point under pointer stays put; the
    offsets used here scale to whole pixels."""
    px, py = pointer
    left = px - (px - area.left) * width // area.width
    top = py - (py - area.top) * height // area.height
    return Rect(left, top, left + width, top + height)


def wheel(h, button, times=1, ctrl=False):
    if ctrl:
        h.xdotool("keydown", "ctrl")
    for _ in range(times):
        h.xdotool("click", button)
    if ctrl:
        h.xdotool("keyup", "ctrl")


def wait_picture_area(h, expected, what):
    def there():
        found = pins(h)
        return found[0] if found and corners(picture_area(found[0])) == corners(expected) else None

    try:
        return wait_for(there, what)
    except ScenarioFailure:
        raise ScenarioFailure(f"{what}: the picture is at {picture_area(pins(h)[0])}, "
                              f"expected {expected}")


def drag_on(h, area, pointer, points, what):
    """Moves the held pointer from pointer through points, each step seen
    moving the picture as far as the pointer went before the next. Under
    Wine's virtual desktop a move is placed by the window's new position
    while X may have taken it relative to the old one, so a step sent before
    the pin has followed the one before lands that much too far."""
    for point in points:
        h.move_through([point])
        dx, dy = point[0] - pointer[0], point[1] - pointer[1]
        wait_picture_area(h, moved(area, dx, dy), f"{what} (at {dx},{dy})")
    return picture_area(pins(h)[0])


def the_wheel_zooms_around_the_pointer(h):
    window, pin = start_with_pin(h)
    area = picture_area(pin)
    # 60 and 50 pixels in: 10 % more is a whole 6 and 5; the main window keeps
    # the keyboard, the turn goes to the pin under the pointer.
    pointer = (area.left + 60, area.top + 50)
    h.move(*pointer)
    wheel(h, 4)
    area = wait_picture_area(h, zoomed_area(area, 352, 264, pointer), "the pin at 110 %")
    area = picture_area(area)
    wheel(h, 4, 9)
    area = picture_area(wait_picture_area(h, zoomed_area(area, 640, 480, pointer),
                                          "the pin at 200 %"))
    # Enlarged, each picture pixel is a sharp 2 x 2 square.
    check_shows_region(h, area, REGION, "the pin at 200 % in squares", zoom=2)
    h.click(*pointer, button=2)
    area = picture_area(wait_picture_area(h, zoomed_area(area, 320, 240, pointer),
                                          "the middle click back to 100 %"))
    check_shows_region(h, area, REGION, "the pin back at 100 %")
    wheel(h, 5, 12)
    wait_picture_area(h, zoomed_area(area, 32, 24, pointer), "the pin at its smallest, 10 %")
    # Ctrl+0 where the pin has the keyboard: a click gives it that.
    h.click(*pointer)
    wait_for(lambda: pins(h)[0]["foreground"], "the clicked pin with the keyboard")
    h.key("ctrl+0")
    wait_for(lambda: picture_area(pins(h)[0]).width == 320 and picture_area(pins(h)[0]).height == 240,
             "Ctrl+0 back to 100 %")


def the_wheel_during_a_drag_keeps_the_new_size(h):
    """A turn while the left button is held zooms the pin where it is; the
    rest of the drag moves the zoomed pin on from there."""
    window, pin = start_with_pin(h)
    area = picture_area(pin)
    start = (area.left + 60, area.top + 50)
    h.move(*start)
    h.press()
    try:
        pointer = (start[0] + 30, start[1] + 20)
        area = drag_on(h, area, start, [(start[0] + 10, start[1] + 7),
                                        (start[0] + 20, start[1] + 14), pointer],
                       "the pin dragged 30,20")
        wheel(h, 4)
        area = picture_area(wait_picture_area(h, zoomed_area(area, 352, 264, pointer),
                                              "the dragged pin at 110 %"))
        area = drag_on(h, area, pointer, [(pointer[0] + 20, pointer[1] + 15),
                                          (pointer[0] + 40, pointer[1] + 30)],
                       "the zoomed pin dragged on by 40,30")
    finally:
        h.release()
    stays(lambda: corners(picture_area(pins(h)[0])) == corners(area),
          "the pin moved or changed size after the release")


def alpha_of(h):
    pin = pins(h)[0]
    return pin["alpha"] if pin["exstyle"] & WS_EX_LAYERED else 255


def ctrl_wheel_changes_the_opacity(h):
    window, pin = start_with_pin(h)
    h.move(*picture_area(pin).center())
    # 80 % of 255, rounded.
    wheel(h, 5, 2, ctrl=True)
    wait_for(lambda: alpha_of(h) == 204, f"80 % opacity (alpha {alpha_of(h)})")
    check(picture_area(pins(h)[0]).width == REGION.width, "Ctrl+wheel changed the size")
    wheel(h, 5, 9, ctrl=True)
    wait_for(lambda: alpha_of(h) == 51, f"the least opacity, 20 % (alpha {alpha_of(h)})")
    items = open_pin_menu(h, pins(h)[0])
    h.click(*Rect.of(items["不透明度"]["rect"]).center())
    submenu = wait_for(lambda: [i for p in h.popups() for i in h.menu_of(p)
                                if i["text"] == "40%" and "rect" in i], "the opacity submenu")
    h.click(*Rect.of(submenu[0]["rect"]).center())
    wait_for(lambda: alpha_of(h) == 102, f"40 % from the menu (alpha {alpha_of(h)})")
    h.move(*picture_area(pins(h)[0]).center())
    wheel(h, 4, 8, ctrl=True)
    wait_for(lambda: not pins(h)[0]["exstyle"] & WS_EX_LAYERED, "opaque again at 100 %")
    check_shows_region(h, REGION, REGION, "the opaque pin")


def open_pin_menu(h, pin, at=None):
    h.click(*(at or picture_area(pin).center()), button=3)
    popup = h.wait_popup()
    items = wait_for(lambda: [i for i in h.menu_of(popup) if "rect" in i and i["text"]],
                     "the pin's menu items")
    return {i["text"]: i for i in items}


def the_right_button_opens_the_menu_and_the_pin_stays(h):
    window, pin = start_with_pin(h)
    items = open_pin_menu(h, pin)
    check(list(items) == PIN_MENU, f"the pin's menu: {list(items)}")
    stays(lambda: len(pins(h)) == 1, "the pin closed with its menu open")
    h.key("Escape")
    wait_for(lambda: not h.popups(), "the menu to close")
    stays(lambda: len(pins(h)) == 1, "the pin closed after its menu")
    check_shows_region(h, REGION, REGION, "the pin after its menu")
    items = open_pin_menu(h, pin)
    h.click(*Rect.of(items["复制图片"]["rect"]).center())
    check_clipboard_holds(h, REGION, "copied from the pin's menu")
    items = open_pin_menu(h, pin)
    h.click(*Rect.of(items["编辑图片"]["rect"]).center())
    editor = wait_for(lambda: next((w for w in h.program_windows() if w["title"] == EDITOR_TITLE),
                                   None), "the editor opened from the pin")
    check(editor["foreground"] and len(pins(h)) == 1, "the pin closed as the editor opened")
    items = open_pin_menu(h, pin)
    h.click(*Rect.of(items["关闭"]["rect"]).center())
    wait_pins(h, 0, "the pin closed by 关闭")
    check(main_window(h) is not None, "the main window went with the pin")


def second_pin_beside(h, first):
    """Another pin of the same capture, dragged off the first."""
    pin_with_keys(h, 2)
    h.drag(picture_area(first).center(), (picture_area(first).center()[0] + 500,
                                          picture_area(first).center()[1] + 300), steps=8)
    return wait_for(lambda: (lambda p: p if len({tuple(w["rect"]) for w in p}) == 2 else None)(
        pins(h)), "two pins apart")


def two_pins_close_by_double_click_and_escape(h):
    window, first = start_with_pin(h)
    both = second_pin_beside(h, first)
    moved = next(p for p in both if p["rect"] != first["rect"])
    check_shows_region(h, picture_area(first), REGION, "the first of two pins")
    check_shows_region(h, picture_area(moved), REGION, "the second of two pins")
    h.move(*picture_area(first).center())
    h.xdotool("click", "--repeat", 2, "--delay", 80, 1)
    wait_for(lambda: [p.hwnd for p in pins(h)] == [moved.hwnd], "the double-clicked pin closed")
    h.click(*picture_area(moved).center())
    wait_for(lambda: pins(h)[0]["foreground"], "the clicked pin with the keyboard")
    h.key("Escape")
    wait_pins(h, 0, "Esc to close the pin")
    check(h.running() and main_window(h) is not None, "the program or its main window went")


def close_all_pins_and_keys(h):
    """关闭所有钉图 closes every pin; Ctrl+C and Ctrl+S in a pin as in the main
    window."""
    window, first = start_with_pin(h)
    second_pin_beside(h, first)
    h.click(*picture_area(first).center())
    wait_for(lambda: next(p for p in pins(h) if p.hwnd == first.hwnd)["foreground"],
             "the first pin with the keyboard")
    h.key("ctrl+c")
    check_clipboard_holds(h, REGION, "after Ctrl+C in a pin")
    h.key("ctrl+s")
    dialog = wait_for(lambda: dialogs_owned_by(h, first), "the save dialog owned by the pin")[0]
    target = os.path.join(h.work, "from-pin")
    enter_name(h, dialog, windows_path(target))
    wait_for(lambda: not dialogs_owned_by(h, first), "the save dialog to close")
    check_bmp_of_region(with_added_extension(target), REGION, "saved from a pin")
    items = open_pin_menu(h, first)
    h.click(*Rect.of(items["关闭所有钉图"]["rect"]).center())
    wait_pins(h, 0, "every pin closed by 关闭所有钉图")
    check(main_window(h) is not None, "the main window went with the pins")


def a_capture_over_a_pin_contains_it(h):
    window, pin = start_with_pin(h)
    # Moved, the pin shows its region where the pattern differs.
    h.drag(picture_area(pin).center(), (picture_area(pin).center()[0] + 90,
                                        picture_area(pin).center()[1] + 70), steps=8)
    pin = wait_for(lambda: next((p for p in pins(h) if p["rect"] != inflated(REGION, 1)), None),
                   "the pin moved")
    # Translucent, it is still part of the screen a capture copies.
    h.move(*picture_area(pin).center())
    wheel(h, 5, ctrl=True)
    wait_for(lambda: alpha_of(h) < 255, "the pin translucent")
    over = Rect(pin.rect.left - 30, pin.rect.top - 20, pin.rect.right - 100, pin.rect.bottom - 80)
    before = h.grab_rect(over)
    check(pattern_mismatches(before, over, over), "the pin does not show over the pattern")
    overlay = open_overlay(h, main_window(h))
    order = [w.hwnd for w in h.windows()]
    lowered = next(p for p in pins(h) if p.hwnd == pin.hwnd)
    check(order.index(overlay.hwnd) < order.index(pin.hwnd), "the pin is above the overlay")
    check(not lowered["exstyle"] & WS_EX_TOPMOST, "the pin stays topmost over the overlay")
    h.drag((over.left, over.top), (over.right, over.bottom))
    wait_main(h, "the main window after the capture over the pin")
    wait_for(lambda: wait_pins(h, 1, "the pin still shown after the capture")[0]["exstyle"]
             & WS_EX_TOPMOST, "the pin topmost again")
    # Pinned, the new capture covers the screen it was taken of exactly.
    pin_with_keys(h, 2)
    after = h.grab_rect(over)
    differ = [(x, y) for y in range(over.top, over.bottom) for x in range(over.left, over.right)
              if after.at(x, y) != before.at(x, y)]
    check(not differ, f"the capture over the pin differs from the screen at {len(differ)} points, "
          f"first {differ[:3]} (kept {h.keep(after, 'after')}, {h.keep(before, 'before')})")


def closing_the_main_window_leaves_the_pin(h):
    window, pin = start_with_pin(h)
    h.key("Escape")  # the main window has the keyboard; Esc closes it
    wait_for(lambda: main_window(h) is None, "the main window to close")
    stays(lambda: h.running() and len(pins(h)) == 1, "the pin or the program went with the main window")
    check_shows_region(h, REGION, REGION, "the pin without the main window")
    h.move(*picture_area(pin).center())
    h.xdotool("click", "--repeat", 2, "--delay", 80, 1)
    code = h.wait_exit()
    check(code == 0, f"the program ended with {code} after its last pin")


def the_editor_pins_its_picture(h):
    """Ctrl+T in the editor: a pin of its picture, centred on its display,
    since the editor's picture need not be the captured region any more."""
    window = capture(h, h.start(), REGION)
    h.key("ctrl+e")
    editor = wait_for(lambda: next((w for w in h.program_windows() if w["title"] == EDITOR_TITLE
                                    and w["foreground"]), None), "the editor in front")
    h.key("ctrl+t")
    pin = the_pin(h, "the pin from the editor")
    left = (h.screen[0] - REGION.width) // 2
    top = (h.screen[1] - REGION.height) // 2
    expected = Rect(left, top, left + REGION.width, top + REGION.height)
    check(corners(picture_area(pin)) == corners(expected),
          f"the editor's pin at {picture_area(pin)}, centred would be {expected}")
    check_shows_region(h, expected, REGION, "the editor's pin")
    check(next(w for w in h.program_windows() if w.hwnd == editor.hwnd)["foreground"],
          "the pin took the keyboard from the editor")


def editor_of(h, what):
    return wait_for(lambda: next((w for w in h.program_windows() if w["title"] == EDITOR_TITLE
                                  and w["foreground"]), None), what)


def pin_from_main_window(h, count_after):
    h.click(*main_window(h).client.center())
    wait_for(lambda: main_window(h)["foreground"], "the main window in the foreground")
    return pin_with_keys(h, count_after)


def done_keeps_where_the_edited_picture_came_from(h):
    """完成 in an editor opened on a pin, or on a capture older than the main
    window's, gives the main window that picture with its own place: its pin
    opens where that capture was taken, not where the latest one was."""
    later = Rect(700, 380, 900, 520)
    window, pin = start_with_pin(h)
    capture(h, main_window(h), later)
    items = open_pin_menu(h, pin)
    h.click(*Rect.of(items["编辑图片"]["rect"]).center())
    editor_of(h, "the editor on the pin")
    h.key("Return")
    wait_for(lambda: not any(w["title"] == EDITOR_TITLE for w in h.program_windows()),
             "完成 to close the editor")
    pinned = [p for p in pin_from_main_window(h, 2) if p.hwnd != pin.hwnd][0]
    check(corners(picture_area(pinned)) == corners(REGION),
          f"the pin after 完成 on the pin's picture at {picture_area(pinned)}, "
          f"its capture was taken at {REGION}")
    check_shows_region(h, REGION, REGION, "the pin of the pin's edited picture")
    close_all_from(h, pinned)
    # An editor on the first capture, finished after a newer one.
    capture(h, main_window(h), REGION)
    h.key("ctrl+e")
    editor_of(h, "the editor on the first capture")
    # The editor lies over the main window's menu: the hotkey starts this one.
    h.key("ctrl+alt+a")
    wait_for(lambda: next((w for w in h.program_windows() if w["rect"] == [0, 0, *h.screen]),
                          None), "the overlay from Ctrl+Alt+A")
    h.drag((later.left, later.top), (later.right, later.bottom))
    wait_main(h, "the main window after the newer capture")
    # Its title bar, left of the main window in front of it.
    editor = editor_of_any(h)
    h.click(editor.rect.left + 40, (editor.rect.top + editor.client.top) // 2)
    editor_of(h, "the older capture's editor in front")
    h.key("Return")
    wait_for(lambda: not any(w["title"] == EDITOR_TITLE for w in h.program_windows()),
             "完成 to close the older capture's editor")
    pinned = pin_from_main_window(h, 1)[0]
    check(corners(picture_area(pinned)) == corners(REGION),
          f"the pin after 完成 on the older capture at {picture_area(pinned)}, "
          f"it was taken at {REGION}")


def editor_of_any(h):
    return wait_for(lambda: next((w for w in h.program_windows() if w["title"] == EDITOR_TITLE),
                                 None), "the editor")


def exit_closes_the_pins_too(h):
    window, first = start_with_pin(h)
    second_pin_beside(h, first)
    h.choose_menu_item(main_window(h), "退出")
    code = h.wait_exit()
    check(code == 0, f"退出 with two pins open ended the program with {code}")


PINS_AT_ONCE = 200


def open_many_pins(h):
    started = time.monotonic()
    for _ in range(PINS_AT_ONCE):
        h.key("ctrl+t")
    opened = wait_pins(h, PINS_AT_ONCE, f"{PINS_AT_ONCE} pins", timeout=120)
    return opened, time.monotonic() - started


def close_all_from(h, pin, at=None):
    """The seconds from the click on 关闭所有钉图 to no pin left."""
    items = open_pin_menu(h, pin, at)
    started = time.monotonic()
    h.click(*Rect.of(items["关闭所有钉图"]["rect"]).center())
    # Hidden together, 200 pins have gone in 0.4 to 5 s here, on a busy machine
    # too; hidden one by one, each repainting what it covered, they took 35 s
    # on a quiet one, and over a minute on a busy one.
    wait_pins(h, 0, "all pins closed", timeout=20)
    return time.monotonic() - started


def two_hundred_pins_stay_responsive_and_give_back_every_object(h):
    """The first round of pins leaves Wine holding a cache of GDI objects that
    stops growing at about a hundred whatever the number of pins; every round
    after it must give back exactly what it took."""
    window = capture(h, h.start(), Rect(40, 60, 240, 210))
    opened, _ = open_many_pins(h)
    close_all_from(h, opened[0])
    before = object_counts(h, main_window(h))
    opened, made = open_many_pins(h)
    holding = object_counts(h, main_window(h))
    # The one on top still follows a drag at once.
    top = opened[0]
    start = picture_area(top).center()
    end = (start[0] + 400, start[1] + 250)
    moved_at = time.monotonic()
    h.drag(start, end, steps=8)
    wait_for(lambda: any(p["rect"][0] == top.rect.left + 400 for p in pins(h)),
             "the top pin to follow the drag")
    drag_seconds = time.monotonic() - moved_at
    closed = close_all_from(h, top, at=end)
    after = object_counts(h, main_window(h))
    print(f"    {PINS_AT_ONCE} pins in {made:.1f} s, a drag followed in {drag_seconds:.2f} s, "
          f"closed in {closed:.1f} s; "
          f"GDI {before['gdi']} -> {holding['gdi']} -> {after['gdi']}, windows "
          f"{before['windows']} -> {holding['windows']} -> {after['windows']}, menus "
          f"{before['menus']} -> {after['menus']}", flush=True)
    check(holding["windows"] - before["windows"] >= PINS_AT_ONCE,
          "the count did not see the pins' windows")
    for kind in ("gdi", "windows", "menus"):
        check(after[kind] == before[kind],
              f"{kind}: {before[kind]} before the pins, {after[kind]} after closing them")


SCENARIOS = [
    a_pin_shows_the_capture_where_it_was_taken,
    another_programs_window_stays_beneath,
    a_drag_moves_the_pin_by_its_distance,
    the_wheel_zooms_around_the_pointer,
    the_wheel_during_a_drag_keeps_the_new_size,
    ctrl_wheel_changes_the_opacity,
    the_right_button_opens_the_menu_and_the_pin_stays,
    two_pins_close_by_double_click_and_escape,
    close_all_pins_and_keys,
    a_capture_over_a_pin_contains_it,
    closing_the_main_window_leaves_the_pin,
    the_editor_pins_its_picture,
    done_keeps_where_the_edited_picture_came_from,
    exit_closes_the_pins_too,
    two_hundred_pins_stay_responsive_and_give_back_every_object,
]
