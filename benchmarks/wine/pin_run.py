#!/usr/bin/env python3
"""The pins' targets under the Wine rig, measured by pin_timing.exe: opening
against a bare window showing the same picture, a drag move and a wheel zoom
step of a 1920x1080 pin.

    pin_run.py --exe pin_timing.exe --rig DIR --out DIR [--moves N] [--rounds R]
"""

import sys

from run import verdict
from timing_exe import measured, ratio_verdict


def main(argv):
    r = measured(argv, "pin_timing", moves=400)
    if r is None:
        return 1

    open_1080 = r["open_pin_1080_ms"] / r["open_bare_1080_ms"]
    open_2160 = r["open_pin_2160_ms"] / r["open_bare_2160_ms"]
    print("| measure | pin | bare window | ratio |")
    print("|---|---|---|---|")
    print(f"| open, 1920x1080 picture, to on screen | {r['open_pin_1080_ms']:.1f} ms "
          f"| {r['open_bare_1080_ms']:.1f} ms | {open_1080:.2f} |")
    print(f"| open, 3840x2160 picture | {r['open_pin_2160_ms']:.1f} ms "
          f"| {r['open_bare_2160_ms']:.1f} ms | {open_2160:.2f} |")
    print(f"| drag move, 1920x1080 pin | {r['drag_move_us'] / 1000:.2f} ms | | |")
    print(f"| wheel zoom step, 1920x1080 pin | {r['wheel_step_us'] / 1000:.2f} ms | | |")
    print()
    print("Medians of", r["rounds"], "interleaved rounds,", r["moves"], "drag moves (the move a "
          "drag's handler makes) and", r["steps"], "wheel steps (the wheel's message and its "
          "dispatch), each with the pump and an X round trip; the bare window is a window with "
          "the program's picture box.")
    print()
    print(f"- open 1920x1080 <= 1.5x a bare window: {ratio_verdict(open_1080, 1.5)}")
    print(f"- open 3840x2160 <= 1.5x a bare window: {ratio_verdict(open_2160, 1.5)}")
    print(f"- drag move <= 16 ms on screen: {verdict(r['drag_move_us'] / 1000, 16, ' ms')}")
    print(f"- wheel zoom step <= 16 ms on screen: {verdict(r['wheel_step_us'] / 1000, 16, ' ms')}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
