#!/usr/bin/env python3
"""提取文字's target under the Wine rig, measured by text_timing.exe against
the stand-in recognizer answering at once: from Ctrl+Shift+C on a main window
holding a 1920x1080 capture to the text window on screen with its lines, and
beside it a bare window opened on the same picture until it is on screen.

    text_run.py --exe text_timing.exe --rig DIR --out DIR [--rounds R]
                [--baseline-exe EXE --runs N]
"""

import sys

from run import verdict
from timing_exe import measured_runs, side_by_side


def main(argv):
    runs = measured_runs(argv, "text_timing", moves=0)
    if runs is None:
        return 1
    r = runs[-1][2]
    print("| measure | 提取文字 | bare window |")
    print("|---|---|---|")
    print(f"| command to the text window, 1920x1080 picture | "
          f"{r['command_to_text_window_ms']:.1f} ms (min {r['min_ms']:.1f}, max {r['max_ms']:.1f}) "
          f"| {r['bare_window_ms']:.1f} ms |")
    print()
    print("Medians of", r["rounds"], "interleaved rounds, each to on screen (the pump and an X "
          "round trip). The stand-in answers inside put_Completed, so what is timed is the "
          "program's own: the picture doubled into the system's bitmap, the answer's way back "
          "through the message loop, the words joined, and the text window's opening.")
    print()
    print(f"- command to the text window <= 300 ms: "
          f"{verdict(r['command_to_text_window_ms'], 300, ' ms')}")
    if len(runs) > 1:
        print()
        print(side_by_side(runs, [
            ("command to text window ms", lambda r: r["command_to_text_window_ms"], ".1f"),
            ("bare window ms", lambda r: r["bare_window_ms"], ".1f"),
        ]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
