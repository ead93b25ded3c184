#!/usr/bin/env python3
"""Starts the program under Wine on the user's display, in a prefix of its own
that is set up once with the fonts the program's texts need.

    run_program.py --state DIR EXE

DIR holds the prefix and wine.log, where Wine's own messages go; they are
shown only when something fails. The user's ~/.wine is never touched.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys

import wine_prefix

PROGRAM_NAME = "琥柚星截图软件工具V1.0"
LOG_TAIL_LINES = 40


class Launcher:
    def __init__(self, state_dir):
        self.dir = os.path.abspath(state_dir)
        self.prefix = os.path.join(self.dir, "prefix")
        self.log_path = os.path.join(self.dir, "wine.log")
        self.ready_path = os.path.join(self.dir, "ready")

    def env(self):
        env = dict(os.environ)
        env.update(wine_prefix.WINE_ENV)
        env["WINEPREFIX"] = self.prefix
        return env

    def run(self, argv, timeout=120):
        with open(self.log_path, "ab") as log:
            log.write(("$ " + " ".join(argv) + "\n").encode())
            log.flush()
            return subprocess.run(argv, env=self.env(), stdin=subprocess.DEVNULL, stdout=log,
                                  stderr=log, timeout=timeout).returncode

    def say(self, text):
        print(f"run: {text}", flush=True)

    def fail(self, text):
        print(f"run: {text}", file=sys.stderr, flush=True)
        try:
            with open(self.log_path, "rb") as f:
                lines = f.read().decode("utf-8", "replace").splitlines()
        except OSError:
            lines = []
        if lines:
            print(f"run: the last lines Wine wrote to {self.log_path}:", file=sys.stderr)
            print("\n".join(lines[-LOG_TAIL_LINES:]), file=sys.stderr, flush=True)
        return 1

    def prepare(self):
        if os.path.exists(self.ready_path):
            return
        self.say("preparing Wine, first run only… (about half a minute)")
        # What an interrupted earlier attempt left behind is started afresh.
        shutil.rmtree(self.prefix, ignore_errors=True)
        os.makedirs(self.dir, exist_ok=True)
        wine_prefix.create(self.prefix, self.run, self.dir)
        self.run(["wineserver", "-w"])
        with open(self.ready_path, "w") as f:
            f.write(f"prefix {self.prefix}\n")

    def suit_window_manager(self):
        """Sets Wine's X11 driver for the display as it is now: with a window
        manager or without one, where Wine must draw the captions itself."""
        running = wine_prefix.window_manager_running(self.env())
        path = os.path.join(self.prefix, "window-manager")
        wanted = "running" if running else "none"
        try:
            with open(path) as f:
                if f.read().strip() == wanted:
                    return
        except OSError:
            pass
        wine_prefix.import_registry(wine_prefix.window_manager_lines(running), self.run, self.dir)
        with open(path, "w") as f:
            f.write(wanted + "\n")

    def start(self, exe):
        with open(self.log_path, "ab") as log:
            log.write(f"$ wine {exe}\n".encode())
            log.flush()
            process = subprocess.Popen(["wine", exe], env=self.env(), stdin=subprocess.DEVNULL,
                                       stdout=log, stderr=log)
        self.say(f"{PROGRAM_NAME} is running; close its window or choose 菜单 → 退出 to end it "
                 "(Ctrl+C here ends it too).")
        try:
            return process.wait()
        except KeyboardInterrupt:
            self.run(["wineserver", "-k"])
            process.wait()
            return -signal.SIGINT


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--state", required=True, help="folder of the prefix and its log")
    parser.add_argument("exe")
    args = parser.parse_args(argv)
    launcher = Launcher(args.state)
    try:
        launcher.prepare()
        launcher.suit_window_manager()
    except (wine_prefix.PrefixError, subprocess.TimeoutExpired, OSError) as error:
        return launcher.fail(f"could not prepare Wine in {launcher.prefix}: {error}")
    except KeyboardInterrupt:
        return launcher.fail("preparing Wine was interrupted; the next run starts it again")
    code = launcher.start(os.path.abspath(args.exe))
    if code == -signal.SIGINT:
        launcher.say("ended with Ctrl+C.")
        return 0
    if code != 0:
        return launcher.fail(f"the program ended with exit code {code}.")
    launcher.say("the program has ended.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
