#!/usr/bin/env python3
"""A long capture's step under Wine: the program's benchmark build over
scroll_page.exe easing each wheel notch over 300 ms, a real notch (xdotool)
over the region each round, timed from the notch the page receives to the
rows stitched, beside the page's own easing of it, in the same run; then
自动滚动 to the page's end, timed from the last rows stitched to the session's
end.

    long_capture_run.py --exe huyouxing-screenshot-timed.exe --probe probe.exe
                        --rig DIR --out DIR [--rounds N]

Both processes log the performance counter, one clock under Wine: the page
logs "page-wheel" as its window gets the notch and "page-last-frame" once its
last eased frame is drawn (the first at the notch's row: the ease-out's tail
rounds to it about 70 ms before its 300 ms are over); the program logs "zoomed-picture-set" as the bar's
preview is given the picture just stitched, and "zoomed-picture-shown" once
the preview is on screen. The rows of a notch are stitched at the first
preview after the page's last frame: a frame read on the ease's slow tail may
be stitched before it, but only one read after it holds the notch's last rows.
"""

import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e", "scenarios"))
from harness import Harness, ScenarioFailure, wait_for, windows_path  # noqa: E402
from scenarios_long_capture import Page, bar_button, select_page, start_long_capture  # noqa: E402

from end_to_end import read_log  # noqa: E402
from run import RunError, rig, verdict  # noqa: E402

TARGET_MS = 400
EASE_MS = 300


def first_after(log, name, after_us):
    return next((t for t, n in log if n == name and t > after_us), None)


def one_notch(h, page_log, program_log):
    """One wheel notch over the region: the page's and the program's times
    in ms from the notch, and how many previews the notch gave."""
    page_mark = len(read_log(page_log))
    h.xdotool("click", 5)
    wheel = wait_for(lambda: first_after(read_log(page_log)[page_mark:], "page-wheel", 0),
                     "the page to get the notch")
    settled = wait_for(lambda: first_after(read_log(page_log), "page-last-frame", wheel),
                       "the page to settle after the notch")
    stitched = wait_for(lambda: first_after(read_log(program_log), "zoomed-picture-set", settled),
                        "the rows to be stitched after the page settled", timeout=10)
    shown = wait_for(lambda: first_after(read_log(program_log), "zoomed-picture-shown", stitched),
                     "the preview on screen")
    previews = sum(1 for t, n in read_log(program_log)
                   if n == "zoomed-picture-set" and wheel < t <= stitched)
    return {"page_ms": (settled - wheel) / 1000, "stitched_ms": (stitched - wheel) / 1000,
            "shown_ms": (shown - wheel) / 1000, "previews": previews}


def auto_scroll_to_the_end(h, bar, page, page_log, program_log):
    """自动滚动 from where the rounds left the page to its end: ms from the last
    rows stitched (and from the page's last settling) to the main window back."""
    mark = len(read_log(program_log))
    h.click(*bar_button(h, bar, "自动滚动"))
    h.wait_main_window(timeout=60)
    if page.shown_row() != page.last_row:
        raise ScenarioFailure(f"自动滚动 ended at row {page.shown_row()}, not {page.last_row}")
    log = read_log(program_log)[mark:]
    sets = [t for t, n in log if n == "zoomed-picture-set"]
    back = first_after(log, "window-shown", sets[-1] if sets else 0)
    settles = [t for t, n in read_log(page_log) if n == "page-last-frame"]
    if not sets or back is None or not settles:
        raise ScenarioFailure("no rows stitched or no main window after 自动滚动")
    return {"after_rows_ms": (back - sets[-1]) / 1000, "after_page_ms": (back - settles[-1]) / 1000}


def measure(exe, probe, rig_dir, work, rounds):
    os.makedirs(work, exist_ok=True)
    program_log = os.path.join(work, "timestamps.log")
    page_log = os.path.join(work, "page_timestamps.log")
    for path in (program_log, page_log):
        if os.path.exists(path):
            os.remove(path)
    h = Harness(exe, probe, rig_dir, work)
    h.env["HUYOUXING_TIMESTAMPS_FILE"] = windows_path(program_log)
    notch_rows = 40
    # The rounds' notches, then as many again for 自动滚动.
    with Page(h, "eased", 260 + 2 * notch_rows * rounds, "--timestamps",
              windows_path(page_log)) as page:
        try:
            window = h.start()
            start_long_capture(h, window, "menu")
            bar = select_page(h, page)
            region = page.region()
            # The page gets the keyboard as a user's click gives it.
            h.click(region.left + 50, region.top + 10)
            h.move(*region.center())
            wait_for(lambda: first_after(read_log(program_log), "zoomed-picture-shown", 0),
                     "the first frame in the preview")
            steps = []
            for _ in range(rounds):
                time.sleep(0.4)  # from rest, as a user looks between notches
                steps.append(one_notch(h, page_log, program_log))
            end = auto_scroll_to_the_end(h, bar, page, page_log, program_log)
        finally:
            h.stop()
    return steps, end


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--rig", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--rounds", type=int, default=10)
    args = parser.parse_args(argv)
    load = open("/proc/loadavg").read().split()[:3]
    try:
        rig("start", args.rig)
        steps, end = measure(args.exe, args.probe, args.rig, args.out, args.rounds)
    except (RunError, ScenarioFailure) as error:
        print(f"long_capture_run.py: {error}", file=sys.stderr)
        return 1
    load_after = open("/proc/loadavg").read().split()[:3]

    def med(key):
        return statistics.median(s[key] for s in steps)

    print(f"scroll_page.exe easing each notch of 40 rows over {EASE_MS} ms, a 400x330 region, "
          f"{args.rounds} notches by xdotool, each from rest; medians, ms from the notch the "
          f"page received. Load average {' '.join(load)} at the start, "
          f"{' '.join(load_after)} at the end.")
    print()
    print("| measure | median ms | min | max |")
    print("|---|---|---|---|")
    rows = [("the page: its last eased frame drawn", "page_ms"),
            ("ours: the notch's last rows stitched", "stitched_ms"),
            ("ours: the preview with them on screen", "shown_ms")]
    for label, key in rows:
        values = [s[key] for s in steps]
        print(f"| {label} | {med(key):.1f} | {min(values):.1f} | {max(values):.1f} |")
    ratio = med("stitched_ms") / med("page_ms")
    print(f"| ours / the page's easing | {ratio:.2f} | | |")
    print(f"| previews a notch | {med('previews'):.0f} | "
          f"{min(s['previews'] for s in steps)} | {max(s['previews'] for s in steps)} |")
    print(f"| 自动滚动: the last rows stitched to the main window back | "
          f"{end['after_rows_ms']:.0f} | | |")
    print(f"| 自动滚动: the page's last frame to the main window back | "
          f"{end['after_page_ms']:.0f} | | |")
    print()
    print("| target | result |")
    print("|---|---|")
    print(f"| a step, notch to rows stitched <= {TARGET_MS} ms | "
          f"{verdict(med('stitched_ms'), TARGET_MS, ' ms')} |")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
