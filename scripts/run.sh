#!/bin/bash
# Builds the Windows program and starts it under Wine on the user's display, in
# a Wine prefix of its own under build/run (the user's ~/.wine stays as it is).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
cmake --build build/windows --target huyouxing-screenshot -j "$(nproc)"
exe=build/windows/huyouxing-screenshot.exe

if [ -z "${DISPLAY:-}" ]; then
    echo "run: built $exe, but there is no X display to show it on (DISPLAY is not set)." >&2
    echo "run: start it from a graphical session, or with DISPLAY pointing at an X server." >&2
    exit 1
fi

exec python3 tools/run_program.py --state build/run "$exe"
