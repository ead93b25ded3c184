#!/usr/bin/env python3
"""Runs a command on two busy cores: the command, this rig's Xvfb and its Wine
processes are pinned to the first two cores this script may run on, beside
two busy loops pinned there too, as on a two-core machine running the test
suite.

    under_load.py --rig RIG_DIR -- COMMAND [ARGS...]

The rig's processes get their cores back and the loops are ended however the
command ends; its exit code is passed on.
"""

import argparse
import json
import os
import subprocess
import sys

BUSY_LOOPS = 2


def two_cores():
    """The first two of the cores given to this run (by taskset, say), or None."""
    allowed = sorted(os.sched_getaffinity(0))
    return set(allowed[:2]) if len(allowed) >= 2 else None


def rig_processes(rig_dir):
    """Process ids of the rig's Xvfb and of every process of its Wine prefix."""
    with open(os.path.join(rig_dir, "config.json")) as f:
        xvfb = json.load(f).get("xvfb_pid")
    prefix = f"WINEPREFIX={os.path.join(os.path.abspath(rig_dir), 'prefix')}".encode()
    found = [xvfb] if xvfb else []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if prefix in f.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            pass  # gone, or not ours
    return found


class PinningError(Exception):
    pass


def threads(pid):
    """The thread ids of a process: each has an affinity of its own."""
    try:
        return [int(tid) for tid in os.listdir(f"/proc/{pid}/task")]
    except FileNotFoundError:
        raise ProcessLookupError(pid)


def set_affinity(pid, cores):
    """Sets the cores of every thread of the process."""
    for tid in threads(pid):
        try:
            os.sched_setaffinity(tid, cores)
        except ProcessLookupError:
            pass  # that thread ended


def elsewhere(pid, cores):
    """The cores of the threads of the process that may run on others."""
    found = {}
    for tid in threads(pid):
        try:
            allowed = os.sched_getaffinity(tid)
        except ProcessLookupError:
            continue
        if allowed != cores:
            found[tid] = sorted(allowed)
    return found


def pin(pids, cores, before):
    """Pins each process, every thread of it, to cores, noting in before what
    each had, and reads each back: a thread left on other cores fails the run,
    which would otherwise have more cores than it says. A thread started
    meanwhile by one not yet pinned is pinned in another round. A process that
    ended meanwhile is passed over."""
    for pid in pids:
        try:
            previous = os.sched_getaffinity(pid)
            unpinned = {}
            for _ in range(3):
                set_affinity(pid, cores)
                unpinned = elsewhere(pid, cores)
                if not unpinned:
                    break
        except ProcessLookupError:
            continue
        except OSError as error:
            raise PinningError(f"process {pid} could not be pinned: {error}")
        before[pid] = previous
        if unpinned:
            raise PinningError(f"process {pid} still runs elsewhere after pinning: "
                               f"threads and their cores {unpinned}")


def restore(before, rig_dir):
    """Gives the pinned processes their cores back, and those the rig started
    meanwhile (pinned by birth) the cores this script has."""
    everywhere = os.sched_getaffinity(0)
    for pid in set(before) | set(rig_processes(rig_dir)):
        try:
            set_affinity(pid, before.get(pid, everywhere))
        except ProcessLookupError:
            pass
        except OSError as error:
            print(f"under_load.py: process {pid} keeps cores it was pinned to: {error}",
                  file=sys.stderr)


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--rig", required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command")
    cores = two_cores()
    if not cores:
        print("under_load.py: this run has fewer than two cores", file=sys.stderr)
        return 2
    listed = ",".join(map(str, sorted(cores)))
    try:
        pids = rig_processes(args.rig)
    except OSError as error:
        print(f"under_load.py: no rig in {args.rig}: {error}", file=sys.stderr)
        return 2
    before = {}
    try:
        pin(pids, cores, before)
        if len(before) < 2:
            raise PinningError(f"only {len(before)} of the rig's processes found in {args.rig}; "
                               "its Xvfb and wineserver should be running")
    except PinningError as error:
        restore(before, args.rig)
        print(f"under_load.py: {error}", file=sys.stderr)
        return 2
    print(f"under_load.py: {len(before)} rig processes and the test on cores {listed} beside "
          f"{BUSY_LOOPS} busy loops", flush=True)
    loops = [subprocess.Popen(["taskset", "-c", listed, "sh", "-c", "while :; do :; done"],
                              stdin=subprocess.DEVNULL)
             for _ in range(BUSY_LOOPS)]
    try:
        return subprocess.run(["taskset", "-c", listed, *command],
                              stdin=subprocess.DEVNULL).returncode
    finally:
        for loop in loops:
            loop.kill()
            loop.wait()
        restore(before, args.rig)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
