#!/usr/bin/env bash
# Every benchmark in one command: the overlay's pointer moves and the capture
# under Wine at 1280x720, 1920x1080 and 3840x2160, the program end to end (its
# benchmark build, driven with xdotool), the PNG encode of a desktop capture
# against ImageMagick's, then the editor and pins under Wine, a long capture's
# step under Wine, and natively the long capture's stitcher. Prints it all,
# with a met/MISSED line per target, and writes it with the machine's facts to
# build/benchmarks/results.md.
#
#   bash benchmarks/run_all.sh
#
# BENCH_BUILD_ROOT  where the native and windows trees go (default: build)
# BENCH_RIG         the Wine rig to use; by default one of its own, stopped
#                   at the end, since resizing restarts a rig's wineserver
# BENCH_MOVES, BENCH_ROUNDS, BENCH_CAPTURES, BENCH_E2E_ROUNDS
#                   passed to benchmarks/wine/run.py
# BENCH_JOBS        parallel build jobs (default: nproc)
# BENCH_BASELINE    a commit whose program is run end to end beside this one,
#                   in the same run (it must have the benchmark build), and
#                   whose editor and pins, built with this commit's benchmark
#                   sources, are timed in turn with this one's
# BENCH_BASELINE_RUNS
#                   runs of each build for the editor and the pins (default 3)
# BENCH_PNG_ROUNDS  encodes per side in benchmarks/wine/png_run.py
# BENCH_TEXT_ROUNDS rounds of benchmarks/wine/text_run.py
# BENCH_EDITOR_MOVES, BENCH_EDITOR_ROUNDS
#                   passed to benchmarks/wine/editor_run.py
# BENCH_PIN_MOVES, BENCH_PIN_ROUNDS
#                   passed to benchmarks/wine/pin_run.py
# BENCH_LONG_CAPTURE_ROUNDS
#                   wheel notches of benchmarks/wine/long_capture_run.py
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

build_root=${BENCH_BUILD_ROOT:-$root/build}
out=$build_root/benchmarks
rig=${BENCH_RIG:-$out/rig}
mkdir -p "$out"

bash scripts/install-deps.sh
jobs=${BENCH_JOBS:-$(nproc)}
cmake -S . -B "$build_root/windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    >/dev/null
cmake --build "$build_root/windows" -j "$jobs" \
    --target overlay_timing png_timing editor_timing pin_timing huyouxing-screenshot-timed e2e_probe \
    e2e_scroll_page >/dev/null
cmake -S . -B "$build_root/native" -G Ninja >/dev/null
cmake --build "$build_root/native" -j "$jobs" --target stitch_timing >/dev/null

baseline_args=()
editor_baseline=()
pin_baseline=()
if [[ -n ${BENCH_BASELINE:-} ]]; then
    baseline_src=$out/baseline-src
    rm -rf "$baseline_src"
    mkdir -p "$baseline_src"
    git archive "$BENCH_BASELINE" | tar -x -C "$baseline_src"
    # The same timing code on both sides: only the program differs.
    cp benchmarks/wine/*.cpp benchmarks/wine/*.h benchmarks/wine/CMakeLists.txt \
        "$baseline_src/benchmarks/wine/"
    cmake -S "$baseline_src" -B "$out/baseline-windows" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
    # Its icon first: an earlier benchmark build did not ask for it by itself.
    cmake --build "$out/baseline-windows" -j "$jobs" --target huyouxing-screenshot >/dev/null
    cmake --build "$out/baseline-windows" -j "$jobs" \
        --target huyouxing-screenshot-timed editor_timing pin_timing >/dev/null
    baseline_args=(--baseline-timed-exe
        "$out/baseline-windows/benchmarks/wine/huyouxing-screenshot-timed.exe")
    runs=${BENCH_BASELINE_RUNS:-3}
    editor_baseline=(--baseline-exe "$out/baseline-windows/benchmarks/wine/editor_timing.exe"
        --runs "$runs")
    pin_baseline=(--baseline-exe "$out/baseline-windows/benchmarks/wine/pin_timing.exe"
        --runs "$runs")
fi

if [[ -z ${BENCH_RIG:-} ]]; then
    trap 'python3 tests/support/rig.py stop --state "$rig" >/dev/null || true' EXIT
fi

machine_facts() {
    echo "| fact | value |"
    echo "|---|---|"
    echo "| date | $(date -u '+%Y-%m-%d %H:%M:%S UTC') |"
    echo "| commit | $(git rev-parse --short HEAD 2>/dev/null || echo unknown) |"
    echo "| cpu | $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//') |"
    echo "| nproc | $(nproc) |"
    echo "| memory | $(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo) |"
    echo "| load average at start | $(cut -d' ' -f1-3 /proc/loadavg) |"
    echo "| wine | $(wine --version 2>/dev/null) |"
    echo "| compiler | MinGW-w64 g++ $(x86_64-w64-mingw32-g++-posix -dumpfullversion 2>/dev/null) posix threads (windows), $(g++ -dumpfullversion) (native) |"
}

report=$out/results.md
{
    echo "# Benchmark results"
    echo
    machine_facts
    echo
    echo "## Overlay and capture under Wine"
    echo
    if [[ -n ${BENCH_BASELINE:-} ]]; then
        echo "before: $(git rev-parse --short "$BENCH_BASELINE"), after: this commit"
        echo
    fi
    python3 benchmarks/wine/run.py --exe "$build_root/windows/benchmarks/wine/overlay_timing.exe" \
        --timed-exe "$build_root/windows/benchmarks/wine/huyouxing-screenshot-timed.exe" \
        --probe "$build_root/windows/tests/e2e/probe.exe" \
        --rig "$rig" --out "$out/wine" --moves "${BENCH_MOVES:-2000}" \
        --rounds "${BENCH_ROUNDS:-5}" --captures "${BENCH_CAPTURES:-3}" \
        --e2e-rounds "${BENCH_E2E_ROUNDS:-5}" "${baseline_args[@]}" \
        || echo "run.py failed; the other parts still run"
    echo
    echo "## PNG encode against ImageMagick"
    echo
    python3 benchmarks/wine/png_run.py --exe "$build_root/windows/benchmarks/wine/png_timing.exe" \
        --rig "$rig" --out "$out/png" --rounds "${BENCH_PNG_ROUNDS:-15}" \
        || echo "png_run.py failed; the other parts still run"
    echo
    echo "## The editor under Wine"
    echo
    python3 benchmarks/wine/editor_run.py --exe "$build_root/windows/benchmarks/wine/editor_timing.exe" \
        --rig "$rig" --out "$out/editor" --moves "${BENCH_EDITOR_MOVES:-600}" \
        --rounds "${BENCH_EDITOR_ROUNDS:-5}" "${editor_baseline[@]}" \
        || echo "editor_run.py failed; the other parts still run"
    echo
    echo "## Pins under Wine"
    echo
    python3 benchmarks/wine/pin_run.py --exe "$build_root/windows/benchmarks/wine/pin_timing.exe" \
        --rig "$rig" --out "$out/pins" --moves "${BENCH_PIN_MOVES:-400}" \
        --rounds "${BENCH_PIN_ROUNDS:-5}" "${pin_baseline[@]}" \
        || echo "pin_run.py failed; the other parts still run"
    echo
    echo "## 提取文字 under Wine"
    echo
    python3 benchmarks/wine/text_run.py --exe "$build_root/windows/benchmarks/wine/text_timing.exe" \
        --rig "$rig" --out "$out/text" --rounds "${BENCH_TEXT_ROUNDS:-15}" \
        || echo "text_run.py failed; the other parts still run"
    echo
    echo "## A long capture's step under Wine"
    echo
    python3 benchmarks/wine/long_capture_run.py \
        --exe "$build_root/windows/benchmarks/wine/huyouxing-screenshot-timed.exe" \
        --probe "$build_root/windows/tests/e2e/probe.exe" \
        --rig "$rig" --out "$out/long_capture" --rounds "${BENCH_LONG_CAPTURE_ROUNDS:-10}" \
        || echo "long_capture_run.py failed; the other parts still run"
    echo
    echo "## The long capture's stitcher (native, one core)"
    echo
    python3 benchmarks/native/stitch_run.py \
        --exe "$build_root/native/benchmarks/native/stitch_timing" \
        || echo "stitch_run.py failed; the other parts still run"
} 2>&1 | tee "$report.tmp"
mv "$report.tmp" "$report"
echo "written to $report"
