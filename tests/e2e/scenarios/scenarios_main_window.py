"""The main window at start-up, the three ways of ending the program, and the
picture box following every size change."""

import re
from collections import Counter

from harness import MAIN_SIZE, MAIN_TITLE, Rect, check, wait_for

LABEL_PREFIX = "官方网址:"
LABEL_BOUNDS = (209, 183, 208, 24)  # client left, top, width, height
MENU_ITEMS = [("进行截图", False), ("", True), ("保存图片", False), ("", True), ("退出", False)]
WS_EX_CLIENTEDGE = 0x200


def main_size(dpi=96):
    """The main window's outer size: the form's, in 96-dpi units, scaled to the
    display and rounded to the nearest pixel."""
    return tuple((length * dpi + 48) // 96 for length in MAIN_SIZE)


def centred_rect(screen, dpi=96):
    width, height = main_size(dpi)
    left, top = int((screen[0] - width) / 2), int((screen[1] - height) / 2)
    return [left, top, left + width, top + height]


def label_of(window):
    labels = [c for c in window["children"] if c["title"].startswith(LABEL_PREFIX)]
    check(len(labels) == 1, f"expected one label starting {LABEL_PREFIX!r}: {window['children']}")
    return labels[0]


def picture_box_of(window):
    boxes = [c for c in window["children"] if c["exstyle"] & WS_EX_CLIENTEDGE]
    check(len(boxes) == 1, f"expected one child with a sunken edge: {window['children']}")
    return boxes[0]


def check_box_covers_client(window, when):
    client, box = window.client, Rect.of(picture_box_of(window)["rect"])
    check(box.left == client.left and box.top == client.top,
          f"{when}: picture box {box} does not start at the client origin of {client}")
    check(box.right >= client.right and box.bottom >= client.bottom,
          f"{when}: picture box {box} does not cover the client area {client}")


def check_main_window_layout(h, window):
    check(window["title"] == MAIN_TITLE, f"title {window['title']!r}")
    check(window["rect"] == centred_rect(h.screen),
          f"main window at {window['rect']}, expected {centred_rect(h.screen)} on {h.screen}")
    client, label = window.client, Rect.of(label_of(window)["rect"])
    bounds = (label.left - client.left, label.top - client.top, label.width, label.height)
    check(bounds == LABEL_BOUNDS, f"label at client {bounds}, expected {LABEL_BOUNDS}")
    check(len(label_of(window)["title"]) > len(LABEL_PREFIX), "the label has no web address")
    check_box_covers_client(window, "at start")


def check_menu(h, window):
    bar = h.menu_of(window)
    check([item["text"] for item in bar] == ["菜单"], f"menu bar {[i['text'] for i in bar]}")
    items = [(item["text"], item["separator"]) for item in bar[0].get("items", [])]
    check(items == MENU_ITEMS, f"menu items {items}, expected {MENU_ITEMS}")


HINT_BOTH_KEYS = "按 PrintScreen 或 Ctrl+Alt+A 截图"
HINT_LONG_CAPTURE = "按 Shift+PrintScreen 长截图"
HINT_PIN_CLIPBOARD = "按 Ctrl+Alt+T 把剪贴板中的图片钉在桌面"


def empty_box_ink(h, window):
    """The visible part of the box, as (rect, image, ink): ink is every pixel
    outside the label that is not the button face, as (x, y, colour)."""
    visible = Rect.of(picture_box_of(window)["client"]).intersect(window.client)
    label = Rect.of(label_of(window)["rect"])
    image = h.grab_rect(visible)
    ink = [(x, y, image.at(x, y)) for y in range(visible.top, visible.bottom)
           for x in range(visible.left, visible.right)
           if not label.contains(x, y) and image.at(x, y) != h.button_face]
    return visible, image, ink


def ink_lines(ink):
    """The bands of rows holding ink, top to bottom, as (top, bottom)."""
    rows = sorted({y for _, y, _ in ink})
    bands = []
    for y in rows:
        if bands and y == bands[-1][1] + 1:
            bands[-1][1] = y
        else:
            bands.append([y, y])
    return [tuple(b) for b in bands]


def between(colour, a, b, slack=12):
    return all(min(p, q) - slack <= c <= max(p, q) + slack for c, p, q in zip(colour, a, b))


def check_hint(h, window, lines, what):
    """The empty box says lines: they are its text, and they are drawn in grey
    on the box's background, centred in the part of the box that shows, each
    given line at least one line of ink."""
    text = picture_box_of(window)["title"]
    check(text.split("\n") == lines, f"{what}: the box says {text!r}, expected {lines!r}")
    visible, image, ink = wait_for(lambda: (lambda found: found if found[2] else None)(
        empty_box_ink(h, window)), f"{what}: the hint to be drawn")
    kept = h.keep(image, "hint")
    xs, ys = [x for x, _, _ in ink], [y for _, y, _ in ink]
    left, right = min(xs) - visible.left, visible.right - 1 - max(xs)
    top, bottom = min(ys) - visible.top, visible.bottom - 1 - max(ys)
    # Full-width brackets leave a few pixels of their cell without ink.
    check(abs(left - right) <= 6, f"{what}: the hint is not centred across: {left} px of space "
          f"on the left, {right} on the right (kept {kept})")
    check(abs(top - bottom) <= 8, f"{what}: the hint is not centred down: {top} px of space "
          f"above, {bottom} below (kept {kept})")
    stray = [p for p in ink if not between(p[2], h.grey_text, h.button_face)]
    check(not stray, f"{what}: ink not of the grey text colour {h.grey_text}: {stray[:3]} "
          f"(kept {kept})")
    darkest = min(ink, key=lambda p: sum(p[2]))[2]
    check(sum(darkest) <= sum(h.grey_text) + 60, f"{what}: the darkest ink {darkest} is not "
          f"the grey text colour {h.grey_text} (kept {kept})")
    bands = ink_lines(ink)
    check(len(bands) >= len(lines), f"{what}: {len(bands)} lines of ink for {len(lines)} lines "
          f"of text (kept {kept})")
    # The small Chinese glyphs, and "Ctrl", read unreliably; the longer names do.
    read = h.read_text(image)
    for word in re.findall(r"[A-Za-z]{5,}", " ".join(lines)):
        check(any(word in text for text in read),
              f"{what}: {word!r} not read in the hint: {read!r} (kept {kept})")
    return image


def check_empty_box_under_label(h, window):
    """The box shows its background and, in grey, the keys that start a
    capture; the label lies above it with dark text on that same background."""
    check_hint(h, window, [HINT_BOTH_KEYS, HINT_LONG_CAPTURE, HINT_PIN_CLIPBOARD], "the empty box at start")
    face = h.button_face
    label = Rect.of(label_of(window)["rect"])
    label_image = h.grab_rect(label)
    label_colours = Counter(label_image.data[i:i + 3] for i in range(0, len(label_image.data), 3))
    check(tuple(label_colours.most_common(1)[0][0]) == face,
          f"label background {tuple(label_colours.most_common(1)[0][0])} is not the box's {face}")
    darkest = min(sum(c) for c in label_colours)
    check(darkest < 150, f"no dark text in the label (darkest sum {darkest}, "
          f"kept {h.keep(label_image, 'label')})")


def start_layout(h):
    window = h.start()
    check_main_window_layout(h, window)
    check_menu(h, window)
    check_empty_box_under_label(h, window)


def close_button_ends_with_0(h):
    window = h.start()
    h.click(*h.caption_button(window, 0))
    code = h.wait_exit()
    check(code == 0, f"exit code {code} after the close button")


def escape_ends_with_0(h):
    h.start()
    h.key("Escape")
    code = h.wait_exit()
    check(code == 0, f"exit code {code} after Esc")


def exit_item_ends_with_0(h):
    window = h.start()
    h.choose_menu_item(window, "退出")
    code = h.wait_exit()
    check(code == 0, f"exit code {code} after 退出")


def box_follows_size_changes(h):
    window = h.start()
    rect = window.rect
    h.drag((rect.right - 2, rect.bottom - 2), (rect.right + 150, rect.bottom + 90))
    window = h.wait_only_window(lambda w: w.rect.width >= MAIN_SIZE[0] + 100,
                                "the window to grow by its frame")
    check_box_covers_client(window, f"after resizing to {window.rect}")

    h.click(*h.caption_button(window, 1))
    window = h.wait_only_window(lambda w: w["zoomed"], "the window to be maximised")
    check_box_covers_client(window, "maximised")

    h.click(*h.caption_button(window, 1))
    window = h.wait_only_window(lambda w: not w["zoomed"], "the window to be restored")
    check_box_covers_client(window, "restored from maximised")

    h.click(*h.caption_button(window, 2))
    icon = h.wait_only_window(lambda w: w["iconic"], "the window to be minimised")
    # The minimised window keeps its caption buttons; restore is the third from the right.
    h.click(*h.caption_button(icon, 2))
    window = h.wait_only_window(lambda w: not w["iconic"], "the window to be restored")
    check_box_covers_client(window, "restored from minimised")
    check(h.running(), "the program ended during the size changes")


SCENARIOS = [
    start_layout,
    close_button_ends_with_0,
    escape_ends_with_0,
    exit_item_ends_with_0,
    box_follows_size_changes,
]
