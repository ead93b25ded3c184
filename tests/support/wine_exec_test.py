#!/usr/bin/env python3
"""wine-exec.sh with a stand-in for wine that ends silently with 1 a given
number of times: one silent end is run again and said so; two fail the test.

    wine_exec_test.py WINE_EXEC_SH SCRATCH_DIR
"""

import os
import shutil
import subprocess
import sys

FAKE_WINE = """#!/bin/sh
count_file="$FAKE_RIG/count"
n=$(cat "$count_file" 2>/dev/null || echo 0)
n=$((n + 1))
echo "$n" > "$count_file"
[ "$n" -le "$SILENT_RUNS" ] && exit 1
echo "ran $*"
exit 0
"""


def main(argv):
    runner, scratch = argv
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(os.path.join(scratch, "bin"))
    wine = os.path.join(scratch, "bin", "wine")
    with open(wine, "w") as f:
        f.write(FAKE_WINE)
    os.chmod(wine, 0o755)
    with open(os.path.join(scratch, "env"), "w") as f:
        f.write(f"export PATH='{os.path.dirname(wine)}':\"$PATH\"\n")
    failures = 0
    # silent ends before a run prints: exit code, retry notes, whether it ran
    for silent, code, notes, ran in ((0, 0, 0, True), (1, 0, 1, True), (2, 1, 1, False)):
        count = os.path.join(scratch, "count")
        if os.path.exists(count):
            os.remove(count)
        run = subprocess.run(["bash", runner, scratch, "probe.exe", "x"], text=True,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             env=dict(os.environ, FAKE_RIG=scratch, SILENT_RUNS=str(silent)))
        seen = (run.returncode, run.stdout.count("running it again"), "ran probe.exe x" in run.stdout)
        ok = seen == (code, notes, ran)
        failures += not ok
        print(("ok   " if ok else "FAIL ") + f"{silent} silent end(s): exit {seen[0]}, "
              f"{seen[1]} retry note(s), ran: {seen[2]}" + ("" if ok else f"\n{run.stdout}"))
    if failures == 0:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
