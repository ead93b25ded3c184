"""The installer as a user meets it, in a fresh prefix of its own on the
rig's display: a silent install, the program started from its Start-menu
shortcut and a capture saved through it, an install over it, an install while
it runs, a silent uninstall that leaves the user's pictures, an install into
a chosen folder that the next install finds again, and a folder that cannot
be written refused before anything is installed."""

import json
import contextlib
import os
import shutil
import subprocess
import time

from harness import MAIN_TITLE, Harness, check, pattern, printed_text, wait_for, windows_path
from rig import Rig
from scenarios_capture import capture, selected_region
from scenarios_save import check_bmp_of_region, enter_name, file_bytes, open_save_dialog

PRODUCT = MAIN_TITLE
EXE_NAME = "huyouxing-screenshot.exe"
FOLDER_NAME = "琥柚星截图软件工具"
UNINSTALL_KEY = r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\HuyouxingScreenshot"
RUNNING_EXIT_CODE = 3  # the installer's "the program is running, nothing changed"
UNWRITABLE_EXIT_CODE = 4  # the silent installer's "the folder cannot be written"
FOLDER_REFUSED = "无法在这个文件夹中写入文件"
DIRECTORY_EDIT_ID = 1019  # the folder page's edit box
EARLIER_BUILD_MARK = b"an earlier build"
DRAG = ((120, 90), (311, 247))


class Installation:
    """The fresh prefix and where the installer is expected to put things."""

    def __init__(self, h):
        self.rig = Rig(os.path.join(os.path.dirname(h.work), "prefix-rig"))
        self.setup = h.package_file("-setup.exe")
        self.build_exe = h.exe
        self.probe = h.probe_exe

    def start(self, display):
        self.rig.stop()
        shutil.rmtree(self.rig.dir, ignore_errors=True)
        self.rig.start("1280x720", 96, display=display)
        users = os.path.join(self.rig.prefix, "drive_c", "users")
        self.user = next(u for u in sorted(os.listdir(users)) if u != "Public")
        self.home = os.path.join(users, self.user)
        self.programs = os.path.join(self.home, "AppData", "Local", "Programs")
        self.folder = os.path.join(self.programs, FOLDER_NAME)
        self.exe = os.path.join(self.folder, EXE_NAME)
        self.start_menu_link = os.path.join(self.home, "AppData", "Roaming", "Microsoft", "Windows",
                                            "Start Menu", "Programs", PRODUCT + ".lnk")
        self.desktop_link = os.path.join(self.home, "Desktop", PRODUCT + ".lnk")

    def windows_name(self, unix_path):
        inside = os.path.relpath(unix_path, os.path.join(self.rig.prefix, "drive_c"))
        return "C:\\" + inside.replace("/", "\\")

    def unix_name(self, windows_name):
        check(windows_name[:3].upper() == "C:\\", f"{windows_name!r} is not on drive C:")
        return os.path.join(self.rig.prefix, "drive_c", *windows_name[3:].split("\\"))

    def harness(self, work):
        return Harness(self.exe, self.probe, self.rig.dir, work)

    def wine(self, work, *argv, timeout=120):
        """Runs a Windows program in the prefix; its exit code and what it printed."""
        os.makedirs(work, exist_ok=True)
        log = os.path.join(work, "wine.log")
        with open(log, "wb") as out:
            code = subprocess.run(["wine", *argv], env=self.rig.env(), stdin=subprocess.DEVNULL,
                                  stdout=out, stderr=out, timeout=timeout).returncode
        return code, printed_text(log)

    def install(self, work, *options):
        return self.wine(work, self.setup, "/S", *options)[0]

    def file_facts(self, work, command, path):
        out = os.path.join(work, f"{command}.json")
        code, said = self.wine(work, os.path.join(os.path.dirname(self.probe), "file_facts.exe"),
                               command, windows_path(out), path)
        check(code == 0 and os.path.exists(out), f"file_facts {command} {path}: {code} {said!r}")
        with open(out, encoding="utf-8") as f:
            return json.load(f)

    def uninstall_entry(self, work):
        """The uninstall entry's values, exported by reg in UTF-16, or None."""
        out = os.path.join(work, "entry.reg")
        if os.path.exists(out):
            os.remove(out)
        code, _ = self.wine(work, "reg", "export", UNINSTALL_KEY, windows_path(out), "/y")
        if code != 0:
            return None
        with open(out, "rb") as f:
            text = f.read().decode("utf-16")
        values = {}
        for line in text.splitlines():
            if not line.startswith('"'):
                continue
            name, _, value = line[1:].partition('"=')
            if value.startswith("dword:"):
                values[name] = int(value[6:], 16)
            else:
                values[name] = value[1:-1].replace('\\"', '"').replace("\\\\", "\\")
        return values

    def snapshot(self):
        """Every file and folder where the installer puts things."""
        found = set()
        for top in (self.programs, os.path.dirname(self.start_menu_link),
                    os.path.dirname(self.desktop_link)):
            for folder, folders, files in os.walk(top):
                found.add(os.path.relpath(folder, self.home))
                found.update(os.path.relpath(os.path.join(folder, n), self.home) for n in files)
        return found


_installation = None


def installation(h):
    check(_installation is not None, "the silent install did not run first")
    return _installation


def check_shortcut(inst, h, link, what, exe=None):
    expected = inst.windows_name(exe or inst.exe)
    check(os.path.isfile(link), f"no {what} at {link}")
    facts = inst.file_facts(h.work, "shortcut", windows_path(link))
    check(facts["target"].lower() == expected.lower(),
          f"the {what} points at {facts['target']!r}, not {expected!r}")
    check(facts["icon"].lower() == expected.lower(), f"the {what}'s icon: {facts}")
    return facts


def check_installed(inst, h):
    check(file_bytes(inst.exe) == file_bytes(inst.build_exe),
          f"{inst.exe} is not the build's {inst.build_exe}")
    check(sorted(os.listdir(inst.folder)) == sorted([EXE_NAME, "uninstall.exe"]),
          f"the install folder holds {sorted(os.listdir(inst.folder))}")
    folders = [n for n in os.listdir(inst.programs) if os.path.isdir(os.path.join(inst.programs, n))]
    check(folders == [FOLDER_NAME], f"the Programs folder holds the folders {folders}")
    check_shortcut(inst, h, inst.start_menu_link, "Start-menu shortcut")
    check_shortcut(inst, h, inst.desktop_link, "desktop shortcut")
    entry = inst.uninstall_entry(h.work)
    check(entry is not None, "no uninstall entry")
    folder = inst.windows_name(inst.folder)
    uninstaller = folder + "\\uninstall.exe"
    expected = {
        "DisplayName": PRODUCT,
        "DisplayVersion": "1.0.0.0",
        "DisplayIcon": folder + "\\" + EXE_NAME + ",0",
        "InstallLocation": folder,
        "UninstallString": f'"{uninstaller}"',
        "QuietUninstallString": f'"{uninstaller}" /S',
    }
    for name, value in expected.items():
        check(entry.get(name) == value, f"uninstall entry {name}: {entry.get(name)!r}, expected {value!r}")
    check(entry.get("Publisher"), f"no publisher in the uninstall entry: {entry}")
    size = sum(os.path.getsize(os.path.join(inst.folder, n)) for n in os.listdir(inst.folder))
    check(abs(entry.get("EstimatedSize", -1) - size / 1024) <= 8,
          f"EstimatedSize {entry.get('EstimatedSize')} KiB for {size} bytes")
    return entry


def silent_install_into_a_fresh_prefix(h):
    global _installation
    inst = Installation(h)
    inst.start(h.env["DISPLAY"])
    inst.before = inst.snapshot()
    _installation = inst
    facts = inst.file_facts(h.work, "version", windows_path(inst.setup))
    strings = facts["strings"]
    check(strings["ProductName"] == PRODUCT and strings["FileVersion"] == "1.0.0.0"
          and strings["ProductVersion"] == "1.0.0.0" and strings["translation"] == 0x0804,
          f"the installer's version block: {strings}")
    program_icons = inst.file_facts(h.work, "version", windows_path(inst.build_exe))["icons"]
    check(facts["icons"] == program_icons and program_icons,
          f"the installer's icon {facts['icons']} is not the program's {program_icons}")
    code = inst.install(h.work)
    check(code == 0, f"the silent install ended with {code}")
    check_installed(inst, h)


def installed_program_captures_through_the_shortcut(h):
    inst = installation(h)
    facts = check_shortcut(inst, h, inst.start_menu_link, "Start-menu shortcut")
    program = inst.harness(h.work)
    program.exe = inst.unix_name(facts["target"])
    try:
        window = program.start()
        window = capture(program, window, *DRAG)
        target = os.path.join(inst.programs, "截图.bmp")
        # Typed as the user sees the folder, on drive C:.
        enter_name(program, open_save_dialog(program, window), inst.windows_name(target))
        program.wait_main_window()
        check_bmp_of_region(target, selected_region(*DRAG, program.screen), "the installed program's capture")
    finally:
        program.stop()


def install_again_replaces_in_place(h):
    inst = installation(h)
    with open(inst.exe, "ab") as f:
        f.write(EARLIER_BUILD_MARK)
    code = inst.install(h.work)
    check(code == 0, f"the second silent install ended with {code}")
    check_installed(inst, h)


@contextlib.contextmanager
def installer_with_pages(inst):
    """The installer run with its pages; ended at the block's end if it still runs."""
    interactive = subprocess.Popen(["wine", inst.setup], env=inst.rig.env(),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
    try:
        yield interactive
    finally:
        if interactive.poll() is None:
            interactive.kill()
            interactive.wait()


def wait_message_box(program, installer_pid_of, text):
    def box():
        found = [w for w in program.windows() if w["class"] == "#32770" and installer_pid_of(w)]
        for window in found:
            if any(text in c["title"] for c in window["children"]):
                return window
        return None

    return wait_for(box, f"the installer's message box saying {text!r}", timeout=30)


def install_while_the_program_runs(h):
    inst = installation(h)
    with open(inst.exe, "ab") as f:
        f.write(EARLIER_BUILD_MARK)
    earlier = file_bytes(inst.exe)
    entry = inst.uninstall_entry(h.work)
    program = inst.harness(h.work)
    try:
        program.start()
        code = inst.install(os.path.join(h.work, "silent"))
        check(code == RUNNING_EXIT_CODE, f"the silent install over the running program ended with {code}")
        check(program.running(), "the program ended during the silent install")
        check(file_bytes(inst.exe) == earlier, "the silent install changed the running program's exe")
        check(inst.uninstall_entry(h.work) == entry, "the silent install changed the uninstall entry")

        # With its pages: the message, then 取消 leaves everything as it was.
        with installer_with_pages(inst) as interactive:
            def installer_window():
                return next((w for w in program.windows() if w["title"].startswith(PRODUCT + " ")
                             and w["pid"] != program.pid), None)

            setup_window = wait_for(installer_window, "the installer's window", timeout=30)
            setup_pid = setup_window["pid"]
            for _ in range(2):  # past the folder and component pages
                program.probe("command", setup_window.hwnd, 1)  # 下一步, 安装
            box = wait_message_box(program, lambda w: w["pid"] == setup_pid, "正在运行")
            program.probe("command", box.hwnd, 2)  # 取消
            code = interactive.wait(timeout=30)
        check(code == RUNNING_EXIT_CODE, f"the installer ended with {code} after 取消")
        check(file_bytes(inst.exe) == earlier, "the installer changed the running program's exe")
        check(program.running(), "the program ended during the install")
    finally:
        program.stop()
    code = inst.install(h.work)
    check(code == 0, f"the silent install after the program ended gave {code}")
    check_installed(inst, h)


def users_picture(inst):
    """The picture the installed program saved beside its folder, or, when
    that scenario failed, one put there in its place."""
    path = os.path.join(inst.programs, "截图.bmp")
    if not os.path.exists(path):
        with open(path, "wb") as f:
            f.write(pattern.bmp24(*DRAG[0], 16, 16))
    return file_bytes(path)


def silent_uninstall_leaves_the_users_pictures(h):
    inst = installation(h)
    picture = users_picture(inst)
    kept_inside = os.path.join(inst.folder, "我的截图.bmp")
    with open(kept_inside, "wb") as f:
        f.write(picture)
    entry = inst.uninstall_entry(h.work)
    quiet = entry["QuietUninstallString"]
    check(quiet.startswith('"') and quiet.endswith('" /S'), f"QuietUninstallString {quiet!r}")
    uninstaller = quiet[1:-4]

    # While the program runs nothing goes; _?= keeps the uninstaller in its
    # folder, so that its exit code is the one that counts.
    before = inst.snapshot()
    program = inst.harness(h.work)
    try:
        program.start()
        code, said = inst.wine(h.work, uninstaller, "/S", "_?=" + inst.windows_name(inst.folder))
        check(code == RUNNING_EXIT_CODE, f"the uninstall beside the running program ended with {code}")
        check(program.running(), "the program ended during the uninstall")
    finally:
        program.stop()
    check(inst.snapshot() == before and inst.uninstall_entry(h.work) == entry,
          "the uninstall beside the running program changed something")

    uninstall_quietly(inst, h, uninstaller)
    for path in (inst.exe, os.path.join(inst.folder, "uninstall.exe"), inst.start_menu_link,
                 inst.desktop_link):
        check(not os.path.exists(path), f"{path} is still there")
    check(file_bytes(os.path.join(inst.programs, "截图.bmp")) == picture,
          "the picture saved beside the install folder changed or went")
    check(os.path.isfile(kept_inside), "the picture the user saved into the install folder went")
    check(os.listdir(inst.folder) == ["我的截图.bmp"],
          f"the install folder holds {os.listdir(inst.folder)}, not just the user's picture")
    left = inst.snapshot() - inst.before
    expected_left = {os.path.relpath(p, inst.home) for p in
                     (inst.programs, inst.folder, kept_inside, os.path.join(inst.programs, "截图.bmp"))}
    expected_left -= inst.before
    check(left == expected_left, f"the uninstall left {sorted(left - expected_left)}")
    check(not inst.before - inst.snapshot(), f"the uninstall removed {sorted(inst.before - inst.snapshot())}")


def uninstall_quietly(inst, h, uninstaller):
    code, said = inst.wine(h.work, uninstaller, "/S")
    check(code == 0, f"the silent uninstall ended with {code}: {said!r}")
    # The uninstaller goes on from a copy of itself in Temp; the entry goes last.
    wait_for(lambda: inst.uninstall_entry(h.work) is None, "the uninstall entry to go", timeout=60)


def install_again_finds_a_chosen_folder(h):
    """The next install finds an install in a folder the user chose through
    its uninstall entry and replaces it there."""
    inst = installation(h)
    entry = inst.uninstall_entry(h.work)
    if entry is not None:  # left by a failed scenario before
        uninstall_quietly(inst, h, inst.unix_name(entry["QuietUninstallString"][1:-4]))
    chosen = os.path.join(inst.home, "自选程序", "截图工具")
    exe = os.path.join(chosen, EXE_NAME)
    code = inst.install(h.work, "/D=" + inst.windows_name(chosen))
    check(code == 0 and file_bytes(exe) == file_bytes(inst.build_exe),
          f"the install into {chosen} ended with {code}")
    with open(exe, "ab") as f:
        f.write(EARLIER_BUILD_MARK)
    code = inst.install(h.work)
    check(code == 0, f"the install over it ended with {code}")
    check(file_bytes(exe) == file_bytes(inst.build_exe), "the exe in the chosen folder was not replaced")
    check(not os.path.exists(inst.exe), f"the install over it also put an exe into {inst.folder}")
    check(inst.uninstall_entry(h.work)["InstallLocation"] == inst.windows_name(chosen),
          "the uninstall entry does not name the chosen folder")
    check_shortcut(inst, h, inst.start_menu_link, "Start-menu shortcut", exe)
    uninstall_quietly(inst, h, os.path.join(chosen, "uninstall.exe"))
    check(not os.path.exists(chosen) and not os.path.exists(inst.start_menu_link),
          "the uninstall left the chosen folder or the shortcut")


@contextlib.contextmanager
def unwritable(*folders):
    """The folders as a user who is no administrator meets C:\\Program Files:
    nothing can be made in them. Wine runs as this machine's root user, who
    may write anywhere, so they are made immutable while the block runs."""
    for folder in folders:
        os.makedirs(folder, exist_ok=True)
        made = subprocess.run(["chattr", "+i", folder], capture_output=True, text=True)
        check(made.returncode == 0, f"chattr +i {folder}: {made.stderr.strip()}")
    try:
        yield
    finally:
        for folder in folders:
            subprocess.run(["chattr", "-i", folder], check=True)


def unwritable_folder_is_refused_before_installing(h):
    """C:\\Program Files, a folder without write access, and new folders in
    them are refused before anything is installed. The folder page is told
    the folder as a user types it; a silent install through /D=, which NSIS
    takes only unquoted, so without a space (Wine quotes an argument with one)."""
    inst = installation(h)
    entry = inst.uninstall_entry(h.work)
    if entry is not None:  # left by a failed scenario before
        uninstall_quietly(inst, h, inst.unix_name(entry["QuietUninstallString"][1:-4]))
    program_files = os.path.join(inst.rig.prefix, "drive_c", "Program Files")
    read_only = os.path.join(inst.rig.prefix, "drive_c", "只读文件夹")
    folders = [inst.windows_name(f) for f in
               (program_files, os.path.join(program_files, FOLDER_NAME), read_only,
                os.path.join(read_only, FOLDER_NAME))]
    with unwritable(program_files, read_only):
        for folder in folders:
            before = inst.snapshot()
            if " " not in folder:
                code = inst.install(os.path.join(h.work, "silent"), "/D=" + folder)
                check(code == UNWRITABLE_EXIT_CODE, f"the silent install into {folder} ended with {code}")
            folder_page_refuses(inst, h, folder)
            check(inst.snapshot() == before, f"refusing {folder} changed {inst.snapshot() ^ before}")
            check(inst.uninstall_entry(h.work) is None, f"refusing {folder} made an uninstall entry")
    for folder in (program_files, read_only):
        check(not os.path.exists(os.path.join(folder, FOLDER_NAME)), f"refusing left a folder in {folder}")


def folder_page_refuses(inst, h, folder):
    """The folder page, told `folder`, says why it cannot be used and stays."""
    program = inst.harness(h.work)
    with installer_with_pages(inst) as interactive:
        def folder_page():
            return next((w for w in program.windows() if w["title"].startswith(PRODUCT + " ")
                         and w.child_with_id(DIRECTORY_EDIT_ID)), None)

        setup_window = wait_for(folder_page, "the installer's folder page", timeout=30)
        setup_pid = setup_window["pid"]
        program.probe("settext", setup_window.child_with_id(DIRECTORY_EDIT_ID).hwnd, folder)
        program.probe("command", setup_window.hwnd, 1)  # 下一步
        box = wait_message_box(program, lambda w: w["pid"] == setup_pid, FOLDER_REFUSED)
        said = " ".join(c["title"] for c in box["children"])
        check(folder in said and "C:\\Program Files" in said, f"the message for {folder} says {said!r}")
        program.probe("command", box.hwnd, 1)  # 确定
        wait_for(lambda: not any(w["hwnd"] == box.hwnd for w in program.windows()),
                 "the message box to close", timeout=30)
        time.sleep(1)  # time to go on to the next page, were it allowed to
        page = folder_page()
        check(interactive.poll() is None and page is not None and page["pid"] == setup_pid,
              f"the installer left its folder page after refusing {folder}")
        typed = page.child_with_id(DIRECTORY_EDIT_ID)["title"]
        check(typed == folder, f"the folder page shows {typed!r}, not {folder!r}")
        program.probe("command", setup_window.hwnd, 2)  # 取消
        box = wait_message_box(program, lambda w: w["pid"] == setup_pid, "确定要退出")
        program.probe("command", box.hwnd, 6)  # 是
        interactive.wait(timeout=30)

def teardown():
    if _installation is not None:
        _installation.rig.stop()


SCENARIOS = [
    silent_install_into_a_fresh_prefix,
    installed_program_captures_through_the_shortcut,
    install_again_replaces_in_place,
    install_while_the_program_runs,
    silent_uninstall_leaves_the_users_pictures,
    install_again_finds_a_chosen_folder,
    unwritable_folder_is_refused_before_installing,
]
TEARDOWN = teardown
