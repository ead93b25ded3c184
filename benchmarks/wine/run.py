#!/usr/bin/env python3
"""Runs overlay_timing.exe under the Wine rig at each desktop size, once with
every move waiting for the X server and once with the message pump only, then
the program's benchmark build end to end (end_to_end.py), and prints the
tables of all sizes against the targets.

    run.py --exe overlay_timing.exe --timed-exe huyouxing-screenshot-timed.exe
           --probe probe.exe --rig DIR --out DIR [--moves N] [--rounds R]
           [--captures C] [--e2e-rounds N] [--baseline-timed-exe EXE]
           [--sizes WxH,...]

With --baseline-timed-exe, an earlier build of the program is run end to end
too, in turn with the current one at each size, and the two are set side by
side.

The rig in DIR is started if it is not, resized for each size and put back to
the size it had; it is best a rig of its own, since resizing restarts its
wineserver under any test using it.
"""

import argparse
import json
import os
import signal
import subprocess
import sys

import end_to_end

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
RIG = os.path.join(ROOT, "tests", "support", "rig.py")
WINE_EXEC = os.path.join(ROOT, "tests", "support", "wine-exec.sh")
SIZES = ["1280x720", "1920x1080", "3840x2160"]
MODES = [("x", ["--wait-for-x"], "on screen"), ("pump", [], "pump only")]
RUN_LIMIT_SECONDS = 300  # a finished run here took under a minute at 1920x1080


class RunError(Exception):
    pass


def rig(command, state, *extra):
    result = subprocess.run([sys.executable, RIG, command, "--state", state, *extra],
                            stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if result.returncode != 0:
        raise RunError(f"rig {command} failed: {result.stderr.strip()}")
    return result.stdout.strip()


def rig_size(state):
    try:
        with open(os.path.join(state, "config.json")) as f:
            return json.load(f).get("size")
    except (OSError, ValueError):
        return None


def wine_processes():
    """What every Wine process is doing, for the log of a run that hung."""
    result = subprocess.run(["ps", "-eo", "pid,ppid,stat,wchan:32,etimes,pcpu,args"],
                            capture_output=True, text=True)
    return "\n".join(line for line in result.stdout.splitlines()
                     if "wine" in line or ".exe" in line or "PID" in line)


def restart_rig(state, size):
    """A hung rig started afresh: its Xvfb, wineserver and desktop all new."""
    rig("stop", state)
    rig("start", state, "--size", size)


def run_on_rig(argv, log_path, state, size, what):
    """Runs `argv` (a wine-exec.sh line) on the rig; its exit code.

    Wine has been seen to hang for good starting a program just after the rig's
    resize (0 % CPU, every Wine process of the rig waiting on its server), and
    a second start on the same rig hung too. A run that hangs is ended, what
    each Wine process was doing goes to its log, and the rig is started afresh
    (a new X server and wineserver, not just the resize's new wineserver) before
    the run is made again, up to three times."""
    for attempt in range(3):
        with open(log_path, "a" if attempt else "w") as log:
            process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                       start_new_session=True)
            try:
                return process.wait(timeout=RUN_LIMIT_SECONDS)
            except subprocess.TimeoutExpired:
                log.write(f"\n--- hung for {RUN_LIMIT_SECONDS} s (attempt {attempt + 1}); "
                          f"Wine's processes:\n{wine_processes()}\n")
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        print(f"{what} hung for {RUN_LIMIT_SECONDS} s (attempt {attempt + 1}); ended, "
              f"the rig started afresh, see {log_path}", flush=True)
        restart_rig(state, size)
    return None


def run_timing(args, size, mode, flags):
    """Runs the benchmark once; returns its JSON result."""
    stem = os.path.join(args.out, f"overlay_timing_{size}_{mode}")
    result_path, log_path = stem + ".txt", stem + ".log"
    if os.path.exists(result_path):
        os.remove(result_path)
    # Wine's output goes to a file: a wineserver it starts would hold a pipe.
    argv = [WINE_EXEC, args.rig, args.exe, result_path, "--moves", str(args.moves),
            "--rounds", str(args.rounds), "--captures", str(args.captures), *flags]
    code = run_on_rig(argv, log_path, args.rig, size, f"overlay_timing at {size} ({mode})")
    if code is None:
        raise RunError(f"overlay_timing at {size} ({mode}) hung three times, see {log_path}")
    if code != 0 or not os.path.exists(result_path):
        raise RunError(f"overlay_timing at {size} ({mode}) exited {code}, see {log_path}")
    with open(result_path) as f:
        lines = [line for line in f if line.startswith("{")]
    if not lines:
        raise RunError(f"no JSON result in {result_path}")
    return json.loads(lines[-1])


def results_table(results):
    header = ("| size | frame ends | idle inc us | idle direct us | inc/direct "
              "| drag inc us | drag direct us | inc/direct | whole frame us "
              "| bare screen read ms | full-screen blit ms | empty frame us "
              "| capture ms | no overlay ms | memcpy ms | capture/memcpy |")
    lines = [header, "|" + "---|" * (header.count("|") - 1)]
    for (size, mode), r in results.items():
        label = dict((m, text) for m, _, text in MODES)[mode]
        lines.append(
            f"| {size} | {label} | {r['idle_incremental_us']:.0f} | {r['idle_direct_us']:.0f} "
            f"| {r['idle_ratio']:.3f} | {r['drag_incremental_us']:.0f} "
            f"| {r['drag_direct_us']:.0f} | {r['drag_ratio']:.3f} | {r['full_redraw_us']:.0f} "
            f"| {r['bare_screen_read_ms']:.1f} | {r['full_screen_blit_ms']:.1f} "
            f"| {r['empty_frame_us']:.0f} "
            f"| {r['capture_ms']:.1f} | {r['capture_without_overlay_ms']:.1f} "
            f"| {r['memcpy_ms']:.1f} | {r['capture_ratio']:.2f} |")
    return "\n".join(lines)


def verdict(value, limit, unit):
    if value <= limit:
        return f"met ({value:.3g}{unit} <= {limit:g}{unit})"
    return f"MISSED by {value / limit:.2f}x ({value:.3g}{unit} > {limit:g}{unit})"


def end_to_end_table(results, e2e):
    header = ("| size | build | command to overlay ms | release to picture, full ms "
              "| release to picture, 400x300 ms | release to overlay gone, full ms "
              "| release to overlay gone, 400x300 ms | capture ms | bare read ms | capture/bare read "
              "| bare read 400x300 ms | new main window ms | save BMP ms | save PNG ms |")
    lines = [header, "|" + "---|" * (header.count("|") - 1)]
    for (size, build), e in e2e.items():
        r = results[(size, "x")]
        # overlay_timing runs this commit only.
        same_run = (f"| {r['capture_ms']:.1f} | {r['capture_without_overlay_ms']:.1f} "
                    f"| {r['capture_over_bare_read']:.2f} "
                    f"| {r['small_capture_without_overlay_ms']:.1f} "
                    f"| {r['main_window_shown_ms']:.1f} | {r['save_bmp_ms']:.1f} "
                    f"| {r['save_png_ms']:.1f} |"
                    if build == "current" else "| | | | | | | |")
        lines.append(
            f"| {size} | {build} | {e['command_to_overlay_ms']:.1f} "
            f"| {e['release_to_picture_full_ms']:.1f} | {e['release_to_picture_small_ms']:.1f} "
            f"| {e['release_to_overlay_gone_full_ms']:.1f} "
            f"| {e['release_to_overlay_gone_small_ms']:.1f} " + same_run)
    return "\n".join(lines)


def phases_table(e2e, rows):
    """Where the time of a path goes: `rows` are (label, key) of its phases."""
    if not e2e:
        return "(no end-to-end run)"
    steps = []
    for e in e2e.values():
        for _, key in rows:
            steps += [step for step in e[key] if step not in steps]
    header = "| size | build | path | " + " | ".join(f"{s} ms" for s in steps) + " |"
    lines = [header, "|" + "---|" * (header.count("|") - 1)]
    for (size, build), e in e2e.items():
        for label, key in rows:
            cells = " | ".join("n/a" if e[key].get(s) is None else f"{e[key][s]:.1f}"
                               for s in steps)
            lines.append(f"| {size} | {build} | {label} | {cells} |")
    return "\n".join(lines)


def before_after_table(e2e):
    keys = [("command to overlay", "command_to_overlay_ms"),
            ("release to picture, full", "release_to_picture_full_ms"),
            ("release to picture, 400x300", "release_to_picture_small_ms"),
            ("release to overlay gone, full", "release_to_overlay_gone_full_ms"),
            ("release to overlay gone, 400x300", "release_to_overlay_gone_small_ms")]
    lines = ["| size | path | before ms | after ms | after/before |", "|---|---|---|---|---|"]
    for (size, build), after in e2e.items():
        before = e2e.get((size, "before"))
        if build != "current" or not before:
            continue
        for name, key in keys:
            lines.append(f"| {size} | {name} | {before[key]:.1f} | {after[key]:.1f} "
                         f"| {after[key] / before[key]:.2f} |")
    return "\n".join(lines)


def targets_table(results, e2e):
    """The targets, judged on frames waited for on screen and, for reference,
    on the pump alone; the end-to-end ones on the current build."""
    lines = ["| target | on screen | pump only |", "|---|---|---|"]
    checks = [
        ("idle move at 3840x2160: incremental <= 4.2 ms", "3840x2160",
         lambda r: (r["idle_incremental_us"] / 1000, 4.2, " ms")),
        ("idle move at 3840x2160: incremental <= 1/10 of a whole frame redrawn", "3840x2160",
         lambda r: (r["idle_over_full_redraw"], 0.1, "")),
        ("drag move at 3840x2160: incremental <= 4.2 ms", "3840x2160",
         lambda r: (r["drag_incremental_us"] / 1000, 4.2, " ms")),
        ("drag move at 3840x2160: incremental <= 1/10 of a whole frame redrawn", "3840x2160",
         lambda r: (r["drag_over_full_redraw"], 0.1, "")),
    ]
    for size in ("1920x1080", "3840x2160"):
        checks.append((f"full {size} capture (overlay shown) <= 1.25x bare read", size,
                       lambda r: (r["capture_over_bare_read"], 1.25, "x")))
    for name, size, measure in checks:
        cells = []
        for mode in ("x", "pump"):
            r = results.get((size, mode))
            cells.append(verdict(*measure(r)) if r else "not run")
        lines.append(f"| {name} | {cells[0]} | {cells[1]} |")

    def e2e_check(name, size, measure):
        e, r = e2e.get((size, "current")), results.get((size, "x"))
        cell = verdict(*measure(e, r)) if e and r else "not run"
        lines.append(f"| {name} | {cell} | (on screen only) |")

    # The bare read is of the screen itself: with a frozen screen the capture
    # copies the frozen copy, which no plain program has.
    for size in SIZES:
        e2e_check(f"release to picture, full {size} selection <= 1.5x (bare screen read + new "
                  "main window)", size,
                  lambda e, r: (e["release_to_picture_full_ms"] /
                                (r["bare_screen_read_ms"] + r["main_window_shown_ms"]), 1.5, "x"))
        e2e_check(f"release to picture, 400x300 at {size} <= 1.5x (bare screen read + new main "
                  "window)", size,
                  lambda e, r: (e["release_to_picture_small_ms"] /
                                (r["bare_small_read_ms"] + r["main_window_shown_ms"]), 1.5, "x"))
    for size in ("1920x1080", "3840x2160"):
        e2e_check(f"command to overlay's first frame at {size} <= 1.5x (bare screen read + "
                  "one full-screen blit)", size,
                  lambda e, r: (e["command_to_overlay_ms"] /
                                (r["bare_screen_read_ms"] + r["full_screen_blit_ms"]), 1.5, "x"))
    return "\n".join(lines)


def measure_size(args, size, builds, results, e2e):
    """overlay_timing in both modes, then each build end to end, at `size`."""
    print(rig("resize", args.rig, "--size", size), flush=True)
    for mode, flags, label in MODES:
        results[(size, mode)] = r = run_timing(args, size, mode, flags)
        print(f"  {size} {label}: idle {r['idle_incremental_us']:.0f}/"
              f"{r['idle_direct_us']:.0f} us, drag {r['drag_incremental_us']:.0f}/"
              f"{r['drag_direct_us']:.0f} us, capture {r['capture_ms']:.1f} ms vs "
              f"memcpy {r['memcpy_ms']:.1f} ms", flush=True)
    for build, exe in builds:
        e2e[(size, build)] = e = end_to_end.measure(
            exe, args.probe, args.rig, os.path.join(args.out, f"e2e_{size}_{build}"),
            args.e2e_rounds)
        print(f"  {size} end to end ({build}): command to overlay "
              f"{e['command_to_overlay_ms']:.1f} ms, release to picture "
              f"{e['release_to_picture_full_ms']:.1f} ms full, "
              f"{e['release_to_picture_small_ms']:.1f} ms 400x300", flush=True)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", required=True)
    parser.add_argument("--rig", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--moves", type=int, default=2000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--captures", type=int, default=3, help="captures per round")
    parser.add_argument("--sizes", default=",".join(SIZES))
    parser.add_argument("--timed-exe", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--e2e-rounds", type=int, default=5)
    parser.add_argument("--baseline-timed-exe")
    args = parser.parse_args(argv)
    args.exe, args.rig, args.out = (os.path.abspath(p) for p in (args.exe, args.rig, args.out))
    os.makedirs(args.out, exist_ok=True)

    rig("start", args.rig)
    original = rig_size(args.rig)
    results, e2e = {}, {}
    builds = [("current", args.timed_exe)]
    if args.baseline_timed_exe:
        builds.insert(0, ("before", args.baseline_timed_exe))
    failed = []
    try:
        for size in args.sizes.split(","):
            # A size that fails is told and left out; the others still run.
            try:
                measure_size(args, size, builds, results, e2e)
            except (RunError, end_to_end.ScenarioFailure) as error:
                print(f"run.py: at {size}: {error}", flush=True)
                failed.append(size)
    finally:
        if original:
            rig("resize", args.rig, "--size", original)
    if not results:
        return 1

    print()
    print(f"Medians of {args.moves} moves per path over {args.rounds} interleaved rounds, "
          f"{args.rounds * args.captures} captures. \"on screen\": each move ends with the "
          "message pump (where Wine flushes the window surface) and an X round trip, so the "
          "X server has drawn it; \"pump only\": the pump alone.")
    print()
    print(results_table(results))
    print()
    print(f"End to end: the program's benchmark build driven with xdotool, medians of "
          f"{args.e2e_rounds} full-screen and {args.e2e_rounds} 400x300 captures per size, "
          "timed inside the program from the command or the release until the X server has "
          "drawn the overlay or the picture. Capture, bare read (the same capture with no "
          "layered window), new main window (showing a 400x300 picture with nothing beneath "
          "to repaint) and save come from overlay_timing in the same run.")
    print()
    print(end_to_end_table(results, e2e))
    print()
    print(phases_table(e2e, [("command", "command_phases_ms")]))
    print()
    print(phases_table(e2e, [("release, full", "full_phases_ms"),
                             ("release, 400x300", "small_phases_ms")]))
    if args.baseline_timed_exe:
        print()
        print(before_after_table(e2e))
    print()
    print(targets_table(results, e2e))
    with open(os.path.join(args.out, "overlay_timing.json"), "w") as f:
        json.dump([dict(r, mode=mode) for (_, mode), r in results.items()], f, indent=1)
    with open(os.path.join(args.out, "end_to_end.json"), "w") as f:
        json.dump([dict(e, size=size, build=build) for (size, build), e in e2e.items()], f,
                  indent=1)
    if failed:
        print(f"\nNot measured, as said above: {', '.join(failed)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
