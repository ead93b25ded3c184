"""Reliability under conditions a user meets sooner or later: scaled displays,
a very large desktop, bursts of pointer input and save targets that cannot or
must not be written.

A failed allocation of the image memory cannot be made to happen here without
breaking Wine itself (its own address-space reservations fail first); it is
covered by tests/win32/windows/capture_test.cpp through
ImageBytes::allocationFailureForTesting()."""

import os
import time

from harness import Rect, check, pattern, wait_for
from reliability_bad_targets import SCENARIOS as BAD_TARGET_SCENARIOS
from reliability_scaled import SCENARIOS as SCALED_SCENARIOS
from reliability_support import apply_rig_settings, memory_kib, rig_settings
from scenarios_capture import (blended, check_box_shows, check_overlay_drawing, expected_overlay,
                               selected_region)
from scenarios_save import check_bmp_of_region, enter_name, open_save_dialog, with_added_extension

# ---- a very large desktop ---------------------------------------------------------
BIG_SCREEN = (7680, 4320)


def big_screen_full_capture_and_save(h):
    width, height, dpi = rig_settings(h)
    try:
        print(f"    desktop set to {BIG_SCREEN} in {apply_rig_settings(h, *BIG_SCREEN, dpi):.1f} s")
        window = h.start()
        check(h.screen == BIG_SCREEN, f"the screen is {h.screen}")
        h.open_overlay(window)
        last = (BIG_SCREEN[0] - 1, BIG_SCREEN[1] - 1)
        h.move(0, 0)
        h.press()
        h.move_through([(last[0] * i // 4, last[1] * i // 4) for i in range(1, 5)])
        released = time.monotonic()
        h.release()
        window = h.wait_main_window(timeout=60)
        captured = time.monotonic() - released
        memory = memory_kib(h)
        target = os.path.join(h.work, "big")
        dialog = open_save_dialog(h, window)
        enter_name(h, dialog, "Z:" + target.replace("/", "\\"))
        asked = time.monotonic()
        window = h.wait_main_window(timeout=60)
        saved = time.monotonic() - asked
        print(f"    release to main window {captured:.2f} s, save {saved:.2f} s (both include "
              f"polling), VmRSS {memory['VmRSS'] // 1024} MiB after the capture")
        check_bmp_of_region(with_added_extension(target), Rect(0, 0, *last), "the full screen")
    finally:
        h.stop()
        apply_rig_settings(h, width, height, dpi)


# ---- bursts of pointer input --------------------------------------------------------
BURST_MOVES = 5000
MOVES_PER_CALL = 500
BURST_ANCHOR = (211, 157)
BURST_LAST = (777, 444)


def burst_points(screen):
    """A zigzag over most of the screen, ending at BURST_LAST."""
    width, height = screen
    points = []
    for i in range(BURST_MOVES - 1):
        x = 20 + (i * 37) % (width - 40)
        y = 20 + (i * 23) % (height - 40)
        points.append((x, y))
    return points + [BURST_LAST]


def pointer_lines_drawn(h, pointer, anchor, expected):
    """Whether the row and the column through the pointer are drawn as they
    should be for this pointer and selection, the circle's ring left out."""
    width, height = h.screen
    x, y = pointer
    row, column = h.grab(0, y, width, 1), h.grab(x, 0, 1, height)
    for px in range(width):
        if abs(px - x) > 12 and row.pixel(px, 0) != blended(expected[y][px], pattern.pixel(px, y)):
            return False
    for py in range(height):
        if abs(py - y) > 12 and \
                column.pixel(0, py) != blended(expected[py][x], pattern.pixel(x, py)):
            return False
    return True


def burst_of_moves_while_dragging(h):
    window = h.start()
    h.open_overlay(window)
    h.move(*BURST_ANCHOR)
    h.press()
    points = burst_points(h.screen)
    expected = expected_overlay(h.screen, BURST_LAST, BURST_ANCHOR)
    check(not pointer_lines_drawn(h, BURST_LAST, BURST_ANCHOR, expected),
          "before the burst the screen already looks like its end")
    sending = time.monotonic()
    for first in range(0, len(points), MOVES_PER_CALL):
        commands = []
        for x, y in points[first:first + MOVES_PER_CALL]:
            commands += ["mousemove", x, y]
        h.xdotool(*commands)
    sent = time.monotonic()
    wait_for(lambda: pointer_lines_drawn(h, BURST_LAST, BURST_ANCHOR, expected),
             f"the crosshair and selection at {BURST_LAST} after the burst", timeout=10,
             interval=0.01)
    shown = time.monotonic()
    print(f"    {len(points)} moves sent in {sent - sending:.2f} s "
          f"({len(points) / (sent - sending):.0f} per s); the last one on screen "
          f"{shown - sent:.2f} s after the burst ended (one poll takes two screen reads)")
    check_overlay_drawing(h, BURST_LAST, BURST_ANCHOR, "the whole overlay after the burst")
    h.release()
    window = h.wait_main_window()
    check_box_shows(h, window, selected_region(BURST_ANCHOR, BURST_LAST, h.screen),
                    "the capture from the press to the burst's last position")


SCENARIOS = [
    burst_of_moves_while_dragging,
    *SCALED_SCENARIOS,
    big_screen_full_capture_and_save,
    *BAD_TARGET_SCENARIOS,
]
