"""Wine's own notepad.exe as another program with a real page of text: the
meeting notes written here, in Chinese and English, shown at a given place in
the rig's CJK font. The documentation's 长截图 and pin pictures show it, and
e2e_long_capture stitches it."""

import os
import subprocess
import sys

from harness import Rect, check, wait_for, windows_path

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import wine_prefix  # noqa: E402

NOTES_FILE = "会议记录.txt"
NOTES_TEXT = """产品周会 会议记录
Product weekly meeting notes

时间：2027年1月4日 周一 10:00–11:00
地点：三楼会议室 / 线上
出席：王磊、陈静、李想、Anna、Tom

一、新版官网
陈静介绍了新版官网的首页和下载页：首页只留一段简介和三张截图，下载页把安装版和便携版分开列出。
Anna asked for a shorter English introduction. Tom will send a draft by Wednesday.
结论：周五前定稿，下周一上线。

二、用户反馈
上周共收到 42 条反馈，其中 17 条与安装有关，9 条询问快捷键。
Most questions about the keys were answered by the guide; the guide's first page will show them in a table.
结论：李想整理常见问题，放在帮助页最上面。

三、测试
王磊说明了本周的测试安排：Windows 7、10、11 各一台，分辨率 100%、150% 和 200%。
Tom reported that the 200% screens need larger toolbar icons. 陈静会先出一版图标给大家看。
结论：测试记录统一写在共享表格里。

四、下周计划
1. 王磊：整理安装包和便携版的发布说明。
2. 陈静：补齐用户指南中的图片。
3. 李想：汇总常见问题。
4. Anna: review the English guide.
5. Tom: try the installer on a fresh Windows 7 machine.

下次会议：1月11日 周一 10:00
Next meeting: Monday, January 11, 10:00
"""


class Notepad:
    """Wine's own notepad.exe showing the meeting notes the scene writes, at
    a given place: another program with a real page of text. Its window and
    font come from notepad's registry settings in the rig's prefix."""

    def __init__(self, h, rect):
        self.h, self.rect = h, rect
        self.process = None

    def __enter__(self):
        path = os.path.join(self.h.work, NOTES_FILE)
        with open(path, "wb") as f:
            f.write(b"\xef\xbb\xbf" + NOTES_TEXT.replace("\n", "\r\n").encode("utf-8"))
        place = [("iWindowPosX", self.rect.left), ("iWindowPosY", self.rect.top),
                 ("iWindowPosDX", self.rect.width), ("iWindowPosDY", self.rect.height)]
        # 11 points, in tenths; long lines wrapped.
        settings = [r"[HKEY_CURRENT_USER\Software\Microsoft\Notepad]",
                    f'"lfFaceName"="{wine_prefix.CJK_FONT_NAME}"', '"iPointSize"=dword:0000006e',
                    '"fWrap"=dword:00000001', *(f'"{name}"=dword:{value:08x}' for name, value in place), ""]
        wine_prefix.import_registry(settings, self._run, self.h.work)
        with open(os.path.join(self.h.work, "notepad.out"), "wb") as log:
            self.process = subprocess.Popen(["wine", "notepad.exe", windows_path(path)], env=self.h.env,
                                            stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        found = wait_for(lambda: next((w for w in self.h.windows()
                                       if w["title"].startswith(NOTES_FILE)), None),
                         "notepad with the notes", timeout=30)
        self.hwnd, self.pid = found.hwnd, found["pid"]
        return self

    def _run(self, argv, timeout=60):
        # Into a file: the first program of the prefix starts Wine's desktop,
        # which would hold a pipe open.
        with open(os.path.join(self.h.work, "regedit.out"), "wb") as log:
            return subprocess.run(argv, env=self.h.env, stdin=subprocess.DEVNULL, stdout=log,
                                  stderr=log, timeout=timeout).returncode

    def __exit__(self, *exc):
        if self.process:
            self.h.end_process(self.process, self.pid)
        return False

    def window(self):
        found = [w for w in self.h.windows() if w.hwnd == self.hwnd]
        check(found, "notepad's window went away")
        return found[0]

    def region(self):
        """The text area: the edit control's client area, its scroll bar left out."""
        return next(Rect.of(c["client"]) for c in self.window()["children"] if c["class"] == "Edit")
