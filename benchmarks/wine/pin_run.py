#!/usr/bin/env python3
"""The pins' targets under the Wine rig, measured by pin_timing.exe on a
3840x2160 desktop (so that a 1920x1080 pin can be zoomed in): opening against
a bare window showing the same picture where the pin shows it, a drag move
and a wheel zoom step of a 1920x1080 pin, the step against the bare window
made the same sizes, and the memory a 3840x2160 pin takes.

    pin_run.py --exe pin_timing.exe --rig DIR --out DIR [--moves N] [--rounds R]
               [--baseline-exe EXE --runs N]

With --baseline-exe an earlier build's pin_timing.exe runs in turn with this
one, --runs times each, and every run is shown side by side.
"""

import sys

from run import verdict
from timing_exe import measured_runs, ratio_verdict, side_by_side

SIZE = "3840x2160"


def ratio(r, a, b):
    return r[a] / r[b]


def main(argv):
    runs = measured_runs(argv, "pin_timing", moves=400, size=SIZE)
    if runs is None:
        return 1
    r = runs[-1][2]

    print(f"Desktop {SIZE}.")
    print()
    print("| measure | pin | bare window | ratio |")
    print("|---|---|---|---|")
    open_1080 = ratio(r, "open_pin_1080_ms", "open_bare_1080_ms")
    open_2160 = ratio(r, "open_pin_2160_ms", "open_bare_2160_ms")
    wheel = ratio(r, "wheel_step_us", "wheel_bare_us")
    memory = ratio(r, "pin_bytes_2160", "picture_bytes_2160")
    print(f"| open, 1920x1080 picture, to on screen | {r['open_pin_1080_ms']:.1f} ms "
          f"| {r['open_bare_1080_ms']:.1f} ms | {open_1080:.2f} |")
    print(f"| open, 3840x2160 picture | {r['open_pin_2160_ms']:.1f} ms "
          f"| {r['open_bare_2160_ms']:.1f} ms | {open_2160:.2f} |")
    print(f"| drag move, 1920x1080 pin | {r['drag_move_us'] / 1000:.2f} ms | | |")
    print(f"| wheel zoom step, 1920x1080 pin | {r['wheel_step_us'] / 1000:.2f} ms "
          f"| {r['wheel_bare_us'] / 1000:.2f} ms | {wheel:.2f} |")
    print(f"| private bytes of a 3840x2160 pin | {r['pin_bytes_2160'] / 2**20:.1f} MiB "
          f"| picture {r['picture_bytes_2160'] / 2**20:.1f} MiB | {memory:.2f} |")
    print()
    print("Medians of", r["rounds"], "interleaved rounds,", r["moves"], "drag moves (the move a "
          "drag's handler makes) and", r["steps"], "wheel steps (the wheel's message and its "
          "dispatch), each with the pump and an X round trip. The bare window is one plain "
          "window where the pin is, drawing the picture straight from the BMP's rows; for the "
          "wheel it is made the sizes the pin took, at the same places. Wine reports the commit "
          "charge as private bytes.")
    print()
    print(f"- open 1920x1080 <= 1.5x a bare window: {ratio_verdict(open_1080, 1.5)}")
    print(f"- open 3840x2160 <= 1.5x a bare window: {ratio_verdict(open_2160, 1.5)}")
    print(f"- drag move <= 16 ms on screen: {verdict(r['drag_move_us'] / 1000, 16, ' ms')}")
    print(f"- wheel zoom step <= 1.5x the bare window's same step: {ratio_verdict(wheel, 1.5)}")
    print(f"- wheel zoom step <= 16 ms on screen: {verdict(r['wheel_step_us'] / 1000, 16, ' ms')}")
    print(f"- a pin holds one copy of its picture: {ratio_verdict(memory, 1.5)}")
    if len(runs) > 1:
        print()
        print(side_by_side(runs, [
            ("open 1920x1080, pin ms", lambda r: r["open_pin_1080_ms"], ".1f"),
            ("open 1920x1080, bare ms", lambda r: r["open_bare_1080_ms"], ".1f"),
            ("open 1920x1080, ratio", lambda r: ratio(r, "open_pin_1080_ms",
                                                      "open_bare_1080_ms"), ".2f"),
            ("open 3840x2160, pin ms", lambda r: r["open_pin_2160_ms"], ".1f"),
            ("open 3840x2160, bare ms", lambda r: r["open_bare_2160_ms"], ".1f"),
            ("open 3840x2160, ratio", lambda r: ratio(r, "open_pin_2160_ms",
                                                      "open_bare_2160_ms"), ".2f"),
            ("drag move ms", lambda r: r["drag_move_us"] / 1000, ".2f"),
            ("wheel step, pin ms", lambda r: r["wheel_step_us"] / 1000, ".2f"),
            ("wheel step, bare ms", lambda r: r["wheel_bare_us"] / 1000, ".2f"),
            ("wheel step, ratio", lambda r: ratio(r, "wheel_step_us", "wheel_bare_us"), ".2f"),
            ("3840x2160 pin, MiB", lambda r: r["pin_bytes_2160"] / 2**20, ".1f"),
            ("3840x2160 pin / picture", lambda r: ratio(r, "pin_bytes_2160",
                                                        "picture_bytes_2160"), ".2f"),
        ]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
