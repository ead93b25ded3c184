"""What the window benchmarks' runners share: their arguments, one run of a
timing exe under the rig that writes one JSON line, and a ratio's verdict."""

import argparse
import json
import os
import subprocess

from run import WINE_EXEC, RunError, rig


def parse_arguments(argv, moves):
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--rig", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--moves", type=int, default=moves)
    parser.add_argument("--rounds", type=int, default=5)
    return parser.parse_args(argv)


def run_timing_exe(args, name):
    """Runs args.exe on the rig; its results, or raises RunError."""
    os.makedirs(args.out, exist_ok=True)
    rig("start", args.rig)
    result_path = os.path.join(args.out, f"{name}.json")
    log_path = os.path.join(args.out, f"{name}.log")
    if os.path.exists(result_path):
        os.remove(result_path)
    with open(log_path, "w") as log:
        code = subprocess.run([WINE_EXEC, args.rig, args.exe, result_path, "--moves",
                               str(args.moves), "--rounds", str(args.rounds)],
                              stdin=subprocess.DEVNULL, stdout=log, stderr=log).returncode
    if code != 0 or not os.path.exists(result_path):
        raise RunError(f"{name} exited {code}, see {log_path}")
    with open(result_path) as f:
        return json.load(f)


def measured(argv, name, moves):
    """The results of one run of the timing exe `name` with the command line's
    arguments, or None once its failure is printed."""
    try:
        return run_timing_exe(parse_arguments(argv, moves=moves), name)
    except RunError as error:
        print(f"{name} failed: {error}")
        return None


def ratio_verdict(value, limit):
    if value <= limit:
        return f"met ({value:.3g} <= {limit:g})"
    return f"MISSED by {value / limit:.2f}x ({value:.3g} > {limit:g})"
