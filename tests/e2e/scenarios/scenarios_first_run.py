"""The first run on Linux the way scripts/run.sh makes it: the launcher sets up
a Wine prefix of its own and starts the program on the rig's display, with
no virtual desktop. The menu and the label must show real Chinese glyphs,
not the empty boxes of a prefix without a font for them, and the terminal
must show the launcher's own lines only."""

import os
import shutil
import subprocess
import sys
from collections import Counter

from harness import MAIN_TITLE, Harness, Rect, ScenarioFailure, check, printed_text, wait_for
from scenarios_main_window import label_of

LAUNCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools",
                        "run_program.py")
FIRST_RUN_SECONDS = 180


class RunShView(Harness):
    """The probe and the screen as they are for a program started by run.sh:
    its prefix, and windows straight on the X screen."""

    def __init__(self, h, state):
        self.state = state
        super().__init__(h.exe, h.probe_exe, h.rig_dir, h.work)

    def _read_env(self):
        env = super()._read_env()
        env["WINEPREFIX"] = os.path.join(self.state, "prefix")
        return env

    def desktop_window(self):
        return "root"


def ink_columns(image):
    """For each column of a grab, the rows holding ink: pixels clearly darker
    than the background, the grab's commonest colour (smoothed glyph edges
    are grey)."""
    pixels = [image.pixel(x, y) for y in range(image.height) for x in range(image.width)]
    background = sum(Counter(pixels).most_common(1)[0][0])
    return [[y for y in range(image.height) if background - sum(image.pixel(x, y)) > 150]
            for x in range(image.width)]


def glyph_cells(image):
    """Runs of columns with ink, as (columns, top, bottom) of each."""
    cells, current = [], []
    for column in ink_columns(image) + [[]]:
        if column:
            current.append(column)
        elif current:
            rows = [y for c in current for y in c]
            cells.append((current, min(rows), max(rows)))
            current = []
    return cells


def outline_only(cell):
    """True when the cell is drawn like empty boxes: every column is either a
    full vertical edge or ink at its top and bottom only."""
    columns, top, bottom = cell
    height = bottom - top + 1
    for rows in columns:
        inner = [y for y in rows if top + 2 <= y <= bottom - 2]
        if inner and len(rows) < 0.9 * height:
            return False
    return True


def check_glyphs(image, what, characters):
    """The grab shows at least characters square glyphs of full height, and
    none of them is an empty box."""
    cells = glyph_cells(image)
    check(cells, f"{what}: no ink at all")
    tallest = max(bottom - top + 1 for _, top, bottom in cells)
    squares = [c for c in cells if c[2] - c[1] + 1 >= 0.8 * tallest and len(c[0]) >= 0.6 * tallest]
    boxes = [c for c in squares if outline_only(c)]
    check(not boxes, f"{what}: {len(boxes)} of {len(squares)} characters are drawn as empty boxes")
    check(len(squares) >= characters,
          f"{what}: {len(squares)} full-size characters, expected at least {characters}")


def launcher_env(h, home):
    """A user's environment: the display, a home of its own, no Wine settings."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("WINE")}
    env.update(DISPLAY=h.env["DISPLAY"], HOME=home)
    return env


def run_sh_first_run_draws_chinese(h):
    state = os.path.join(h.work, "run")
    home = os.path.join(h.work, "home")
    shutil.rmtree(state, ignore_errors=True)
    os.makedirs(home, exist_ok=True)
    terminal = os.path.join(h.work, "terminal.txt")
    view = RunShView(h, state)
    with open(terminal, "wb") as out:
        launcher = subprocess.Popen([sys.executable, LAUNCHER, "--state", state, h.exe],
                                    env=launcher_env(h, home), stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=out)
    try:
        def main_window():
            check(launcher.poll() is None,
                  f"the launcher ended with {launcher.poll()}: {printed_text(terminal)!r}")
            if not os.path.exists(os.path.join(state, "ready")):
                return None
            return next((w for w in view.windows() if w["title"] == MAIN_TITLE), None)

        window = wait_for(main_window, "the main window of the first run", timeout=FIRST_RUN_SECONDS)
        view.pid = window["pid"]
        said = printed_text(terminal).splitlines()
        check(len(said) == 2 and "preparing Wine, first run only" in said[0]
              and "is running" in said[1] and "Ctrl+C" in said[1],
              f"the terminal shows {said!r}")

        menu = view.menu_of(window)
        check(menu and menu[0]["text"] == "菜单", f"the menu bar: {menu}")

        def drawn(rect, what, characters):
            def settled():
                try:
                    check_glyphs(view.grab_rect(rect), what, characters)
                    return True
                except ScenarioFailure as failure:
                    settled.last = failure
                    return False

            try:
                wait_for(settled, f"{what} to be drawn", timeout=10)
            except ScenarioFailure:
                raise ScenarioFailure(f"{settled.last} (kept {view.keep(view.grab_rect(rect), what)})")

        drawn(Rect.of(menu[0]["rect"]), "菜单", 2)
        # The label's Chinese lead, 官方网址, as far as the client area shows it.
        label = Rect.of(label_of(window)["rect"]).intersect(window.client)
        drawn(Rect(label.left, label.top, label.left + label.height * 4, label.bottom), "the label", 3)

        view.choose_menu_item(window, "退出")
        code = launcher.wait(timeout=30)
        said = printed_text(terminal).splitlines()
        check(code == 0 and said[-1] == "run: the program has ended.",
              f"after 退出 the launcher ended with {code} and shows {said!r}")
        check(all(line.startswith("run: ") for line in said), f"Wine's noise reached the terminal: {said!r}")
        check(not os.path.exists(os.path.join(home, ".wine")), "the run made a ~/.wine")
    finally:
        if launcher.poll() is None:
            launcher.kill()
            launcher.wait()
        subprocess.run(["wineserver", "-k"], env=view.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)


SCENARIOS = [run_sh_first_run_draws_chinese]
