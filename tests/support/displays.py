"""X displays as users have them, each with a Wine prefix of its own that the
program runs on without Wine's virtual desktop, set up as run.sh's launcher
sets up its own (tools/run_program.py):

    virtual  Wine's virtual desktop, as the rig has it
    bare     Xvfb alone: no window manager, no compositor
    openbox  Xvfb with a window manager
    picom    Xvfb with a window manager and a compositor (xrender backend)

The desktop shows the test pattern: Wine's wallpaper on the virtual desktop,
the root window's background (hsetroot) on the others.
"""

import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig as rig_module  # noqa: E402
import pattern  # noqa: E402
import wine_prefix  # noqa: E402  (rig puts tools/ on the path)

KINDS = ("virtual", "bare", "openbox", "picom")


class DisplayRig(rig_module.Rig):
    def __init__(self, state_dir, kind):
        super().__init__(state_dir)
        self.kind = kind
        self.helpers = []

    def registry_lines(self, width, height, dpi):
        lines = super().registry_lines(width, height, dpi)
        if self.kind == "virtual":
            return lines
        lines = ['"Desktop"=-' if line == '"Desktop"="Default"' else line for line in lines]
        # What the launcher would find on this display.
        running = wine_prefix.window_manager_running(self.env())
        return lines + wine_prefix.window_manager_lines(running)

    def start_helper(self, argv):
        with self.log() as log:
            process = subprocess.Popen(argv, env=self.env(), stdin=subprocess.DEVNULL, stdout=log,
                                       stderr=log, start_new_session=True)
        self.helpers.append(process)
        return process

    def wait_for_window_manager(self):
        rig_module.wait_until(lambda: wine_prefix.window_manager_running(self.env()), 20,
                              "openbox")

    def start_desktop(self, width, height):
        if self.kind == "virtual":
            return
        if self.kind in ("openbox", "picom"):
            self.start_helper(["openbox", "--sm-disable"])
            self.wait_for_window_manager()
        if self.kind == "picom":
            self.start_helper(["picom", "--backend", "xrender"])
            rig_module.wait_until(lambda: self.compositor_running(), 20, "picom")
        path = os.path.join(self.dir, "pattern.bmp")
        pattern.write_bmp(path, width, height)
        if self.run(["hsetroot", "-center", path]) != 0:
            raise rig_module.RigError(f"hsetroot failed, see {self.log_path}")

    def compositor_running(self):
        """picom names a window of its own once it has taken the screen."""
        children = subprocess.run(["xwininfo", "-root", "-children"], env=self.env(),
                                  capture_output=True, text=True, timeout=10).stdout
        return self.helpers[-1].poll() is None and '("picom" "picom")' in children

    def start_display(self, size, dpi):
        width, height = rig_module.parse_size(size)
        self.xvfb_screen = rig_module.XVFB_SCREEN if self.kind == "virtual" else f"{size}x24"
        os.makedirs(self.dir, exist_ok=True)
        # What a run that was ended left running has the wrong screen.
        if self.xvfb_pid():
            self.stop_wineserver()
            self.stop_xvfb()
        self.start_xvfb()
        self.start_desktop(width, height)
        if not self.prefix_ready():
            self.create_prefix()
        self.apply_settings(width, height, dpi)
        self.write_env_file()

    def stop_display(self):
        self.stop_wineserver()
        for process in reversed(self.helpers):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.helpers = []
        self.stop_xvfb()
        time.sleep(0.1)
