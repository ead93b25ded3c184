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
# The new main window paints inside its showing, before loadWindow returns.
RELEASE_PHASES = ["release", "capture-start", "kept-out", "copied", "hidden", "picture-shown"]


def read_log(path):
    try:
        with open(path) as f:
            return [(float(t), name) for t, name in (line.split() for line in f if line.strip())]
    except FileNotFoundError:
        return []


def first_after(log, start, name):
    return next((t for t, n in log[start:] if n == name), None)


def index_of_last(log, name):
    return max((i for i, (_, n) in enumerate(log) if n == name), default=None)


class Run:
    def __init__(self, harness, log_path):
        self.h, self.log_path = harness, log_path
        self.window = None

    def wait_point(self, name, after):
        """Waits until the log holds `name` after line `after`; returns its line."""
        def found():
            log = read_log(self.log_path)
            return next((i for i in range(after, len(log)) if log[i][1] == name), None)
        return wait_for(lambda: (found() is not None) and found() + 1, f"timestamp {name}") - 1

    def one_capture(self, start, end):
        mark = len(read_log(self.log_path))
        self.h.open_overlay(self.window)
        # Let what the command set going settle, so the release path starts from rest.
        time.sleep(0.3)
        release_mark = len(read_log(self.log_path))
        self.h.drag(start, end)
        self.window = self.h.wait_main_window()
        self.wait_point("picture-shown", release_mark)
        log = read_log(self.log_path)
        command = first_after(log, mark, "command")
        overlay = first_after(log, mark, "canvas-painted")
        release_at = next(i for i in range(release_mark, len(log)) if log[i][1] == "release")
        phases, at = {}, release_at
        for name in RELEASE_PHASES:
            t = first_after(log, at, name)
            if t is None:
                raise ScenarioFailure(f"no timestamp {name} after the release")
            phases[name] = t
            at = next(i for i in range(at, len(log)) if log[i][1] == name)
        return (overlay - command) / 1000, phases


def phase_medians(samples):
    """Medians in ms from the release to each point, and between neighbours."""
    steps = {}
    for a, b in zip(RELEASE_PHASES, RELEASE_PHASES[1:]):
        steps[f"{a} -> {b}"] = statistics.median((s[b] - s[a]) / 1000 for s in samples)
    return steps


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
            overlay_ms, phases = run.one_capture((0, 0), (width - 1, height - 1))
            commands.append(overlay_ms)
            full.append(phases)
            overlay_ms, phases = run.one_capture(
                centre, (centre[0] + SMALL[0], centre[1] + SMALL[1]))
            commands.append(overlay_ms)
            small.append(phases)
    finally:
        h.stop()

    def total(samples):
        return statistics.median((s["picture-shown"] - s["release"]) / 1000 for s in samples)

    return {
        "command_to_overlay_ms": statistics.median(commands),
        "release_to_picture_full_ms": total(full),
        "release_to_picture_small_ms": total(small),
        "full_phases_ms": phase_medians(full),
        "small_phases_ms": phase_medians(small),
        "rounds": rounds,
    }
