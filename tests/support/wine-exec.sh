#!/bin/bash
# Runs one Windows program under the test rig and passes on its exit code:
#   wine-exec.sh RIG_DIR EXE [ARGS...]
# The output goes through a file, not a pipe: a wineserver that wine starts
# would hold a pipe open long after the program has ended.
set -u
if [ $# -lt 2 ]; then
    echo "usage: $0 RIG_DIR EXE [ARGS...]" >&2
    exit 2
fi
rig_dir=$1
exe=$2
shift 2
if [ ! -f "$rig_dir/env" ]; then
    echo "$0: no rig in $rig_dir (run: python3 tests/support/rig.py start --state $rig_dir)" >&2
    exit 2
fi
# shellcheck source=/dev/null
. "$rig_dir/env"
output=$(mktemp "${TMPDIR:-/tmp}/wine-exec.XXXXXX")
trap 'rm -f "$output"' EXIT
run() {
    wine "$exe" "$@" >"$output" 2>&1 </dev/null
}
run "$@"
code=$?
# Every program run here prints something; Wine, rarely, ends a process with 1
# before it starts and prints nothing. That one case is run again, once: a
# second silent end fails the test.
if [ "$code" -eq 1 ] && [ ! -s "$output" ]; then
    echo "wine-exec.sh: $(basename "$exe") ended with 1 and no output; running it again"
    run "$@"
    code=$?
    if [ "$code" -eq 1 ] && [ ! -s "$output" ]; then
        echo "wine-exec.sh: $(basename "$exe") ended with 1 and no output again; failing"
    fi
fi
cat "$output"
exit "$code"
