#!/usr/bin/env python3
"""The long capture's stitcher, native, on one core: runs stitch_timing and
prints its medians as a table with a met/MISSED line per target.

    stitch_run.py --exe build/native/benchmarks/native/stitch_timing [--repetitions N]

Targets: finding the shift between two 3840x2160 frames <= 30 ms, on the
row-hash path and on the fallback apart; a session's memory <= the stitched
picture + 4 frames.
"""

import argparse
import json
import os
import subprocess
import sys

SHIFT_LIMIT_MS = 30
FRAMES_LIMIT = 4


def verdict(value, limit, unit):
    if value <= limit:
        return f"met ({value:.3g}{unit} <= {limit:g}{unit})"
    return f"MISSED by {value / limit:.2f}x ({value:.3g}{unit} > {limit:g}{unit})"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--repetitions", type=int, default=5)
    args = parser.parse_args()
    # One core: the search is single-threaded; pinning keeps the scheduler from
    # moving it mid-run.
    command = ["taskset", "-c", str(min(os.sched_getaffinity(0))), args.exe,
               f"--benchmark_repetitions={args.repetitions}",
               "--benchmark_report_aggregates_only=true", "--benchmark_format=json"]
    result = subprocess.run(command, capture_output=True, text=True, check=False)
    if result.returncode != 0:
        sys.exit(f"stitch_timing failed: {result.stderr[-500:]}")
    runs = json.loads(result.stdout)["benchmarks"]
    medians = {run["run_name"]: run for run in runs
               if run.get("aggregate_name") == "median" or run.get("run_type") == "iteration"}
    print("| step (3840x2160, 120 rows) | median ms |")
    print("|---|---|")
    for name, run in medians.items():
        if "sessionMemory" not in name:
            print(f"| {name} | {run['real_time']:.2f} |")
    memory = next(run for name, run in medians.items() if "sessionMemory" in name)
    print()
    print("| session, 1920x1080 to 30,000 rows | MiB |")
    print("|---|---|")
    print(f"| the picture (4 bytes a pixel) | {memory['picture_MiB']:.1f} |")
    print(f"| peak while stitching | {memory['session_MiB']:.1f} |")
    print(f"| peak with the BMP made | {memory['with_bmp_MiB']:.1f} |")
    print()
    print("| target | result |")
    print("|---|---|")
    exact = medians["exactPath"]["real_time"]
    fallback = max(medians["fallbackPath/after_a_fallback"]["real_time"],
                   medians["fallbackPath/after_an_exact_step"]["real_time"])
    print(f"| shift, row-hash path <= {SHIFT_LIMIT_MS} ms | "
          f"{verdict(exact, SHIFT_LIMIT_MS, ' ms')} |")
    print(f"| shift, fallback path <= {SHIFT_LIMIT_MS} ms | "
          f"{verdict(fallback, SHIFT_LIMIT_MS, ' ms')} |")
    frames = max(memory["session_MiB"], memory["with_bmp_MiB"]) - memory["picture_MiB"]
    frame_mib = 1920 * 1080 * 4 / 1024 / 1024
    print(f"| session memory <= picture + {FRAMES_LIMIT} frames | "
          f"{verdict(frames / frame_mib, FRAMES_LIMIT, ' frames')} |")


if __name__ == "__main__":
    main()
