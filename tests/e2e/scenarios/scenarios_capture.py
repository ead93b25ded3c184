"""The capture overlay: drags in every direction, the edges of the screen, the
ways of leaving without a capture, the drawing seen while dragging, and many
openings in a row."""

from harness import MAIN_SIZE, Rect, ScenarioFailure, check, pattern, wait_for
from scenarios_main_window import centred_rect, label_of, picture_box_of

def selected_region(start, end, screen):
    """The rectangle a drag from start to end selects, cut at the screen."""
    (x0, y0), (x1, y1) = start, end
    return Rect(max(min(x0, x1), 0), max(min(y0, y1), 0), min(max(x0, x1), screen[0]),
                min(max(y0, y1), screen[1]))


def capture(h, window, start, end):
    """One whole capture through the overlay; returns the main window that comes back."""
    h.open_overlay(window)
    h.drag(start, end)
    return h.wait_main_window()


def box_mismatches(h, window, region):
    """Compares the visible part of the picture box with the pattern of region,
    drawn from the box's client origin and cut by it, background beyond; the
    label's area is left out. Returns (mismatches, image)."""
    box = Rect.of(picture_box_of(window)["client"])
    visible = box.intersect(window.client)
    label = Rect.of(label_of(window)["rect"])
    image = h.grab_rect(visible)
    mismatches = []
    for y in range(visible.top, visible.bottom):
        for x in range(visible.left, visible.right):
            if label.contains(x, y):
                continue
            dx, dy = x - box.left, y - box.top
            inside = region is not None and dx < region.width and dy < region.height
            expected = pattern.pixel(region.left + dx, region.top + dy) if inside else h.button_face
            actual = image.at(x, y)
            if actual != expected:
                mismatches.append(((x, y), actual, expected))
    return mismatches, image


def check_box_shows(h, window, region, what):
    def settled():
        found, image = box_mismatches(h, window, region)
        settled.last = (found, image)
        return not found

    try:
        wait_for(settled, f"the picture box to show {what}", timeout=10)
    except AssertionError:
        found, image = settled.last
        raise ScenarioFailure(
            f"{what}: {len(found)} pixels differ, first (screen point, seen, expected): "
            f"{found[:3]} (kept {h.keep(image, 'box')})")


# (start, end) of drags in the four directions; the second is larger than the
# box, so the image is cut by it.
DRAGS = [
    ("right and down", (100, 80), (160, 130)),
    ("left and up", (900, 600), (500, 300)),
    ("left and down", (700, 100), (600, 171)),
    ("right and up", (50, 700), (333, 400)),
]


def drags_in_four_directions(h):
    window = h.start()
    for name, start, end in DRAGS:
        window = capture(h, window, start, end)
        check(window["rect"] == centred_rect(h.screen), f"{name}: main window at {window['rect']}")
        check_box_shows(h, window, selected_region(start, end, h.screen), f"the drag {name}")


def region_past_right_and_bottom_edges(h):
    window = h.start()
    width, height = h.screen
    start = (width - 80, height - 70)
    # The button stays down while the pointer leaves the desktop, as a real
    # drag past the edge does.
    window = capture(h, window, start, (width + 220, height + 180))
    # The pointer positions reported past the edge are either held at the last
    # pixel (the usual case: the region then ends one short of the edge) or
    # beyond it, when the capture must cut the region at the edge; never more.
    cut_at_last_pixel = Rect(start[0], start[1], width - 1, height - 1)
    cut_at_edge = Rect(start[0], start[1], width, height)
    if box_mismatches(h, window, cut_at_last_pixel)[0]:
        check_box_shows(h, window, cut_at_edge, "a region cut at the edges")


def leave_by(h, window, how):
    """Opens the overlay, starts a selection and leaves without capturing."""
    h.open_overlay(window)
    h.move(400, 300)
    h.press()
    h.move_through([(450, 330), (500, 360), (560, 390)])
    if how == "escape":
        h.key("Escape")
        h.release()  # a user lets go of the button some time after
    else:
        h.press(3)
        h.release(3)
        popup = h.wait_popup()
        items = wait_for(lambda: [i for i in h.menu_of(popup) if "rect" in i], "popup items")
        check([i["text"] for i in items] == ["放弃截图"], f"popup items {items}")
        h.release()  # the left button, while the menu is open
        h.click(*Rect.of(items[0]["rect"]).center())
    return h.wait_main_window()


def escape_and_abandon_keep_the_image(h):
    window = h.start()
    start, end = (210, 220), (330, 300)
    window = capture(h, window, start, end)
    earlier = selected_region(start, end, h.screen)
    for how in ("escape", "放弃截图"):
        window = leave_by(h, window, how)
        check(window["rect"] == centred_rect(h.screen), f"{how}: main window at {window['rect']}")
        check_box_shows(h, window, earlier, f"the earlier image after {how}")


def wait_for_pointer_drawn(h, x, y):
    """Waits until the crosshair for pointer (x, y) is on screen: its row left
    of the pointer and column above it are inverted (white over the desktop)."""

    def drawn():
        row = h.grab(0, y, x, 1)
        column = h.grab(x, 0, 1, y)
        return all(row.pixel(i, 0) == blended(255, pattern.pixel(i, y))
                   for i in range(1, x - 12)) and \
            all(column.pixel(0, i) == blended(255, pattern.pixel(x, i)) for i in range(1, y - 12))

    wait_for(drawn, f"the crosshair at {x},{y}", timeout=10)


def right_press_while_idle_shows_no_menu(h):
    window = h.start()
    h.open_overlay(window)
    h.move(400, 300)
    h.press(3)
    h.release(3)
    # A later move drawn on screen shows that the right press was handled.
    h.move_through([(410, 305), (420, 310)])
    wait_for_pointer_drawn(h, 420, 310)
    check(not h.popups(), "a popup menu opened on a right press with no selection")
    h.key("Escape")
    h.wait_main_window()


def closing_the_popup_keeps_the_selection(h):
    window = h.start()
    h.open_overlay(window)
    start, end = (200, 150), (350, 280)
    h.move(*start)
    h.press()
    h.move_through([(250, 200), (300, 250)])
    h.press(3)
    h.release(3)
    h.wait_popup()
    h.key("Escape")
    wait_for(lambda: not h.popups(), "the popup menu to close")
    h.wait_overlay()
    h.move_through([(320, 260), end])
    check_overlay_drawing(h, end, start, "the selection followed after the popup closed")
    h.release()
    try:
        window = h.wait_main_window()
    except ScenarioFailure as failure:
        raise ScenarioFailure(f"the left release after the popup closed: {failure}")
    check_box_shows(h, window, selected_region(start, end, h.screen),
                    "the selection finished after the popup closed")


# Releases that choose no rectangle: (what, press point, moves after the press).
NO_CAPTURE = [
    ("a click without a drag", (600, 400), []),
    ("a drag ending on the press row", (300, 300), [(340, 330), (380, 340), (420, 300)]),
    ("a drag ending on the press column", (300, 300), [(330, 340), (350, 360), (300, 400)]),
    ("a drag back to the press point", (500, 200), [(540, 240), (500, 200)]),
]


def releases_without_rectangle_keep_the_image(h):
    window = h.start()
    start, end = (610, 120), (700, 190)
    window = capture(h, window, start, end)
    earlier = selected_region(start, end, h.screen)
    for what, press, moves in NO_CAPTURE:
        h.open_overlay(window)
        h.move(*press)
        h.press()
        h.move_through(moves)
        h.release()
        window = h.wait_main_window()
        check_box_shows(h, window, earlier, f"the earlier image after {what}")


def expected_overlay(screen, pointer, anchor):
    """The canvas after a move to pointer, as rows of 0/255 values, circle left
    out: the crosshair lines (start pixel drawn, end pixel not) and, while
    dragging, the selection box, each inverting what it touches. The overlay
    shows them at alpha 50 over the desktop (blended)."""
    width, height = screen
    x, y = pointer
    rows = [bytearray(width) for _ in range(height)]

    def invert(px, py):
        rows[py][px] ^= 255

    for px in range(1, x + 1):  # towards the left edge
        invert(px, y)
    for py in range(1, y + 1):  # towards the top edge
        invert(x, py)
    for px in range(x, width):  # towards the right edge
        invert(px, y)
    for py in range(y, height):  # towards the bottom edge
        invert(x, py)
    if anchor is not None:
        box = selected_region(anchor, pointer, screen)
        for py in range(box.top, box.bottom):
            for px in range(box.left, box.right):
                invert(px, py)
    return rows


def blended(value, beneath):
    """A canvas value (0 or 255) as the overlay shows it at alpha 50 over a
    desktop pixel, channel by channel: (50·value + 205·beneath + 127) / 255."""
    return tuple((50 * value + 205 * c + 127) // 255 for c in beneath)


_pattern_rows = {}


def pattern_rows_beneath(screen, value):
    """The desktop pattern's rows as the overlay shows them over its black (0)
    or its white (255), as RGB bytes."""
    key = (screen, value)
    if key not in _pattern_rows:
        width, height = screen
        table = [(50 * value + 205 * c + 127) // 255 for c in range(256)]
        rows = []
        for py in range(height):
            row = bytearray(width * 3)
            for px in range(width):
                row[px * 3:px * 3 + 3] = bytes(table[c] for c in pattern.pixel(px, py))
            rows.append(bytes(row))
        _pattern_rows[key] = rows
    return _pattern_rows[key]


def overlay_mismatches(h, pointer, anchor):
    width, height = h.screen
    expected = expected_overlay(h.screen, pointer, anchor)
    over_black = pattern_rows_beneath(h.screen, 0)
    over_white = pattern_rows_beneath(h.screen, 255)
    image = h.grab(0, 0, width, height)
    x, y = pointer
    outside, ring = [], 0
    for py in range(height):
        row = image.data[py * width * 3:(py + 1) * width * 3]
        mask = bytearray(width * 3)
        mask[0::3] = mask[1::3] = mask[2::3] = expected[py]
        black = int.from_bytes(over_black[py], "big")
        white = int.from_bytes(over_white[py], "big")
        bits = int.from_bytes(mask, "big")
        want = ((black & ~bits) | (white & bits)).to_bytes(width * 3, "big")
        if row == want:
            continue
        for px in range(width):
            seen = tuple(row[px * 3:px * 3 + 3])
            if seen == tuple(want[px * 3:px * 3 + 3]):
                continue
            distance = ((px - x) ** 2 + (py - y) ** 2) ** 0.5
            beneath = pattern.pixel(px, py)
            if 8.0 <= distance <= 11.5 and seen in (blended(0, beneath), blended(255, beneath)):
                ring += 1  # the circle's outline inverts these
            else:
                outside.append(((px, py), seen, tuple(want[px * 3:px * 3 + 3])))
    return outside, ring, image


def check_overlay_drawing(h, pointer, anchor, what):
    def settled():
        settled.last = overlay_mismatches(h, pointer, anchor)
        outside, ring, _ = settled.last
        return not outside and ring >= 40

    try:
        wait_for(settled, what, timeout=10, interval=0.2)
    except AssertionError:
        outside, ring, image = settled.last
        raise ScenarioFailure(
            f"{what}: {len(outside)} pixels differ from the drawing, first (point, seen, "
            f"expected): {outside[:4]}; {ring} circle pixels (kept {h.keep(image, 'overlay')})")


# (what, press point, moves); the last move is the pointer that is checked.
DRAWINGS = [
    ("hovering before any press", None, [(640, 360), (700, 400), (760, 420)]),
    ("dragging right and down", (300, 200), [(350, 250), (420, 300), (500, 350)]),
    ("dragging left and up", (900, 500), [(850, 450), (700, 380), (620, 260)]),
]


def drawing_while_dragging(h):
    window = h.start()
    for what, anchor, moves in DRAWINGS:
        h.open_overlay(window)
        if anchor is not None:
            h.move(*anchor)
            h.press()
        h.move_through(moves)
        check_overlay_drawing(h, moves[-1], anchor, what)
        h.key("Escape")
        if anchor is not None:
            h.release()
        window = h.wait_main_window()


def twenty_openings_in_a_row(h):
    window = h.start()
    rect = window.rect
    h.drag((rect.right - 2, rect.bottom - 2), (rect.right + 120, rect.bottom + 60))
    window = h.wait_only_window(lambda w: w.rect.width > MAIN_SIZE[0], "the window to grow")
    for opening in range(20):
        h.open_overlay(window)
        if opening % 2:
            h.key("Escape")
        else:
            h.click(640 + opening, 360)
        window = h.wait_main_window()
        check(h.running(), f"the program ended after opening {opening + 1}")
        check(window["rect"] == centred_rect(h.screen),
              f"opening {opening + 1}: main window at {window['rect']}")


SCENARIOS = [
    drags_in_four_directions,
    region_past_right_and_bottom_edges,
    escape_and_abandon_keep_the_image,
    right_press_while_idle_shows_no_menu,
    closing_the_popup_keeps_the_selection,
    releases_without_rectangle_keep_the_image,
    drawing_while_dragging,
    twenty_openings_in_a_row,
]
