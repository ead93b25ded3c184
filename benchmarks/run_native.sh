#!/usr/bin/env bash
# Runs the BMP encode benchmark and prints median times and the encode/memcpy
# speed ratio per screen size. Usage: benchmarks/run_native.sh BUILD_DIR
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
bench="$1/benchmarks/bench_bmp_encode"
if [[ ! -x "$bench" ]]; then
    echo "no benchmark at $bench; build the native tree first" >&2
    exit 1
fi

json="$(mktemp)"
context="$(mktemp)"
trap 'rm -f "$json" "$context"' EXIT
"$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$json" --benchmark_out_format=json >/dev/null 2>"$context"
cat "$context"

python3 - "$json" <<'PY'
import json
import sys

with open(sys.argv[1]) as f:
    runs = json.load(f)["benchmarks"]

medians = {}
for run in runs:
    if run.get("aggregate_name") != "median":
        continue
    kind, size = run["run_name"].split("/", 1)
    medians.setdefault(size, {})[kind] = run

print("medians of 5 repetitions")
print(f"{'size':<12} {'encode us':>10} {'memcpy us':>10} {'encode GB/s':>12} {'memcpy GB/s':>12} {'encode/memcpy':>14}")
for size, pair in medians.items():
    encode, copy = pair["encode"], pair["copy"]
    label = size.replace("width:", "").replace("/height:", "x")
    ratio = encode["bytes_per_second"] / copy["bytes_per_second"]
    print(f"{label:<12} {encode['real_time']:>10.1f} {copy['real_time']:>10.1f} "
          f"{encode['bytes_per_second'] / 1e9:>12.2f} {copy['bytes_per_second'] / 1e9:>12.2f} "
          f"{ratio:>14.2f}")
PY
