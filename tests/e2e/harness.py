"""Drives the real program under the rig as a user would: xdotool for the
pointer and the keys, ImageMagick's import for the screen, and the probe
(a small Windows program) for what only Wine knows about its windows.

Every wait polls for an observable condition against a deadline.
"""

import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import pattern  # noqa: E402,F401  (scenarios reach it through here)

MAIN_TITLE = "琥柚星截图软件工具V1.0"
MAIN_SIZE = (380, 250)
POPUP_MENU_CLASS = "#32768"
DIALOG_CLASS = "#32770"


class ScenarioFailure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise ScenarioFailure(message)


def wait_for(condition, what, timeout=10.0, interval=0.05):
    """Polls condition until it returns a true value, which it returns."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise ScenarioFailure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def printed_text(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8", "replace").strip()


def ended_silently(code, printed):
    """Wine, rarely, ends a process with 1 or 255 before its program runs
    and prints nothing; no program run here ends that way on its own (the
    program's fatal end, 255, prints what failed)."""
    return code in (1, 255) and not printed


class _EndedSilently(Exception):
    pass


class Image:
    """An RGB screen grab; pixel(x, y) in the grab's own coordinates."""

    def __init__(self, left, top, width, height, data):
        self.left, self.top, self.width, self.height, self.data = left, top, width, height, data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def at(self, screen_x, screen_y):
        return self.pixel(screen_x - self.left, screen_y - self.top)

    def crop(self, left, top, width, height):
        """The part of the grab at (left, top), in the grab's own coordinates."""
        rows = [self.data[((top + y) * self.width + left) * 3:((top + y) * self.width + left + width) * 3]
                for y in range(height)]
        return Image(self.left + left, self.top + top, width, height, b"".join(rows))

    def save_ppm(self, path):
        with open(path, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (self.width, self.height) + self.data)


class Rect:
    def __init__(self, left, top, right, bottom):
        self.left, self.top, self.right, self.bottom = left, top, right, bottom

    @classmethod
    def of(cls, values):
        return cls(*values)

    @property
    def width(self):
        return self.right - self.left

    @property
    def height(self):
        return self.bottom - self.top

    def center(self):
        return ((self.left + self.right) // 2, (self.top + self.bottom) // 2)

    def contains(self, x, y):
        return self.left <= x < self.right and self.top <= y < self.bottom

    def intersect(self, other):
        return Rect(max(self.left, other.left), max(self.top, other.top),
                    min(self.right, other.right), min(self.bottom, other.bottom))

    def __repr__(self):
        return f"({self.left},{self.top},{self.right},{self.bottom})"


class Window(dict):
    """One window as the probe reports it."""

    @property
    def hwnd(self):
        return self["hwnd"]

    @property
    def rect(self):
        return Rect.of(self["rect"])

    @property
    def client(self):
        return Rect.of(self["client"])

    def children_of_class(self, name):
        return [Window(c) for c in self["children"] if c["class"] == name]

    def child_with_id(self, control_id):
        return next((Window(c) for c in self["children"] if c["id"] == control_id), None)


class Harness:
    def __init__(self, exe, probe, rig_dir, work_dir, package_dir=None):
        self.exe = os.path.abspath(exe)
        self.package_dir = package_dir
        self.probe_exe = os.path.abspath(probe)
        self.rig_dir = os.path.abspath(rig_dir)
        self.work = os.path.abspath(work_dir)
        os.makedirs(self.work, exist_ok=True)
        self.env = self._read_env()
        self.process = None
        self.pid = None  # the program's Windows process id
        self._sequence = 0
        self.metrics = {}
        self._mapped = {}  # character -> the keycode type_text put it on

    # ---- rig -----------------------------------------------------------
    def _read_env(self):
        env = dict(os.environ)
        with open(os.path.join(self.rig_dir, "env")) as f:
            for line in f:
                name, _, value = line.strip().removeprefix("export ").partition("=")
                env[name] = value.strip("'\"")
        return env

    def _scratch(self, suffix):
        self._sequence += 1
        return os.path.join(self.work, f".scratch-{self._sequence}{suffix}")

    def package_file(self, suffix):
        """The one file of the package folder whose name ends with suffix."""
        check(self.package_dir and os.path.isdir(self.package_dir), f"no packages in {self.package_dir}")
        found = [n for n in os.listdir(self.package_dir) if n.endswith(suffix)]
        check(len(found) == 1, f"expected one *{suffix} in {self.package_dir}: {found}")
        return os.path.join(self.package_dir, found[0])

    # ---- probe ---------------------------------------------------------
    def probe(self, command, *args):
        # Asked again, once, when Wine ended the probe before it ran, unless
        # the command acts on a window and may already have done so.
        tries = 1 if command == "command" else 2
        code, result, said = self._probe_once(command, args)
        for _ in range(tries - 1):
            if result is not None or not ended_silently(code, said):
                break
            print(f"    note: Wine ended probe {command} with {code} and no output; asking again",
                  flush=True)
            code, result, said = self._probe_once(command, args)
        if result is None:
            raise ScenarioFailure(f"probe {command} gave no answer (exit {code}): {said[-2000:]!r}")
        if "error" in result:
            raise ScenarioFailure(f"probe {command}: {result['error']}")
        return result

    def _probe_once(self, command, args):
        """Runs the probe once: its exit code, its answer or None, what it printed."""
        out = self._scratch(".json")
        log = self._scratch(".log")
        try:
            with open(log, "wb") as f:
                code = subprocess.run(["wine", self.probe_exe, command, windows_path(out),
                                       *map(str, args)],
                                      env=self.env, stdin=subprocess.DEVNULL, stdout=f, stderr=f,
                                      timeout=60).returncode
            try:
                with open(out, encoding="utf-8") as f:
                    return code, json.load(f), ""
            except (OSError, ValueError):
                return code, None, printed_text(log)
        finally:
            for path in (out, log):
                if os.path.exists(path):
                    os.remove(path)

    def windows(self):
        answer = self.probe("windows")
        self.metrics = answer["metrics"]
        self.screen = tuple(answer["screen"])
        self.button_face = tuple(answer["button_face"])
        self.grey_text = tuple(answer["grey_text"])
        return [Window(w) for w in answer["windows"]]

    def program_windows(self):
        return [w for w in self.windows() if w["pid"] == self.pid]

    def menu_of(self, window):
        return self.probe("menu", window.hwnd)["items"]

    def tools_of(self, window):
        """{tooltip: its Rect on the screen} for the tools that the tooltips of
        `window` (a toolbar) know, read inside the program. A toolbar makes its
        tooltips when the pointer first comes over it: the pointer is put on
        its top-left corner, where no button is, when there are none yet."""
        def tools():
            return {t["tooltip"]: Rect.of(t["rect"])
                    for t in self.probe("tools", window["hwnd"])["tools"]}
        found = tools()
        if not found:
            corner = Rect.of(window["rect"])
            self.move(corner.left + 1, corner.top + 1)
            found = wait_for(tools, "the toolbar's tooltips")
        return found

    # ---- the program ---------------------------------------------------
    def start(self):
        check(self.process is None, "program already started")
        self.stdout_path = os.path.join(self.work, "program.out")
        try:
            window = self._launch()
        except _EndedSilently:
            print("    note: Wine ended the program with no output before its window; "
                  "launching it again", flush=True)
            try:
                window = self._launch()
            except _EndedSilently:
                raise ScenarioFailure("the program ended twice with no output before its window")
        self.pid = window["pid"]
        return self.wait_main_window()

    def _launch(self):
        """Starts the program and waits for its main window. Any early end
        fails the scenario, except Wine's silent one, which is raised apart."""
        with open(self.stdout_path, "wb") as out:
            self.process = subprocess.Popen(["wine", self.exe], env=self.env, cwd=self.work,
                                            stdin=subprocess.DEVNULL, stdout=out, stderr=out)

        def main_window():
            found = [w for w in self.windows() if w["title"] == MAIN_TITLE]
            if found:
                return found[0]
            code = self.process.poll()
            if code is None:
                return None
            said = printed_text(self.stdout_path)
            if ended_silently(code, said):
                self.process = None
                raise _EndedSilently()
            raise ScenarioFailure(f"the program ended with {code} before its window: {said!r}")

        return wait_for(main_window, "the main window to appear", timeout=30)

    def running(self):
        return self.process is not None and self.process.poll() is None

    def wait_exit(self, timeout=15):
        try:
            code = self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise ScenarioFailure(f"the program did not end within {timeout} s")
        self.process = None
        return code

    def stop(self):
        """Ends the program whatever state a scenario left it in."""
        self._unmap_typed()
        if self.process is None:
            return
        self.end_process(self.process, self.pid)
        self.process = None

    def end_process(self, process, pid):
        """Ends a Windows process started with wine: through Wine by its
        Windows process id, then the wine process itself if it lingers."""
        if process.poll() is None and pid is not None:
            try:
                self.probe("kill", pid)
            except ScenarioFailure:
                pass
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()

    def wait_only_window(self, accept, what, timeout=10):
        """Waits until the program has exactly one visible top-level window and
        accept() holds for it."""

        seen = []

        def only():
            check(self.running(), f"the program ended while waiting for {what}")
            found = self.program_windows()
            seen[:] = [(w["title"], w["class"], w["rect"]) for w in found]
            return found[0] if len(found) == 1 and accept(found[0]) else None

        try:
            return wait_for(only, what, timeout)
        except ScenarioFailure as failure:
            raise ScenarioFailure(f"{failure}; the program's windows: {seen}")

    def wait_main_window(self, timeout=10):
        return self.wait_only_window(lambda w: w["title"] == MAIN_TITLE, "the main window alone",
                                     timeout)

    def wait_overlay(self, timeout=10):
        def covers_screen(window):
            return window["title"] != MAIN_TITLE and window["rect"] == [0, 0, *self.screen]

        return self.wait_only_window(covers_screen, "the overlay alone over the screen", timeout)

    def wait_popup(self, timeout=10):
        def popup():
            found = [w for w in self.windows() if w["class"] == POPUP_MENU_CLASS and w["pid"] == self.pid]
            return found[0] if found else None

        return wait_for(popup, "a popup menu", timeout)

    def popups(self):
        return [w for w in self.windows() if w["class"] == POPUP_MENU_CLASS and w["pid"] == self.pid]

    # ---- input ---------------------------------------------------------
    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True,
                       stdin=subprocess.DEVNULL, timeout=30)

    def pointer(self):
        """Where the X pointer is."""
        out = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=self.env, check=True,
                             stdin=subprocess.DEVNULL, capture_output=True, text=True,
                             timeout=30).stdout
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"])

    def move(self, x, y):
        # --sync waits for the pointer to move, for 15 s when it is there already.
        if self.pointer() != (x, y):
            self.xdotool("mousemove", "--sync", x, y)

    def move_through(self, points):
        for x, y in points:
            self.xdotool("mousemove", x, y)

    def press(self, button=1):
        self.xdotool("mousedown", button)

    def release(self, button=1):
        self.xdotool("mouseup", button)

    def click(self, x, y, button=1):
        self.move(x, y)
        self.xdotool("click", button)

    def key(self, *names):
        # Not --clearmodifiers: it also lets go of held mouse buttons.
        self.xdotool("key", *names)

    def type_text(self, text):
        """Types text; characters beyond ASCII are put on spare keycodes first
        and stay there until stop(). Left to itself xdotool maps such a
        character, presses its key and restores the map at once, and a loaded
        Wine, looking the key up after the restore, loses the character."""
        new = sorted({c for c in text if not c.isascii()} - set(self._mapped))
        if new:
            self._mapped.update(zip(new, self._spare_keycodes(len(new))))
            self._map_keys({self._mapped[c]: c for c in new})
        self.xdotool("type", "--delay", 30, text)

    def _unmap_typed(self):
        if self._mapped:
            self._map_keys({code: None for code in self._mapped.values()})
            self._mapped = {}

    def _key_map(self):
        """Keycode -> its keysym names, as xmodmap prints them."""
        out = subprocess.run(["xmodmap", "-pke"], env=self.env, check=True, stdin=subprocess.DEVNULL,
                             capture_output=True, text=True, timeout=30).stdout
        found = {}
        for line in out.splitlines():
            head, _, names = line.partition("=")
            found[int(head.split()[1])] = names.split()
        return found

    def _spare_keycodes(self, count):
        spare = [code for code, names in sorted(self._key_map().items()) if not names]
        check(len(spare) >= count, f"only {len(spare)} spare keycodes, {count} needed")
        return spare[:count]

    def _map_keys(self, characters):
        """Puts each character on its keycode (None clears the keycode) and
        waits until the server's map holds them all."""
        def keysym(character):
            return f"U{ord(character):04X}" if character else ""

        subprocess.run(["xmodmap", *[a for code, character in characters.items()
                                     for a in ("-e", f"keycode {code} = {keysym(character)}".rstrip())]],
                       env=self.env, check=True, stdin=subprocess.DEVNULL, timeout=30)

        def holds(names, character):
            if character is None:
                return not names
            return bool(names) and names[0].startswith("U") and int(names[0][1:], 16) == ord(character)

        wait_for(lambda: all(holds(self._key_map().get(code, []), character)
                             for code, character in characters.items()),
                 f"the key map to hold {characters}")

    def drag(self, start, end, steps=6, button=1):
        """Press at start, move towards end in steps so that move events arrive,
        release at end."""
        self.move(*start)
        self.press(button)
        (x0, y0), (x1, y1) = start, end
        self.move_through([(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
                           for i in range(1, steps + 1)])
        self.release(button)

    # ---- menus ---------------------------------------------------------
    def choose_menu_item(self, window, text):
        """Opens "菜单" in the window's menu bar with a click and clicks the item."""
        bar = self.menu_of(window)
        check(bar and "rect" in bar[0], f"no menu bar item rectangles: {bar}")
        self.click(*Rect.of(bar[0]["rect"]).center())
        popup = self.wait_popup()
        items = wait_for(lambda: [i for i in self.menu_of(popup) if "rect" in i], "menu items")
        chosen = [i for i in items if i["text"] == text]
        check(chosen, f"no item {text!r} in the open menu: {[i['text'] for i in items]}")
        self.click(*Rect.of(chosen[0]["rect"]).center())

    def open_overlay(self, window):
        self.choose_menu_item(window, "进行截图")
        return self.wait_overlay()

    # ---- frame buttons -------------------------------------------------
    def caption_button(self, window, index_from_right):
        """Centre of a caption button (0 close, 1 maximise, 2 minimise)."""
        rect = window.rect
        m = self.metrics
        x = rect.right - m["frame_x"] - m["button_x"] * index_from_right - m["button_x"] // 2 - 2
        y = rect.top + m["frame_y"] + m["caption"] // 2
        return x, y

    # ---- screen --------------------------------------------------------
    def desktop_window(self):
        """The X window of Wine's virtual desktop, looked up afresh: it goes
        away when the last Windows program ends, and import waits forever on a
        window that no longer exists. xdotool's search gives up when a window
        it walks past is destroyed meanwhile (the overlay closing), so an empty
        answer is asked again a few times before it counts."""
        for attempt in range(5):
            found = subprocess.run(["xdotool", "search", "--name", "Wine desktop"],
                                   env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                                   text=True, timeout=10)
            ids = found.stdout.split()
            if ids:
                return ids[0]
            time.sleep(0.2)
        check(ids, f"Wine's desktop window is gone ({found.stderr.strip()!r})")

    def grab(self, left, top, width, height):
        path = self._scratch(".rgb")
        try:
            result = subprocess.run(
                ["import", "-window", self.desktop_window(), "-crop",
                 f"{width}x{height}+{left}+{top}", "-depth", "8", f"rgb:{path}"],
                env=self.env, stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
        except subprocess.TimeoutExpired:
            raise ScenarioFailure("import did not finish reading the screen")
        check(result.returncode == 0 and os.path.exists(path),
              f"import failed: {result.stderr.decode(errors='replace')}")
        with open(path, "rb") as f:
            data = f.read()
        os.remove(path)
        check(len(data) == width * height * 3, f"import gave {len(data)} bytes for {width}x{height}")
        return Image(left, top, width, height, data)

    def grab_rect(self, rect):
        return self.grab(rect.left, rect.top, rect.width, rect.height)

    def settled_grab(self, rect, timeout=10):
        """The screen at rect once two grabs in a row agree."""
        last = [None]

        def same():
            image = self.grab_rect(rect)
            if last[0] is not None and image.data == last[0].data:
                return image
            last[0] = image
            time.sleep(0.3)
            return None

        return wait_for(same, f"the screen at {rect} to settle", timeout=timeout)

    def read_text(self, image, thresholds=(90, 93), line=False, characters=None):
        """What tesseract reads in a grab, enlarged and cut to black and white
        at each threshold (light grey text needs a high one), one text each;
        line reads a single line, characters limits what it may read."""
        layout = ["--psm", "7"] if line else ["--psm", "6"]
        if characters:
            layout += ["-c", f"tessedit_char_whitelist={characters}"]
        source = self._scratch(".ppm")
        enlarged = self._scratch(".png")
        image.save_ppm(source)
        texts = []
        try:
            for threshold in thresholds:
                subprocess.run(["convert", source, "-colorspace", "Gray", "-resize", "400%",
                                "-threshold", f"{threshold}%", enlarged], check=True,
                               stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
                result = subprocess.run(["tesseract", enlarged, "-", "-l", "chi_sim+eng", *layout],
                                        stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
                check(result.returncode == 0,
                      f"tesseract failed: {result.stderr.decode(errors='replace')}")
                texts.append(result.stdout.decode(errors="replace"))
        finally:
            for path in (source, enlarged):
                if os.path.exists(path):
                    os.remove(path)
        return texts

    def keep(self, image, name):
        """Saves a grab beside the scenario's output for a look afterwards."""
        path = os.path.join(self.work, name + ".ppm")
        image.save_ppm(path)
        return path


def start_answering_program(h, args, answer, log_name, what):
    """Starts `args` under Wine as another program of the scenario, its output
    in `log_name`, and waits for the JSON it writes to `answer` once it is up:
    (its process, what it wrote)."""
    log = open(os.path.join(h.work, log_name), "wb")
    process = subprocess.Popen(["wine", *args], env=h.env, stdin=subprocess.DEVNULL,
                               stdout=log, stderr=log)
    log.close()

    def written():
        check(process.poll() is None, f"{what} ended with {process.poll()}")
        try:
            with open(answer, encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    try:
        return process, wait_for(written, f"{what} to start", timeout=30)
    except BaseException:
        h.end_process(process, None)
        raise
