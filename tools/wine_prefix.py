"""A Wine prefix in which the program's Chinese texts and caption buttons
draw: the CJK font and Marlett copied in, and the families Windows programs
ask for replaced by the CJK font. Used by the test rig and by scripts/run.sh.
"""

import os
import shutil
import subprocess

CJK_FONT_FILE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
# Wine draws the caption buttons with Marlett; Debian's wine does not find it by itself.
SYMBOL_FONT_FILE = "/usr/share/wine/fonts/marlett.ttf"
CJK_FONT_NAME = "WenQuanYi Micro Hei"
# Families Wine's own UI and the program's controls ask for; all are pointed at
# the CJK font so that menus, titles and labels can show Chinese.
UI_FONT_FAMILIES = [
    "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma", "MS Sans Serif", "Segoe UI", "Arial",
    "SimSun", "NSimSun", "Microsoft YaHei", "Microsoft YaHei UI", "宋体", "微软雅黑",
]
# No Mono or Gecko install dialogs, no menu entries or icons written into the
# user's desktop, and none of Wine's debug messages.
WINE_ENV = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d"}


# Without a window manager Wine would leave its windows without a caption,
# expecting one to draw it, and wait some 2 s for it each time a window is
# hidden; told so, it draws the captions itself and waits for nobody.
NO_WINDOW_MANAGER_KEY = r"[HKEY_CURRENT_USER\Software\Wine\X11 Driver]"


class PrefixError(Exception):
    pass


def font_registry_lines():
    lines = [r"[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]"]
    lines += [f'"{family}"="{CJK_FONT_NAME}"' for family in UI_FONT_FAMILIES]
    lines += ["", r"[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]"]
    lines += [f'"{family}"="{CJK_FONT_NAME}"' for family in UI_FONT_FAMILIES]
    return lines + [""]


def window_manager_lines(running):
    """The X11 driver's settings for a display with or without a window manager."""
    value = "Y" if running else "N"
    return [NO_WINDOW_MANAGER_KEY, f'"Managed"="{value}"', f'"Decorated"="{value}"', ""]


def window_manager_running(env):
    """Whether a window manager runs on env's DISPLAY: one that follows the
    freedesktop.org conventions names itself on the root window."""
    try:
        result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=10)
    except (OSError, subprocess.TimeoutExpired):
        return True  # left to Wine's own settings when it cannot be told
    return result.returncode != 0 or "window id #" in result.stdout


def write_registry_file(path, lines):
    """A file for regedit: it reads REGEDIT4 text in the ANSI code page, so
    UTF-16 keeps the Chinese family names intact."""
    text = "\r\n".join(["Windows Registry Editor Version 5.00", "", *lines]) + "\r\n"
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))


def import_registry(lines, run, scratch_dir):
    path = os.path.join(scratch_dir, "settings.reg")
    write_registry_file(path, lines)
    if run(["wine", "regedit", "/S", path]) != 0:
        raise PrefixError("regedit failed")


def install_fonts(prefix):
    fonts = os.path.join(prefix, "drive_c", "windows", "Fonts")
    os.makedirs(fonts, exist_ok=True)
    for source in (CJK_FONT_FILE, SYMBOL_FONT_FILE):
        if os.path.exists(source):
            shutil.copyfile(source, os.path.join(fonts, os.path.basename(source)))


def create(prefix, run, scratch_dir):
    """Creates the prefix and gives it the fonts. run(argv, timeout=...) runs a
    command with WINEPREFIX set to prefix and returns its exit code."""
    os.makedirs(prefix, exist_ok=True)
    if run(["wineboot", "-i"], timeout=300) != 0:
        raise PrefixError("wineboot -i failed")
    install_fonts(prefix)
    import_registry(font_registry_lines(), run, scratch_dir)
