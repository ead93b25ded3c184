#!/usr/bin/env bash
# Makes the documentation's pictures in docs/images from the real program:
# builds the program and the probe (or takes a Windows build folder), starts
# a rig of its own, draws its desktop there and drives each scene.
#
#   scripts/screenshots.sh [WINDOWS_BUILD_DIR] [SCENE ...]
#
# SCENE is one of overlay main_window editor pin long_capture text_window;
# without one, all of them. Run it again when a window's look changes, look at
# every picture, and commit them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/windows}
shift || true
if [[ ! -f $build/build.ninja ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
fi
cmake --build "$build" -j5 --target huyouxing-screenshot e2e_probe

rig=$(mktemp -d /tmp/screenshots-rig.XXXXXX)
stop_rig() {
    python3 "$root/tests/support/rig.py" stop --state "$rig" || true
    rm -rf "$rig"
}
trap stop_rig EXIT
python3 "$root/tests/support/rig.py" start --state "$rig" --size 1280x720 --dpi 96

only=()
if (($#)); then only=(--only "$@"); fi
python3 "$root/tests/e2e/scenarios/screenshot_scenes.py" \
    --exe "$build/huyouxing-screenshot.exe" --probe "$build/tests/e2e/probe.exe" \
    --rig "$rig" --out "$root/docs/images" "${only[@]}"
python3 "$root/tests/native/docs_pictures.py" "$root"
