"""End-to-end timing of the real program (its benchmark build, with timestamps
compiled in) driven as a user would with xdotool: the command "进行截图" until
the overlay's first frame is on screen, and the left release until the new main
window shows the picture on screen, for a full-screen and a 400x300 selection.
The times are the program's own timestamps; xdotool's latency is not in them.
"""

import os
import statistics
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from harness import Harness, ScenarioFailure, wait_for, windows_path  # noqa: E402

SMALL = (400, 300)
# Points of the release path, in the order they happen.
# Points of the command path: the overlay is made and shown, its canvas paints
# its first frame, Wine puts it on screen.
COMMAND_PHASES = ["command", "laying-over", "beneath-repainted", "screen-frozen", "canvas-paint-start", "canvas-paint-end",
                  "canvas-painted"]
# The new main window paints inside its showing, before loadWindow returns. The
# capture's copy is the program's own: the screen's BitBlt, then GetDIBits. The
# overlay is hidden ("hidden") before the new main window shows in earlier
# builds and after it in later ones, so it is timed on its own.
RELEASE_PHASES = ["release", "capture-start", "kept-out", "blitted", "copied", "picture-shown"]


def read_log(path):
    try:
        with open(path) as f:
            return [(float(t), name) for t, name in (line.split() for line in f if line.strip())]
    except FileNotFoundError:
        return []


def points_in_order(log, start, names, optional=()):
    """The time of each of `names`, each the first after the one before; an
    optional point an earlier build does not log is None."""
    points, at = {}, start
    for name in names:
        found = next((i for i in range(at, len(log)) if log[i][1] == name), None)
        if found is None and name in optional:
            points[name] = None
            continue
        if found is None:
            raise ScenarioFailure(f"no timestamp {name} in order after line {start}")
        points[name], at = log[found][0], found
    return points


class Run:
    def __init__(self, harness, log_path):
        self.h, self.log_path = harness, log_path
        self.window = None

    def wait_point(self, name, after):
        """Waits until the log holds `name` after line `after`."""
        wait_for(lambda: any(n == name for _, n in read_log(self.log_path)[after:]),
                 f"timestamp {name}")

    def one_capture(self, start, end):
        mark = len(read_log(self.log_path))
        self.h.choose_menu_item(self.window, "进行截图")
        # The program's own log is waited on first: the probe asked while the
        # program works is another Wine process starting, beside it on the
        # same X server and wineserver, which no user has.
        self.wait_point("canvas-painted", mark)
        self.h.wait_overlay()
        # Let what the command set going settle, so the release path starts from rest.
        time.sleep(0.3)
        release_mark = len(read_log(self.log_path))
        self.h.drag(start, end)
        self.wait_point("picture-shown", release_mark)
        self.wait_point("hidden", release_mark)
        self.window = self.h.wait_main_window()
        log = read_log(self.log_path)
        release_at = next(i for i in range(release_mark, len(log)) if log[i][1] == "release")
        command = points_in_order(log, mark, COMMAND_PHASES, optional=COMMAND_PHASES[1:-1])
        release = points_in_order(log, release_at, RELEASE_PHASES,
                                  optional=["kept-out", "blitted"])
        release["overlay gone"] = points_in_order(log, release_at, ["release", "hidden"])["hidden"]
        return command, release


def phase_medians(samples, names):
    """Medians in ms between neighbouring points, of the points every sample
    logged: a path that skips a point (the frozen screen's capture keeps
    nothing out and blits nothing) has its time in the step around it."""
    logged = [n for n in names if all(s[n] is not None for s in samples)]
    return {f"{a} -> {b}": statistics.median((s[b] - s[a]) / 1000 for s in samples)
            for a, b in zip(logged, logged[1:])}


def measure(exe, probe, rig, work, rounds):
    """Returns the medians of `rounds` full-screen and `rounds` 400x300
    captures, interleaved."""
    os.makedirs(work, exist_ok=True)
    log_path = os.path.join(work, "timestamps.log")
    if os.path.exists(log_path):
        os.remove(log_path)
    h = Harness(exe, probe, rig, work)
    h.env["HUYOUXING_TIMESTAMPS_FILE"] = windows_path(log_path)
    run = Run(h, log_path)
    commands, full, small = [], [], []
    try:
        run.window = h.start()
        width, height = h.screen
        centre = (width // 2 - SMALL[0] // 2, height // 2 - SMALL[1] // 2)
        for _ in range(rounds):
            command, release = run.one_capture((0, 0), (width - 1, height - 1))
            commands.append(command)
            full.append(release)
            command, release = run.one_capture(
                centre, (centre[0] + SMALL[0], centre[1] + SMALL[1]))
            commands.append(command)
            small.append(release)
    finally:
        h.stop()

    def total(samples, first, last):
        return statistics.median((s[last] - s[first]) / 1000 for s in samples)

    return {
        "command_to_overlay_ms": total(commands, "command", "canvas-painted"),
        "command_phases_ms": phase_medians(commands, COMMAND_PHASES),
        "release_to_picture_full_ms": total(full, "release", "picture-shown"),
        "release_to_picture_small_ms": total(small, "release", "picture-shown"),
        "release_to_overlay_gone_full_ms": total(full, "release", "overlay gone"),
        "release_to_overlay_gone_small_ms": total(small, "release", "overlay gone"),
        "full_phases_ms": phase_medians(full, RELEASE_PHASES),
        "small_phases_ms": phase_medians(small, RELEASE_PHASES),
        "rounds": rounds,
    }
