#!/bin/bash
# Runs one Windows program as wine-exec.sh does, with Wine's LogPixels set to
# DPI for its run, and puts the rig's DPI back afterwards:
#   wine-exec-at-dpi.sh RIG_DIR DPI EXE [ARGS...]
# Changing the DPI restarts the wineserver, so nothing else may use the rig.
set -u
if [ $# -lt 3 ]; then
    echo "usage: $0 RIG_DIR DPI EXE [ARGS...]" >&2
    exit 2
fi
rig_dir=$1
dpi=$2
shift 2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
previous=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1])).get("dpi", 96))' \
    "$rig_dir/config.json") || exit 2
set_dpi() {
    python3 "$here/rig.py" dpi --state "$rig_dir" --dpi "$1" >/dev/null
}
set_dpi "$dpi" || exit 2
trap 'set_dpi "$previous"' EXIT
"$here/wine-exec.sh" "$rig_dir" "$@"
