"""What the window benchmarks' runners share: their arguments, runs of a
timing exe under the rig that each write one JSON line (the current build's
and, given --baseline-exe, an earlier build's in turn), and a ratio's verdict."""

import argparse
import json
import os

from run import WINE_EXEC, RunError, rig, rig_size, run_on_rig


def parse_arguments(argv, moves):
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--rig", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--moves", type=int, default=moves)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--baseline-exe", help="an earlier build's exe, run in turn with --exe")
    parser.add_argument("--runs", type=int, default=1, help="runs of each build")
    return parser.parse_args(argv)


def run_timing_exe(args, name, exe, tag):
    """Runs `exe` on the rig; its results, or raises RunError."""
    os.makedirs(args.out, exist_ok=True)
    result_path = os.path.join(args.out, f"{name}_{tag}.json")
    log_path = os.path.join(args.out, f"{name}_{tag}.log")
    if os.path.exists(result_path):
        os.remove(result_path)
    code = run_on_rig([WINE_EXEC, args.rig, exe, result_path, "--moves", str(args.moves),
                       "--rounds", str(args.rounds)], log_path, args.rig,
                      rig_size(args.rig), f"{name} ({tag})")
    if code != 0 or not os.path.exists(result_path):
        raise RunError(f"{name} exited {code}, see {log_path}")
    with open(result_path) as f:
        return json.load(f)


def measured_runs(argv, name, moves, size=None):
    """The runs of the timing exe `name`, as (build, run, results), the builds
    alternating, on the rig at `size` (put back afterwards); None once a
    failure is printed."""
    args = parse_arguments(argv, moves=moves)
    builds = [("current", args.exe)]
    if args.baseline_exe:
        builds.insert(0, ("before", args.baseline_exe))
    runs = []
    try:
        rig("start", args.rig)
        original = rig_size(args.rig)
        if size and original != size:
            print(rig("resize", args.rig, "--size", size), flush=True)
        try:
            for run in range(args.runs):
                for build, exe in builds:
                    runs.append((build, run + 1,
                                 run_timing_exe(args, name, exe, f"{build}_{run + 1}")))
        finally:
            if size and original and original != size:
                rig("resize", args.rig, "--size", original)
    except RunError as error:
        print(f"{name} failed: {error}")
        return None
    return runs


def measured(argv, name, moves, size=None):
    """The results of one run of the current build, or None."""
    runs = measured_runs(argv, name, moves, size)
    return None if runs is None else runs[-1][2]


def side_by_side(runs, rows):
    """A table with a column per run of each build: rows are (label, function
    of the results giving a number or None, format)."""
    header = "| measure | " + " | ".join(f"{b} {n}" for b, n, _ in runs) + " |"
    lines = [header, "|" + "---|" * (len(runs) + 1)]
    for label, value, fmt in rows:
        cells = []
        for _, _, r in runs:
            try:
                v = value(r)
            except KeyError:
                v = None
            cells.append("" if v is None else format(v, fmt))
        lines.append(f"| {label} | " + " | ".join(cells) + " |")
    return "\n".join(lines)


def ratio_verdict(value, limit):
    if value <= limit:
        return f"met ({value:.3g} <= {limit:g})"
    return f"MISSED by {value / limit:.2f}x ({value:.3g} > {limit:g})"
