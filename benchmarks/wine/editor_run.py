#!/usr/bin/env python3
"""The editor's targets under the Wine rig, measured side by side in one run by
editor_timing.exe: opening against a bare window showing the same picture the
same way (the editor's size, the picture where and as large as the view has it), a
pen-drag move at 100 % against a whole-view redraw, flattening 200 marks at
once, a result's wait for its flattened picture after 200 marks, the memory
after 1,000 undoable steps, a key typed into a text box, a drag move of a
1920x1080 mosaic and applying a crop of a capture with 200 marks.

    editor_run.py --exe editor_timing.exe --rig DIR --out DIR [--moves N] [--rounds R]
                  [--baseline-exe EXE --runs N]

With --baseline-exe an earlier build's editor_timing.exe runs in turn with
this one, --runs times each, and every run is shown side by side.
"""

import sys

from run import verdict
from timing_exe import measured_runs, ratio_verdict, side_by_side


def main(argv):
    runs = measured_runs(argv, "editor_timing", moves=600)
    if runs is None:
        return 1
    r = runs[-1][2]

    print("| measure | editor | bare window / whole view | ratio |")
    print("|---|---|---|---|")
    open_1080 = r["open_editor_1080_ms"] / r["open_bare_1080_ms"]
    open_2160 = r["open_editor_2160_ms"] / r["open_bare_2160_ms"]
    drag_ratio = r["pen_move_us"] / r["full_view_redraw_us"]
    memory_ratio = r["editor_bytes_after_1000_steps"] / r["capture_bytes"]
    print(f"| open, 1920x1080 capture, to first frame on screen | {r['open_editor_1080_ms']:.1f} ms "
          f"| {r['open_bare_1080_ms']:.1f} ms | {open_1080:.2f} |")
    print(f"| open, 3840x2160 capture | {r['open_editor_2160_ms']:.1f} ms "
          f"| {r['open_bare_2160_ms']:.1f} ms | {open_2160:.2f} |")
    print(f"| pen-drag move at 100 %, 3840x2160 | {r['pen_move_us'] / 1000:.2f} ms "
          f"| {r['full_view_redraw_us'] / 1000:.2f} ms | {drag_ratio:.3f} |")
    print(f"| flatten 3840x2160 with 200 marks at once | {r['flatten_200_ms']:.1f} ms | | |")
    print(f"| a result's wait for the flattened picture after 200 marks | "
          f"{r['result_after_200_ms']:.1f} ms | | |")
    if "kept_update_ms" in r:
        print(f"| the kept flattening's update at a change, median (most) of 200 marks | "
              f"{r['kept_update_ms']:.2f} ms ({r['kept_update_max_ms']:.2f} ms) | | |")
    print(f"| a key typed into a text box, 3840x2160 at 100 % | {r['text_key_us'] / 1000:.2f} ms | | |")
    print(f"| a drag move of a 1920x1080 mosaic, 3840x2160 at 100 % | "
          f"{r['mosaic_move_us'] / 1000:.2f} ms | | |")
    print(f"| apply a crop of 3840x2160 with 200 marks, to the cut picture on screen | "
          f"{r['crop_200_ms']:.1f} ms | | |")
    print(f"| editor's private bytes after 1,000 steps | "
          f"{r['editor_bytes_after_1000_steps'] / 2**20:.1f} MiB "
          f"| capture {r['capture_bytes'] / 2**20:.1f} MiB | {memory_ratio:.2f} |")
    print()
    print("Medians of", r["rounds"], "interleaved rounds;", r["moves"], "pen moves, each the "
          "WM_MOUSEMOVE dispatch, the pump and an X round trip; the bare window is a window "
          "the editor's size with the program's zoomed picture where the editor's view shows "
          "the picture, as large. Wine reports the commit charge as private bytes.")
    print()
    print(f"- open 1920x1080 <= 1.5x a bare window: {ratio_verdict(open_1080, 1.5)}")
    print(f"- open 3840x2160 <= 1.5x a bare window: {ratio_verdict(open_2160, 1.5)}")
    print(f"- pen-drag move <= 4.2 ms on screen: {verdict(r['pen_move_us'] / 1000, 4.2, ' ms')}")
    print(f"- pen-drag move <= 1/5 of a whole-view redraw: {ratio_verdict(drag_ratio, 0.2)}")
    print(f"- a result's wait after 200 marks <= 100 ms: "
          f"{verdict(r['result_after_200_ms'], 100, ' ms')}")
    print(f"- memory after 1,000 steps < 4x the capture: {ratio_verdict(memory_ratio, 4)}")
    print(f"- a key typed into a text box on screen <= 16 ms: "
          f"{verdict(r['text_key_us'] / 1000, 16, ' ms')}")
    print(f"- a mosaic drag move over 1920x1080 on screen <= 16 ms: "
          f"{verdict(r['mosaic_move_us'] / 1000, 16, ' ms')}")
    print(f"- applying a crop of 3840x2160 with 200 marks <= 100 ms: "
          f"{verdict(r['crop_200_ms'], 100, ' ms')}")
    if len(runs) > 1:
        print()
        print(side_by_side(runs, [
            ("open 1920x1080, editor ms", lambda r: r["open_editor_1080_ms"], ".1f"),
            ("open 1920x1080, ratio", lambda r: r["open_editor_1080_ms"] / r["open_bare_1080_ms"],
             ".2f"),
            ("open 3840x2160, editor ms", lambda r: r["open_editor_2160_ms"], ".1f"),
            ("open 3840x2160, ratio", lambda r: r["open_editor_2160_ms"] / r["open_bare_2160_ms"],
             ".2f"),
            ("pen-drag move ms", lambda r: r["pen_move_us"] / 1000, ".2f"),
            ("flatten 200 marks at once ms", lambda r: r["flatten_200_ms"], ".1f"),
            ("result's wait after 200 marks ms", lambda r: r["result_after_200_ms"], ".1f"),
            ("kept flattening's update at a change ms", lambda r: r["kept_update_ms"], ".2f"),
            ("a key typed ms", lambda r: r["text_key_us"] / 1000, ".2f"),
            ("mosaic drag move ms", lambda r: r["mosaic_move_us"] / 1000, ".2f"),
            ("crop with 200 marks ms", lambda r: r["crop_200_ms"], ".1f"),
            ("memory / capture", lambda r: r["editor_bytes_after_1000_steps"] / r["capture_bytes"],
             ".2f"),
        ]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
