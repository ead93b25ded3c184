#!/usr/bin/env python3
"""The test rig: one Xvfb display, one private Wine prefix and one persistent
wineserver, shared by the tests that use it. A build has one for its Windows
tests and one for each end-to-end group, so that the groups run side by side.

    rig.py start  --state DIR [--size WxH] [--dpi N]
    rig.py stop   --state DIR
    rig.py resize --state DIR --size WxH
    rig.py dpi    --state DIR --dpi 96|144|192

Wine runs in virtual-desktop mode, so the program's windows live inside one X
window of a size the rig chooses, over a wallpaper of the test pattern
(pattern.py) that covers the desktop exactly. DIR/env is a shell file exporting
what a process needs to reach the rig.

Every child is detached from our stdout/stderr: ctest waits for its pipe to
close, and a wineserver or Xvfb holding it would hang the run.
"""

import argparse
import json
import os
import select
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import pattern  # noqa: E402
import wine_prefix  # noqa: E402
from wine_prefix import WINE_ENV  # noqa: E402

DEFAULT_SIZE = "1280x720"
DEFAULT_DPI = 96
XVFB_SCREEN = "7680x4320x24"


class RigError(Exception):
    pass


def wait_until(condition, timeout, what, interval=0.05):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(interval)
    raise RigError(f"timed out after {timeout:.0f} s waiting for {what}")


def parse_size(text):
    try:
        width, height = (int(part) for part in text.lower().split("x"))
    except ValueError:
        raise RigError(f"size must be WxH, got {text!r}")
    if not (64 <= width <= 4096 and 64 <= height <= 4096):
        raise RigError(f"size {text} is outside 64x64..4096x4096")
    return width, height


class Rig:
    xvfb_screen = XVFB_SCREEN

    def __init__(self, state_dir):
        self.dir = os.path.abspath(state_dir)
        self.prefix = os.path.join(self.dir, "prefix")
        self.config_path = os.path.join(self.dir, "config.json")
        self.log_path = os.path.join(self.dir, "rig.log")

    # ---- recorded state -------------------------------------------------
    def config(self):
        try:
            with open(self.config_path) as f:
                return json.load(f)
        except (OSError, ValueError):
            return {}

    def save_config(self, **changes):
        config = self.config()
        config.update(changes)
        os.makedirs(self.dir, exist_ok=True)
        with open(self.config_path + ".tmp", "w") as f:
            json.dump(config, f)
        os.replace(self.config_path + ".tmp", self.config_path)

    def env(self):
        config = self.config()
        env = dict(os.environ)
        env.update(WINE_ENV)
        env["WINEPREFIX"] = self.prefix
        if "display" in config:
            env["DISPLAY"] = config["display"]
        return env

    def log(self):
        return open(self.log_path, "ab")

    def run(self, argv, timeout=120):
        with self.log() as log:
            log.write(("$ " + " ".join(argv) + "\n").encode())
            log.flush()
            result = subprocess.run(argv, env=self.env(), stdin=subprocess.DEVNULL, stdout=log,
                                    stderr=log, timeout=timeout)
        return result.returncode

    # ---- Xvfb -----------------------------------------------------------
    def xvfb_pid(self):
        pid = self.config().get("xvfb_pid")
        if not pid:
            return None
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                argv = f.read().split(b"\0")
        except OSError:
            return None
        if not argv or not argv[0].endswith(b"Xvfb"):
            return None
        return pid

    def start_xvfb(self):
        """Xvfb picks a free display number itself and writes it down once it
        listens, so that rigs starting at the same moment never take the same one."""
        if self.xvfb_pid():
            return
        read_end, write_end = os.pipe()
        try:
            with self.log() as log:
                process = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.xvfb_screen,
                     "-noreset", "-nolisten", "tcp"],
                    stdin=subprocess.DEVNULL, stdout=log, stderr=log, pass_fds=(write_end,),
                    start_new_session=True)
            os.close(write_end)
            write_end = None
            number = self.read_display_number(read_end, process)
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.save_config(display=f":{number}", xvfb_pid=process.pid)

    @staticmethod
    def read_display_number(pipe, process, timeout=20):
        text = b""
        deadline = time.monotonic() + timeout
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([pipe], [], [], left)[0]:
                process.kill()
                raise RigError(f"Xvfb gave no display number within {timeout} s")
            chunk = os.read(pipe, 16)
            if not chunk:
                raise RigError(f"Xvfb ended with {process.wait()} before it listened")
            text += chunk
        return int(text)

    def stop_xvfb(self):
        pid = self.xvfb_pid()
        if pid:
            os.kill(pid, signal.SIGTERM)
            try:
                wait_until(lambda: not os.path.exists(f"/proc/{pid}"), 10, "Xvfb to exit")
            except RigError:
                os.kill(pid, signal.SIGKILL)
        self.save_config(xvfb_pid=None)

    # ---- Wine -----------------------------------------------------------
    def start_wineserver(self):
        # A persistent server, so that each test's wine start does not pay for
        # a fresh one; wineserver forks itself into the background.
        self.run(["wineserver", "-p"])

    def stop_wineserver(self):
        if os.path.isdir(self.prefix):
            self.run(["wineserver", "-k"])
            self.run(["wineserver", "-w"])

    def prefix_ready(self):
        return os.path.exists(os.path.join(self.prefix, "system.reg")) and \
            self.config().get("prefix_ready")

    def create_prefix(self):
        os.makedirs(self.prefix, exist_ok=True)
        self.start_wineserver()
        try:
            wine_prefix.create(self.prefix, self.run, self.dir)
        except wine_prefix.PrefixError as error:
            raise RigError(f"{error}, see {self.log_path}")
        self.keep_shell_folders_inside()
        self.save_config(prefix_ready=True)

    def keep_shell_folders_inside(self):
        """Wine links Desktop, Documents and the like to the user's home; the
        tests' shortcuts and files stay inside the prefix instead."""
        users = os.path.join(self.prefix, "drive_c", "users")
        for user in os.listdir(users):
            for name in os.listdir(os.path.join(users, user)):
                path = os.path.join(users, user, name)
                if os.path.islink(path):
                    os.remove(path)
                    os.makedirs(path)

    def registry_lines(self, width, height, dpi):
        lines = [
            r"[HKEY_CURRENT_USER\Software\Wine\Explorer]",
            '"Desktop"="Default"', "",
            r"[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]",
            f'"Default"="{width}x{height}"', "",
            r"[HKEY_CURRENT_USER\Control Panel\Desktop]",
            r'"Wallpaper"="C:\\pattern.bmp"',
            '"WallpaperStyle"="0"',
            '"TileWallpaper"="0"',
            f'"LogPixels"=dword:{dpi:08x}', "",
            r"[HKEY_CURRENT_USER\Software\Wine\WineDbg]",
            '"ShowCrashDialog"=dword:00000000', "",
        ]
        return lines

    def apply_settings(self, width, height, dpi):
        """Writes the wallpaper and the registry, then restarts the wineserver
        so that the next desktop starts with them."""
        pattern.write_bmp(os.path.join(self.prefix, "drive_c", "pattern.bmp"), width, height)
        try:
            wine_prefix.import_registry(self.registry_lines(width, height, dpi), self.run,
                                        self.dir)
        except wine_prefix.PrefixError as error:
            raise RigError(f"{error}, see {self.log_path}")
        self.stop_wineserver()
        self.start_wineserver()
        self.save_config(size=f"{width}x{height}", dpi=dpi)

    def write_env_file(self):
        config = self.config()
        lines = [f"export DISPLAY={config['display']}", f"export WINEPREFIX='{self.prefix}'"]
        lines += [f'export {name}="{value}"' for name, value in WINE_ENV.items()]
        with open(os.path.join(self.dir, "env"), "w") as f:
            f.write("\n".join(lines) + "\n")

    # ---- commands -------------------------------------------------------
    def start(self, size, dpi, display=None):
        """Starts the rig, on a display of its own or on a given one, which
        it then leaves running when it stops."""
        width, height = parse_size(size)
        os.makedirs(self.dir, exist_ok=True)
        if display:
            self.save_config(display=display, xvfb_pid=None)
        else:
            self.start_xvfb()
        fresh = not self.prefix_ready()
        if fresh:
            self.create_prefix()
        config = self.config()
        if fresh or config.get("size") != f"{width}x{height}" or config.get("dpi") != dpi:
            self.apply_settings(width, height, dpi)
        else:
            self.start_wineserver()
        self.write_env_file()

    def stop(self):
        if not os.path.isdir(self.dir):
            return
        self.stop_wineserver()
        self.stop_xvfb()

    def resize(self, size):
        width, height = parse_size(size)
        self.require_started()
        self.apply_settings(width, height, self.config().get("dpi", DEFAULT_DPI))

    def set_dpi(self, dpi):
        if dpi not in (96, 120, 144, 192):
            raise RigError(f"dpi must be 96, 120, 144 or 192, got {dpi}")
        self.require_started()
        width, height = parse_size(self.config().get("size", DEFAULT_SIZE))
        self.apply_settings(width, height, dpi)

    def require_started(self):
        if not self.xvfb_pid() or not self.prefix_ready():
            raise RigError(f"the rig in {self.dir} is not started")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("command", choices=["start", "stop", "resize", "dpi"])
    parser.add_argument("--state", required=True, help="directory of the rig's state")
    parser.add_argument("--size", default=None, help="virtual desktop size WxH")
    parser.add_argument("--dpi", type=int, default=None, help="Wine's LogPixels")
    args = parser.parse_args(argv)
    rig = Rig(args.state)
    started = time.monotonic()
    try:
        if args.command == "start":
            rig.start(args.size or DEFAULT_SIZE, args.dpi or DEFAULT_DPI)
        elif args.command == "stop":
            rig.stop()
        elif args.command == "resize":
            rig.resize(args.size or DEFAULT_SIZE)
        else:
            rig.set_dpi(args.dpi or DEFAULT_DPI)
    except (RigError, subprocess.TimeoutExpired, OSError) as error:
        print(f"rig {args.command}: {error}", file=sys.stderr)
        return 1
    config = rig.config()
    print(f"rig {args.command}: {time.monotonic() - started:.1f} s; display {config.get('display')}"
          f", desktop {config.get('size')}, dpi {config.get('dpi')}, state {rig.dir}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
