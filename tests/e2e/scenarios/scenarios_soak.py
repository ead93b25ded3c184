"""A day's use in a few minutes: hundreds of openings of the overlay through
real input, with the program's objects and memory watched throughout."""

import os
import random
import time

from harness import Rect, check, wait_for
from reliability_support import MenuPath, check_counting_works, memory_kib, object_counts
from scenarios_capture import check_box_shows, selected_region
from scenarios_main_window import centred_rect
from scenarios_save import check_bmp_of_region, save_as, with_added_extension

OPENINGS = 300
WARM_UP = 20
CHECKPOINT_EVERY = 50
SPOT_CHECK_EVERY = 25
# The overlay's back buffer alone is a full-screen 32-bit bitmap (3.5 MiB at
# 1280x720) and each capture up to 2.6 MiB: a leak of either per opening passes
# this within a handful of openings, while the heap's own ups and downs after
# the warm-up stay well under it. Small leaks show in the object counts instead.
MEMORY_GROWTH_LIMIT_KIB = 16 * 1024
# Objects: exactly as many as after the warm-up. Every opening builds and frees
# the same overlay, so any surplus is a leak, not noise.
OBJECT_GROWTH_LIMIT = 0

# Each drag direction as signs of (dx, dy).
DIRECTIONS = [(1, 1), (-1, -1), (-1, 1), (1, -1)]
ENDINGS_WITHOUT_CAPTURE = ["escape", "放弃截图", "click"]


def random_drag(rng, screen, direction):
    """A press point and an end point in the given direction, of varying size,
    kept inside the screen."""
    width, height = screen
    dx, dy = direction
    size = (rng.randint(2, 400), rng.randint(2, 300))
    left = rng.randint(1, width - size[0] - 2)
    top = rng.randint(1, height - size[1] - 2)
    xs = (left, left + size[0]) if dx > 0 else (left + size[0], left)
    ys = (top, top + size[1]) if dy > 0 else (top + size[1], top)
    return (xs[0], ys[0]), (xs[1], ys[1])


def end_without_capture(h, how, rng):
    width, height = h.screen
    point = (rng.randint(50, width - 50), rng.randint(50, height - 50))
    if how == "click":
        h.click(*point)
        return
    h.move(*point)
    h.press()
    h.move_through([(point[0] - 20, point[1] - 15), (point[0] - 40, point[1] - 30)])
    if how == "escape":
        h.key("Escape")
        h.release()
        return
    h.press(3)
    h.release(3)
    popup = h.wait_popup()
    items = wait_for(lambda: [i for i in h.menu_of(popup) if "rect" in i], "the popup's item")
    check([i["text"] for i in items] == ["放弃截图"], f"popup items {items}")
    h.release()
    h.click(*Rect.of(items[0]["rect"]).center())


def snapshot(h, window, opening, started):
    counts = object_counts(h, window)
    memory = memory_kib(h)
    elapsed = time.monotonic() - started
    print(f"    after {opening:3d} openings: GDI {counts['gdi']}, windows {counts['windows']}, "
          f"menus {counts['menus']}, VmRSS {memory['VmRSS']} KiB, RssAnon {memory['RssAnon']} KiB, "
          f"{elapsed / max(opening, 1):.2f} s per opening so far", flush=True)
    return {**counts, **memory}


def three_hundred_openings_stay_flat(h):
    counting = check_counting_works(h)
    print(f"    counting checked in the probe: {counting['before']} -> {counting['holding']} "
          f"-> {counting['after']}")
    window = h.start()
    rng = random.Random(20240611)
    path = MenuPath(h)
    last_region = None
    figures = {}
    started = time.monotonic()
    for opening in range(1, OPENINGS + 1):
        path.open_overlay(window)
        if opening % 2:
            start, end = random_drag(rng, h.screen, DIRECTIONS[(opening // 2) % 4])
            h.drag(start, end, steps=3)
            last_region = selected_region(start, end, h.screen)
        else:
            end_without_capture(h, ENDINGS_WITHOUT_CAPTURE[(opening // 2) % 3], rng)
        window = h.wait_main_window()
        check(window["rect"] == centred_rect(h.screen),
              f"opening {opening}: main window at {window['rect']}")
        if opening % SPOT_CHECK_EVERY == 0:
            check_box_shows(h, window, last_region, f"the last capture after opening {opening}")
        if opening == WARM_UP or opening % CHECKPOINT_EVERY == 0:
            figures[opening] = snapshot(h, window, opening, started)
    per_opening = (time.monotonic() - started) / OPENINGS

    target = os.path.join(h.work, "last")
    window, _ = save_as(h, window, target)
    check_bmp_of_region(with_added_extension(target), last_region, "the last capture of the soak")

    warm, last = figures[WARM_UP], figures[OPENINGS]
    print(f"    soak: {OPENINGS} openings, {per_opening:.2f} s each; GDI {warm['gdi']} -> "
          f"{last['gdi']}, windows {warm['windows']} -> {last['windows']}, menus {warm['menus']} "
          f"-> {last['menus']}, RssAnon {warm['RssAnon']} -> {last['RssAnon']} KiB, VmRSS "
          f"{warm['VmRSS']} -> {last['VmRSS']} KiB")
    for kind in ("gdi", "windows", "menus"):
        growth = max(f[kind] for f in figures.values() if f is not warm) - warm[kind]
        check(growth <= OBJECT_GROWTH_LIMIT,
              f"{kind} grew by {growth} after the warm-up: "
              f"{[(n, f[kind]) for n, f in sorted(figures.items())]}")
    grown = last["RssAnon"] - warm["RssAnon"]
    check(grown < MEMORY_GROWTH_LIMIT_KIB,
          f"RssAnon grew by {grown} KiB over {OPENINGS - WARM_UP} openings "
          f"(limit {MEMORY_GROWTH_LIMIT_KIB} KiB): "
          f"{[(n, f['RssAnon']) for n, f in sorted(figures.items())]}")


SCENARIOS = [three_hundred_openings_stay_flat]
