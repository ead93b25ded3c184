#!/usr/bin/env python3
"""Runs overlay_timing.exe under the Wine rig at each desktop size, once with
every move waiting for the X server and once with the message pump only, and
prints one table of all sizes against the targets.

    run.py --exe overlay_timing.exe --rig DIR --out DIR [--moves N] [--rounds R]
           [--captures C] [--sizes WxH,...]

The rig in DIR is started if it is not, resized for each size and put back to
the size it had; it is best a rig of its own, since resizing restarts its
wineserver under any test using it.
"""

import argparse
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
RIG = os.path.join(ROOT, "tests", "support", "rig.py")
WINE_EXEC = os.path.join(ROOT, "tests", "support", "wine-exec.sh")
SIZES = ["1280x720", "1920x1080", "3840x2160"]
MODES = [("x", ["--wait-for-x"], "on screen"), ("pump", [], "pump only")]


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


def run_timing(args, size, mode, flags):
    """Runs the benchmark once; returns its JSON result."""
    stem = os.path.join(args.out, f"overlay_timing_{size}_{mode}")
    result_path, log_path = stem + ".txt", stem + ".log"
    if os.path.exists(result_path):
        os.remove(result_path)
    argv = [WINE_EXEC, args.rig, args.exe, result_path, "--moves", str(args.moves),
            "--rounds", str(args.rounds), "--captures", str(args.captures), *flags]
    # Wine's output goes to a file: a wineserver it starts would hold a pipe.
    with open(log_path, "w") as log:
        code = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=log, stderr=log).returncode
    if code != 0 or not os.path.exists(result_path):
        raise RunError(f"overlay_timing at {size} ({mode}) exited {code}, see {log_path}")
    with open(result_path) as f:
        lines = [line for line in f if line.startswith("{")]
    if not lines:
        raise RunError(f"no JSON result in {result_path}")
    return json.loads(lines[-1])


def results_table(results):
    header = ("| size | frame ends | idle inc us | idle direct us | inc/direct "
              "| drag inc us | drag direct us | inc/direct | empty frame us "
              "| capture ms | no overlay ms | memcpy ms | capture/memcpy |")
    lines = [header, "|" + "---|" * (header.count("|") - 1)]
    for (size, mode), r in results.items():
        label = dict((m, text) for m, _, text in MODES)[mode]
        lines.append(
            f"| {size} | {label} | {r['idle_incremental_us']:.0f} | {r['idle_direct_us']:.0f} "
            f"| {r['idle_ratio']:.3f} | {r['drag_incremental_us']:.0f} "
            f"| {r['drag_direct_us']:.0f} | {r['drag_ratio']:.3f} | {r['empty_frame_us']:.0f} "
            f"| {r['capture_ms']:.1f} | {r['capture_without_overlay_ms']:.1f} "
            f"| {r['memcpy_ms']:.1f} | {r['capture_ratio']:.2f} |")
    return "\n".join(lines)


def verdict(value, limit, unit):
    if value <= limit:
        return f"met ({value:.3g}{unit} <= {limit:g}{unit})"
    return f"MISSED by {value / limit:.2f}x ({value:.3g}{unit} > {limit:g}{unit})"


def targets_table(results):
    """The targets, judged on frames waited for on screen and, for reference,
    on the pump alone."""
    lines = ["| target | on screen | pump only |", "|---|---|---|"]
    checks = [
        ("idle move at 3840x2160: incremental <= 1/10 of direct", "3840x2160",
         lambda r: (r["idle_ratio"], 0.1, "")),
        ("idle move at 3840x2160: incremental <= 4.2 ms", "3840x2160",
         lambda r: (r["idle_incremental_us"] / 1000, 4.2, " ms")),
        ("drag move at 3840x2160: incremental <= 8.3 ms", "3840x2160",
         lambda r: (r["drag_incremental_us"] / 1000, 8.3, " ms")),
        ("full 1920x1080 capture (overlay shown) <= 4x memcpy", "1920x1080",
         lambda r: (r["capture_ratio"], 4.0, "x")),
    ]
    for name, size, measure in checks:
        cells = []
        for mode in ("x", "pump"):
            r = results.get((size, mode))
            cells.append(verdict(*measure(r)) if r else "not run")
        lines.append(f"| {name} | {cells[0]} | {cells[1]} |")
    return "\n".join(lines)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", required=True)
    parser.add_argument("--rig", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--moves", type=int, default=2000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--captures", type=int, default=3, help="captures per round")
    parser.add_argument("--sizes", default=",".join(SIZES))
    args = parser.parse_args(argv)
    args.exe, args.rig, args.out = (os.path.abspath(p) for p in (args.exe, args.rig, args.out))
    os.makedirs(args.out, exist_ok=True)

    rig("start", args.rig)
    original = rig_size(args.rig)
    results = {}
    try:
        for size in args.sizes.split(","):
            print(rig("resize", args.rig, "--size", size), flush=True)
            for mode, flags, label in MODES:
                results[(size, mode)] = run_timing(args, size, mode, flags)
                r = results[(size, mode)]
                print(f"  {size} {label}: idle {r['idle_incremental_us']:.0f}/"
                      f"{r['idle_direct_us']:.0f} us, drag {r['drag_incremental_us']:.0f}/"
                      f"{r['drag_direct_us']:.0f} us, capture {r['capture_ms']:.1f} ms vs "
                      f"memcpy {r['memcpy_ms']:.1f} ms", flush=True)
    except RunError as error:
        print(f"run.py: {error}", file=sys.stderr)
        return 1
    finally:
        if original:
            rig("resize", args.rig, "--size", original)

    print()
    print(f"Medians of {args.moves} moves per path over {args.rounds} interleaved rounds, "
          f"{args.rounds * args.captures} captures. \"on screen\": each move ends with the "
          "message pump (where Wine flushes the window surface) and an X round trip, so the "
          "X server has drawn it; \"pump only\": the pump alone.")
    print()
    print(results_table(results))
    print()
    print(targets_table(results))
    with open(os.path.join(args.out, "overlay_timing.json"), "w") as f:
        json.dump([dict(r, mode=mode) for (_, mode), r in results.items()], f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
