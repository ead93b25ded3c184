"""Scaled displays, one rig each at 96, 120, 144 and 192 dpi: the main window
and its label grow with the display, the system's caption, menus and save
dialog too, while the overlay, its drawing and the capture stay in physical
pixels."""

import os
from collections import Counter

from harness import Rect, check, wait_for, windows_path
from reliability_support import apply_rig_settings, rig_settings
from scenarios_capture import check_box_shows, check_overlay_drawing, selected_region
from scenarios_main_window import centred_rect, label_of, main_size
from scenarios_save import check_bmp_of_region, enter_name, open_save_dialog, with_added_extension

DPIS = [96, 120, 144, 192]
ANCHOR, MOVES = (123, 77), [(200, 150), (333, 240), (456, 301)]
DARK = 150  # an RGB sum below this is dark text
INK = 100  # a pixel this much darker (RGB sum) than the background is part of a glyph


def check_near(seen, expected, what):
    check(all(abs(a - b) <= 1 for a, b in zip(seen, expected)),
          f"{what} {seen}, expected {expected} within 1 pixel")


def text_rows(h, area):
    """The first and last row of `area` with glyph pixels, and the grab, once
    some pixel there is dark; else None."""
    image = h.grab_rect(area)
    sums = [[sum(image.pixel(x, y)) for x in range(image.width)] for y in range(image.height)]
    if min(min(row) for row in sums) >= DARK:
        return None
    background = Counter(v for row in sums for v in row).most_common(1)[0][0]
    rows = [y for y, row in enumerate(sums) if min(row) < background - INK]
    return rows[0], rows[-1], image


def check_label_shown(h, window, what):
    """The label starts inside the client area and its text rows are drawn
    there, not cut by the client's edge. Returns the glyph height."""
    client, label = window.client, Rect.of(label_of(window)["rect"])
    check(client.contains(label.left, label.top),
          f"{what}: label {label} does not start inside the client area {client}")
    shown = label.intersect(client)
    found = wait_for(lambda: text_rows(h, shown), f"{what}: dark text in the label {shown}")
    first, last, image = found
    check(first > 0 and last < shown.height - 1,
          f"{what}: the text rows {first}..{last} of the label's visible {shown} touch its "
          f"edge (kept {h.keep(image, 'label')})")
    return last - first + 1


def item_height(items, text):
    found = [i for i in items if i["text"] == text and "rect" in i]
    check(found, f"no item {text!r} with a rectangle in {items}")
    return Rect.of(found[0]["rect"]).height


def open_overlay_measuring_menus(h, window):
    """Opens the overlay through the menu; returns the heights of the menu bar's
    item and of the popup's "进行截图"."""
    bar = h.menu_of(window)
    bar_height = item_height(bar, "菜单")
    h.click(*Rect.of(bar[0]["rect"]).center())
    popup = h.wait_popup()
    items = wait_for(lambda: [i for i in h.menu_of(popup) if "rect" in i], "menu items")
    popup_height = item_height(items, "进行截图")
    chosen = next(i for i in items if i["text"] == "进行截图")
    h.click(*Rect.of(chosen["rect"]).center())
    h.wait_overlay()  # covers the whole screen
    return bar_height, popup_height


def check_grows(figures, name):
    """Each DPI's figure is larger than the last one's."""
    values = [figures[dpi][name] for dpi in DPIS]
    check(all(a < b for a, b in zip(values, values[1:])),
          f"{name} does not grow with the dpi: {dict(zip(DPIS, values))}")


def one_dpi(h, dpi, width, height):
    what = f"at {dpi} dpi"
    window = h.start()
    check(h.screen == (width, height), f"{what}: the screen is {h.screen}")
    check_near(window["rect"], centred_rect(h.screen, dpi), f"{what}: main window at")
    glyphs = check_label_shown(h, window, what)
    bar, popup = open_overlay_measuring_menus(h, window)

    h.move(*ANCHOR)
    h.press()
    h.move_through(MOVES)
    check_overlay_drawing(h, MOVES[-1], ANCHOR, f"{what}: the overlay while dragging")
    h.release()
    window = h.wait_main_window()
    region = selected_region(ANCHOR, MOVES[-1], h.screen)
    check_box_shows(h, window, region, f"{what}: the capture, one to one")

    target = os.path.join(h.work, f"scaled-{dpi}")
    dialog = open_save_dialog(h, window)
    dialog_rect = dialog.rect
    enter_name(h, dialog, windows_path(target))
    window = h.wait_main_window()
    check_bmp_of_region(with_added_extension(target), region, what)

    rect, client = window.rect, window.client
    print(f"    {what}: window {rect.width}x{rect.height} (form {main_size(dpi)}), client "
          f"{client.width}x{client.height}, label {label_of(window)['rect']} with glyphs "
          f"{glyphs} px high; menu bar item {bar} px, popup item {popup} px, save dialog "
          f"{dialog_rect.width}x{dialog_rect.height}; {region} saved exactly")
    h.stop()
    return {"glyphs": glyphs, "menu bar item": bar, "popup item": popup,
            "save dialog height": dialog_rect.height}


def scaled_displays(h):
    width, height, dpi = rig_settings(h)
    figures = {}
    try:
        for scaled in DPIS:
            apply_rig_settings(h, width, height, scaled)
            figures[scaled] = one_dpi(h, scaled, width, height)
    finally:
        h.stop()
        apply_rig_settings(h, width, height, dpi)
    for name in ("glyphs", "menu bar item", "popup item", "save dialog height"):
        check_grows(figures, name)
    # The label's text follows the display as the window does, within a pixel
    # or two of rounding in the font's height.
    for scaled in DPIS:
        expected = figures[96]["glyphs"] * scaled / 96
        check(abs(figures[scaled]["glyphs"] - expected) <= max(2, expected * 0.15),
              f"glyphs {figures[scaled]['glyphs']} px high at {scaled} dpi, "
              f"{expected:.1f} expected from {figures[96]['glyphs']} at 96")


SCENARIOS = [scaled_displays]
