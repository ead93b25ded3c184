#!/usr/bin/env python3
"""Runs one group of end-to-end scenarios against the program on its rig and
prints one line per scenario and a closing count.

    run_scenarios.py --group GROUP --exe EXE --probe PROBE --rig RIG_DIR --work DIR
                     [--package DIR] [--only NAME ...]
    run_scenarios.py --list-groups

A group is a module scenarios/scenarios_GROUP.py with its SCENARIOS; the build
reads the groups from --list-groups, so a new module is a new ctest test.
"""

import argparse
import importlib
import os
import shutil
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
SCENARIOS_DIR = os.path.join(HERE, "scenarios")
sys.path.insert(0, HERE)
sys.path.insert(0, SCENARIOS_DIR)
from harness import Harness, ScenarioFailure  # noqa: E402

GROUP_PREFIX = "scenarios_"


def groups():
    """The groups, one for each scenarios/scenarios_GROUP.py, sorted."""
    return sorted(name[len(GROUP_PREFIX):-len(".py")] for name in os.listdir(SCENARIOS_DIR)
                  if name.startswith(GROUP_PREFIX) and name.endswith(".py"))


def windows_at_failure(harness):
    """The program's windows when a scenario failed, so that a message box or a
    window left in front shows in the log."""
    try:
        windows = harness.program_windows() if harness.pid else []
    except Exception as error:  # the probe itself may be what failed
        return f"\n    (its windows could not be listed: {error})"
    lines = [f"\n    window {w.get('class')!r} {w.get('title')!r} visible={w.get('visible')} "
             f"foreground={w.get('foreground')} rect={w.get('rect')}" for w in windows]
    return "".join(lines) or "\n    (no window of the program)"


def main(argv):
    # tesseract's threads spin while they wait for each other: with groups
    # side by side on busy cores one reading took over a minute.
    os.environ["OMP_THREAD_LIMIT"] = "1"
    if argv == ["--list-groups"]:
        # A CMake list, read at configure time.
        print(";".join(groups()), end="")
        return 0
    parser = argparse.ArgumentParser()
    parser.add_argument("--group", required=True, choices=groups())
    parser.add_argument("--exe", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--rig", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--package", default=None, help="folder of the zip and the installer")
    parser.add_argument("--only", nargs="*", default=None)
    args = parser.parse_args(argv)

    module = importlib.import_module(GROUP_PREFIX + args.group)
    scenarios = module.SCENARIOS
    # A group that starts its own displays brings its own harness.
    harness_class = getattr(module, "HARNESS", Harness)
    if args.only:
        scenarios = [s for s in scenarios if s.__name__ in args.only]
    shutil.rmtree(args.work, ignore_errors=True)
    passed = failed = 0
    for scenario in scenarios:
        name = scenario.__name__
        harness = harness_class(args.exe, args.probe, args.rig, os.path.join(args.work, name),
                          args.package)
        started = time.monotonic()
        outcome, detail = "FAIL", ""
        try:
            scenario(harness)
            outcome = "PASS"
        except ScenarioFailure as failure:
            detail = f": {failure}"
        except Exception:  # a broken scenario counts as a failure, with its trace
            detail = ":\n" + traceback.format_exc()
        finally:
            if outcome == "FAIL":
                detail += windows_at_failure(harness)
            harness.stop()
        if outcome == "PASS":
            passed += 1
        else:
            failed += 1
        print(f"{outcome} {args.group}.{name} ({time.monotonic() - started:.1f} s){detail}",
              flush=True)
    # What a group set up for all its scenarios goes, however they ended.
    getattr(module, "TEARDOWN", lambda: None)()
    print(f"e2e: {passed} passed, {failed} failed", flush=True)
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
