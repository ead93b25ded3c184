"""长截图 over a page scrolling a known document (scroll_page.exe: a fixed
header and footer, a scroll bar's thumb, a fixed number of rows a wheel notch,
at once or eased): scrolled by the wheel over the region and by 自动滚动, the
saved PNG and BMP are the document row for row, header and footer once. Also
Esc in the overlay, 取消, the page closed mid-session and Shift+PrintScreen
held by another program. And a real program's text, Wine's notepad, stitched
as notepad draws it."""

import os
import time

from harness import (MAIN_TITLE, Rect, ScenarioFailure, check, start_answering_program, wait_for,
                     windows_path)
from notepad_page import Notepad
from scenarios_capture import capture, check_box_shows, selected_region
from scenarios_keys import Holder
from scenarios_main_window import (HINT_BOTH_KEYS, HINT_PIN_CLIPBOARD, check_hint,
                                   picture_box_of)
from scenarios_save import decoded_rgb, file_bytes, save_as

BAR_TITLE = "长截图 - " + MAIN_TITLE
PIN_TITLE = "钉图"
TRACK, THUMB = (0xC8, 0xC8, 0xC8), (0x50, 0x5A, 0x64)
SHIFT_PRINT_TO_A_PROGRAM = "Shift+PrintScreen 已被其他程序占用（例如 另一个截图软件）"


class Page:
    """scroll_page.exe, another program: its window, the document it shows and
    the picture a perfect long capture of it gives."""

    def __init__(self, h, mode, rows, *options):
        self.h = h
        self.exe = os.path.join(os.path.dirname(h.probe_exe), "scroll_page.exe")
        self.args = [mode, rows, *options]
        self.process = None

    def __enter__(self):
        answer = os.path.join(self.h.work, "page.json")
        self.document_path = os.path.join(self.h.work, "document.rgb")
        for path in (answer, self.document_path):
            if os.path.exists(path):
                os.remove(path)
        self.process, self.info = start_answering_program(
            self.h, [self.exe, windows_path(answer), windows_path(self.document_path),
                     *map(str, self.args)], answer, "page.out", "the page")
        with open(self.document_path, "rb") as f:
            self.document = f.read()
        self.hwnd = self.info["hwnd"]
        self.last_row = self.info["rows"] - self.info["viewport"]
        return self

    def __exit__(self, *exc):
        if self.process:
            self.h.end_process(self.process, self.info["pid"])
        return False

    def close(self):
        self.h.end_process(self.process, self.info["pid"])
        self.process = None

    def window(self):
        found = [w for w in self.h.windows() if w.hwnd == self.hwnd]
        check(found, "the page's window went away")
        return found[0]

    def region(self):
        return self.window().client

    def shown_row(self):
        title = self.window()["title"]
        check(title.startswith("scroll page "), f"the page's title is {title!r}")
        return int(title.split()[-1])

    def wait_row(self, row, what):
        wait_for(lambda: self.shown_row() == row, f"the page to show row {row} ({what})",
                 timeout=15)

    def expected_rows(self, shown_rows):
        """The picture's rows when the document was stitched down to
        shown_rows rows: header, those rows, footer."""
        width, header, footer = self.info["width"], self.info["header"], self.info["footer"]
        stride = width * 3
        total = header + self.info["rows"] + footer
        rows = [self.document[y * stride:(y + 1) * stride] for y in range(total)]
        return rows[:header + shown_rows] + rows[header + self.info["rows"]:]


def check_picture(h, page, data, kind, shown_rows, what):
    """The picture, decoded by ImageMagick, is header, the document's first
    shown_rows rows and footer, row for row; the scroll bar's columns beside the
    document hold only the track and the thumb."""
    width, height, rgb = decoded_rgb(h, data, kind)
    expected = page.expected_rows(shown_rows)
    check((width, height) == (page.info["width"], len(expected)),
          f"{what}: {width}x{height}, expected {page.info['width']}x{len(expected)} "
          f"(header {page.info['header']}, {shown_rows} rows, footer {page.info['footer']})")
    stride = width * 3
    document_bytes = (width - page.info["bar"]) * 3
    header, footer = page.info["header"], page.info["footer"]
    for y, want in enumerate(expected):
        row = rgb[y * stride:(y + 1) * stride]
        body = header <= y < height - footer
        if body:
            if row[:document_bytes] != want[:document_bytes]:
                raise ScenarioFailure(f"{what}: row {y} differs from the document's "
                                      f"(row {y - header} of the document)")
            bar = {tuple(row[i:i + 3]) for i in range(document_bytes, stride, 3)}
            check(bar <= {TRACK, THUMB}, f"{what}: row {y}'s scroll bar holds {bar}")
        elif row != want:
            part = "header" if y < header else "footer"
            raise ScenarioFailure(f"{what}: row {y} differs from the {part}'s")


def check_saved(h, window, page, shown_rows, name):
    """Saves the main window's picture as PNG and as BMP and checks both."""
    for kind in ("png", "bmp"):
        path = os.path.join(h.work, f"{name}.{kind}")
        window, _ = save_as(h, window, path)
        check(os.path.exists(path), f"{name}: no {kind} saved")
        check_picture(h, page, file_bytes(path), kind, shown_rows, f"{name}, the {kind}")
    return window


def open_picture_menu(h, window):
    box = Rect.of(picture_box_of(window)["client"])
    h.click(box.left + 40, box.top + 30, button=3)
    popup = h.wait_popup()
    return wait_for(lambda: {i["text"]: i for i in h.menu_of(popup) if "rect" in i},
                    "the picture menu's items")


def start_long_capture(h, window, how):
    if how == "menu":
        items = open_picture_menu(h, window)
        check("长截图" in items, f"no 长截图 in the picture menu: {sorted(items)}")
        h.click(*Rect.of(items["长截图"]["rect"]).center())
    else:
        h.key("shift+Print")
    return h.wait_overlay()


FRAME_CLASS = "HuyouxingRegionFrame"
PREVIEW_CLASS = "HuyouxingZoomedPicture"


def select_page(h, page):
    """Drags the overlay over the page's client area; returns the bar, once it
    and the frame around the region are the program's only windows."""
    region = page.region()
    h.drag((region.left, region.top), (region.right, region.bottom))
    bar = wait_bar(h)
    strips = [w.rect for w in h.program_windows() if w["class"] == FRAME_CLASS]
    check(len(strips) == 4, f"the frame is {len(strips)} strips: {strips}")
    for strip in strips:
        check(not overlaps(strip, region), f"the frame's strip {strip} lies over the region {region}")
    check(not overlaps(bar.rect, region), f"the bar {bar.rect} lies over the region {region}")
    return bar


FRAME_COLOUR = (0, 120, 215)


def check_frame_shows(h, region):
    """The frame is seen on all four sides just outside the region, above the
    page even once the page has the keyboard."""
    points = [(region.center()[0], region.top - 1), (region.center()[0], region.bottom),
              (region.left - 1, region.center()[1]), (region.right, region.center()[1])]

    def seen():
        return all(h.grab(x, y, 1, 1).pixel(0, 0) == FRAME_COLOUR for x, y in points)

    wait_for(seen, "the frame around the region, above the page")


def overlaps(a, b):
    return a.left < b.right and b.left < a.right and a.top < b.bottom and b.top < a.bottom


def wait_bar(h):
    def bar():
        check(h.running(), "the program ended while waiting for the long capture's bar")
        found = [w for w in h.program_windows() if w["class"] != FRAME_CLASS]
        return found[0] if len(found) == 1 and found[0]["title"] == BAR_TITLE else None

    return wait_for(bar, "the long capture's bar alone")


def bar_tools(h, bar):
    """The bar's tools, each rectangle by its tooltip."""
    toolbar = next(c for c in bar["children"] if c["class"] == "HuyouxingToolbar")
    return h.tools_of(toolbar)


def bar_button(h, bar, tooltip_start):
    tools = bar_tools(h, bar)
    found = [rect for tip, rect in tools.items() if tip.startswith(tooltip_start)]
    check(found, f"no {tooltip_start} on the bar: {sorted(tools)}")
    return found[0].center()


def scroll_by_wheel(h, page, notches):
    """The user's wheel over the region, a notch at a time, each waited for on
    the page; a little time to look between notches, as a user scrolls."""
    region = page.region()
    # The page gets the keyboard as a user's click gives it, so that the wheel
    # reaches it whatever the system's setting for inactive windows.
    h.click(region.left + 50, region.top + 10)
    check_frame_shows(h, region)
    x, y = region.center()
    h.move(x, y)
    row = page.shown_row()
    for _ in range(notches):
        h.xdotool("click", 5)
        row = min(row + page.info["notch"], page.last_row)
        page.wait_row(row, "after a wheel notch")
        time.sleep(0.15)
    return row


def wheel_notches_stitched(h, notches):
    """The user's wheel where the pointer is, a notch at a time, each waited
    for on the bar: its preview narrows as the stitched picture grows."""
    def preview_width():
        bar = wait_bar(h)
        return next(Rect.of(c["rect"]).width for c in bar["children"] if c["class"] == PREVIEW_CLASS)

    for _ in range(notches):
        before = preview_width()
        h.xdotool("click", 5)
        wait_for(lambda: preview_width() < before, "the stitched picture to grow by a wheel notch")
        time.sleep(0.15)


def finish_by(h, bar, how):
    if how == "button":
        h.click(*bar_button(h, bar, "完成"))
    else:
        h.key("shift+Print")
    return h.wait_main_window(timeout=20)


def long_capture_by_wheel(h, mode, start, finish):
    with Page(h, mode, 700) as page:
        window = h.start()
        start_long_capture(h, window, start)
        bar = select_page(h, page)
        notches = -(-page.last_row // page.info["notch"])
        scroll_by_wheel(h, page, notches)
        check_preview(h, page, page.info["rows"])
        window = finish_by(h, bar, finish)
        check_saved(h, window, page, page.info["rows"], f"{mode} wheel")


def wheel_scrolling_stitches_the_page(h):
    long_capture_by_wheel(h, "instant", "menu", "button")


def eased_wheel_scrolling_stitches_the_page(h):
    long_capture_by_wheel(h, "eased", "key", "key")


def auto_scroll_runs_to_the_end_of_the_page(h):
    # The page answers its third notch a second late, busy meanwhile, as Wine's
    # did on two busy cores: a page that late is not yet at its end.
    with Page(h, "eased", 900, "--late", 3) as page:
        window = h.start()
        start_long_capture(h, window, "menu")
        bar = select_page(h, page)
        h.click(*bar_button(h, bar, "自动滚动"))
        window = h.wait_main_window(timeout=60)
        check(page.shown_row() == page.last_row,
              f"自动滚动 ended at row {page.shown_row()}, not at the end {page.last_row}")
        check_saved(h, window, page, page.info["rows"], "auto scroll")


def with_an_earlier_capture(h):
    window = h.start()
    start, end = (40, 500), (160, 580)
    return capture(h, window, start, end), selected_region(start, end, h.screen)


def escape_in_the_overlay_keeps_the_picture(h):
    window, earlier = with_an_earlier_capture(h)
    start_long_capture(h, window, "key")
    h.key("Escape")
    window = h.wait_main_window()
    check_box_shows(h, window, earlier, "the earlier capture after Esc in the overlay")


def cancel_keeps_the_picture(h):
    with Page(h, "instant", 700) as page:
        window, earlier = with_an_earlier_capture(h)
        start_long_capture(h, window, "menu")
        bar = select_page(h, page)
        scroll_by_wheel(h, page, 3)
        h.click(*bar_button(h, bar, "取消"))
        window = h.wait_main_window()
        check_box_shows(h, window, earlier, "the earlier capture after 取消")
        # Esc on the bar, once it has the keyboard, is 取消 too.
        start_long_capture(h, window, "key")
        bar = select_page(h, page)
        h.click(bar.rect.left + 8, bar.rect.center()[1])
        h.key("Escape")
        window = h.wait_main_window()
        check_box_shows(h, window, earlier, "the earlier capture after Esc on the bar")


def check_preview(h, page, shown_rows):
    """The bar's strip shows the picture stitched so far shrunk whole: its
    height to the strip's, its width in the picture's proportion."""
    height = page.info["header"] + shown_rows + page.info["footer"]

    def preview():
        bar = wait_bar(h)
        strip = [Rect.of(c["rect"]) for c in bar["children"] if c["class"] == PREVIEW_CLASS]
        check(len(strip) == 1, f"the bar has {len(strip)} previews")
        expected = strip[0].height * page.info["width"] / height
        return strip[0] if abs(strip[0].width - expected) <= 1.5 else None

    try:
        wait_for(preview, f"the bar's preview of {page.info['width']}x{height}", timeout=5)
    except ScenarioFailure as failure:
        bar = wait_bar(h)
        raise ScenarioFailure(f"{failure}: {[c['rect'] for c in bar['children']]}")


def closing_the_page_finishes_with_what_was_stitched(h):
    with Page(h, "instant", 700) as page:
        window = h.start()
        start_long_capture(h, window, "key")
        select_page(h, page)
        row = scroll_by_wheel(h, page, 3)
        check_preview(h, page, row + page.info["viewport"])
        page.close()
        window = h.wait_main_window(timeout=20)
        window = check_saved(h, window, page, row + page.info["viewport"], "the page closed")
        check_pin_centred(h, page, row + page.info["viewport"])


def check_pin_centred(h, page, shown_rows):
    """Ctrl+T pins the stitched picture centred on the display: it has no one
    place on the screen, unlike a capture."""
    h.key("ctrl+t")
    pin = wait_for(lambda: next((w for w in h.program_windows() if w["title"] == PIN_TITLE), None),
                   "the long capture's pin")
    width = page.info["width"]
    height = page.info["header"] + shown_rows + page.info["footer"]
    left, top = (h.screen[0] - width) // 2, (h.screen[1] - height) // 2
    inner = pin.rect
    shown = (inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1)
    check(shown == (left, top, left + width, top + height),
          f"the pin's picture at {shown}, centred would be {(left, top, left + width, top + height)}")


def a_session_never_scrolled_pins_centred(h):
    """Finished before any scrolling, the picture is the region's size, yet as
    a long capture's it is pinned centred, not over the region."""
    with Page(h, "instant", 700) as page:
        window = h.start()
        start_long_capture(h, window, "menu")
        bar = select_page(h, page)
        check_preview(h, page, page.info["viewport"])
        window = finish_by(h, bar, "button")
        check_pin_centred(h, page, page.info["viewport"])


def shift_print_screen_held_by_another_program(h):
    with Holder(h, "shift-print") as holder:
        check(holder.info["registered"] == ["shift-print"], f"the holder registered {holder.info}")
        window = h.start()
        check_hint(h, window, [HINT_BOTH_KEYS, HINT_PIN_CLIPBOARD, SHIFT_PRINT_TO_A_PROGRAM],
                   "Shift+PrintScreen held by another program")
        h.key("shift+Print")
        holder.wait_hotkeys_received(1)
        check(len(h.program_windows()) == 1 and h.program_windows()[0]["title"] == MAIN_TITLE,
              "Shift+PrintScreen, held by another program, opened a window")
        h.stop()


WHITE = b"\xff\xff\xff"


def session_over_notes(h, page):
    """The program started and a session over notepad's text area, the pointer
    on it: the bar and the region."""
    window = h.start()
    region = page.region()
    # The notes get the keyboard before the session, as a user's click gives
    # it: under Wine the wheel goes to the window with the keyboard.
    h.click(region.left + 50, region.top + 10)
    start_long_capture(h, window, "key")
    bar = select_page(h, page)
    check_frame_shows(h, region)
    h.move(*region.center())
    return bar, region


def notes_as_drawn(h):
    """The notes' rows as notepad draws them in a window as wide as the
    session's and tall enough to show them at once, without the caret."""
    with Notepad(h, Rect(704, 0, 1216, 720)) as whole:
        # The desktop takes the keyboard from notepad, and the caret goes.
        h.click(20, 700)
        drawn = h.settled_grab(whole.region())
    stride = drawn.width * 3
    return drawn.width, [drawn.data[y * stride:(y + 1) * stride] for y in range(drawn.height)]


def a_real_page_is_stitched_as_it_draws(h):
    """Notepad's text scrolled by the wheel and saved: the notes as notepad
    draws them down to the end of the last view's text, then the blank strip
    the edit leaves below its last whole line: no row repeated or left out."""
    width, drawn = notes_as_drawn(h)
    with Notepad(h, Rect(704, 40, 1216, 290)) as page:
        bar, region = session_over_notes(h, page)
        wheel_notches_stitched(h, 6)
        last = h.settled_grab(region)
        window = finish_by(h, bar, "button")
    stride = width * 3
    view = [last.data[y * stride:(y + 1) * stride] for y in range(last.height)]
    # Where the last view lies in the notes, found by its upper rows; its top
    # row is left out, as the line scrolled off above no longer reaches into it.
    top = view[1:len(view) * 2 // 3]
    offsets = [y for y in range(len(drawn) - len(view) + 1) if drawn[y + 1:y + 1 + len(top)] == top]
    check(len(offsets) == 1, f"the last view lies at rows {offsets} of notepad's drawing")
    scrolled = offsets[0]
    text_rows = len(view)
    while text_rows > 1 and view[text_rows - 1] != drawn[scrolled + text_rows - 1]:
        text_rows -= 1
    strip = view[text_rows:]
    check(all(row == WHITE * width for row in strip), "the last view ends in rows that are not blank")
    expected = drawn[:scrolled + text_rows] + strip
    path = os.path.join(h.work, "notes.png")
    save_as(h, window, path)
    got_width, height, rgb = decoded_rgb(h, file_bytes(path), "png")
    check((got_width, height) == (width, len(expected)),
          f"the notes stitched: {got_width}x{height}, expected {width}x{len(expected)} "
          f"(scrolled {scrolled} rows, the region {region.height} high)")
    for y, want in enumerate(expected):
        if rgb[y * stride:(y + 1) * stride] != want:
            raise ScenarioFailure(f"the notes stitched: row {y} differs from notepad's drawing "
                                  f"(scrolled {scrolled} rows, {len(strip)} blank at the end)")


def the_bar_stays_above_a_page_clicked_during_the_session(h):
    """A click into the page mid-session, as a user gives the page the keyboard:
    the page comes to the front, and the bar's 完成 still takes the click."""
    with Notepad(h, Rect(704, 40, 1216, 290)) as page:
        window = h.start()
        start_long_capture(h, window, "key")
        bar = select_page(h, page)
        region = page.region()
        h.click(region.left + 50, region.top + 10)
        check_frame_shows(h, region)
        finish_by(h, bar, "button")


SCENARIOS = [
    wheel_scrolling_stitches_the_page,
    eased_wheel_scrolling_stitches_the_page,
    auto_scroll_runs_to_the_end_of_the_page,
    escape_in_the_overlay_keeps_the_picture,
    cancel_keeps_the_picture,
    closing_the_page_finishes_with_what_was_stitched,
    a_session_never_scrolled_pins_centred,
    shift_print_screen_held_by_another_program,
    a_real_page_is_stitched_as_it_draws,
    the_bar_stays_above_a_page_clicked_during_the_session,
]
