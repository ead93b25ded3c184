"""The editor's text, step markers and mosaic on a capture of the test
pattern, with real input: the saved PNG read back pixel by pixel, the markers
compared with the same markers drawn fresh, the text read back by tesseract."""

import os
import subprocess
import time

from harness import Image, Rect, ScenarioFailure, check, wait_for
from scenarios_clipboard import TextOnClipboard, wait_text
from scenarios_editor import (RED, REGION, Editor, Picture, editors, image_point_under, main_window_of, open_editor,
                              plain)
from scenarios_pins import picture_area, the_pin
from scenarios_save import decoded_rgb, file_bytes

BLOCK = 12  # 中, the width the editor starts with
WHITE = (255, 255, 255)


def block_mean(left, top, right, bottom):
    """The capture's own mean there, each channel rounded half up."""
    sums, count = [0, 0, 0], (right - left) * (bottom - top)
    for y in range(top, bottom):
        for x in range(left, right):
            for c, value in enumerate(plain(x, y)):
                sums[c] += value
    return tuple((2 * s + count) // (2 * count) for s in sums)


def check_mosaic(picture, area, what):
    """Every block uniform and the capture's mean there, within 1; no pixel
    inside keeps the capture's own value where that differs from the mean."""
    left, top, right, bottom = area
    kept = 0
    for block_top in range(top, bottom, BLOCK):
        for block_left in range(left, right, BLOCK):
            box = (block_left, block_top, min(block_left + BLOCK, right), min(block_top + BLOCK, bottom))
            mean = block_mean(*box)
            first = picture.at(box[0], box[1])
            for y in range(box[1], box[3]):
                for x in range(box[0], box[2]):
                    seen = picture.at(x, y)
                    if seen != first:
                        raise ScenarioFailure(f"{what}: block at {box[:2]} not uniform at {(x, y)}")
                    if seen == plain(x, y) and seen != mean:
                        kept += 1
            if any(abs(a - b) > 1 for a, b in zip(first, mean)):
                raise ScenarioFailure(f"{what}: block at {box[:2]} is {first}, the capture's mean {mean}")
    check(kept == 0, f"{what}: {kept} original pixels left inside")


def check_untouched(picture, points, what):
    wrong = [(p, picture.at(*p)) for p in points if picture.at(*p) != plain(*p)]
    check(not wrong, f"{what}: changed outside the marks at {wrong[:4]}")


def mosaic_hides_what_is_under_it_for_good(h):
    _, editor = open_editor(h)
    h.key("r")
    editor.drag((30, 30), (200, 160))  # a box below the mosaic
    h.key("m")
    editor.drag((40, 40), (161, 131))
    h.key("a")
    editor.drag((20, 90), (190, 90))  # an arrow above it
    saved = os.path.join(h.work, "mosaic.png")
    editor.save(saved)
    picture = Picture(h, saved)
    check_mosaic(picture, (40, 40, 161, 131), "the mosaic")
    outside = [(x, y) for y in range(180, 290, 7) for x in range(10, 390, 11)] + \
              [(x, y) for y in range(10, 170, 9) for x in range(220, 390, 13)]
    check_untouched(picture, outside, "the mosaic")

    # Moved, its blocks come from the capture under its new place.
    h.key("v")
    editor.drag((100, 100), (150, 120))
    moved = os.path.join(h.work, "moved.png")
    editor.save(moved)
    check_mosaic(Picture(h, moved), (90, 60, 211, 151), "the moved mosaic")

    # What the view shows at 100 % is what was saved.
    # (Inside its edges, where the selection's outline and handles lie.)
    shown = h.grab(editor.origin[0] + 90, editor.origin[1] + 60, 121, 91)
    h.keep(shown, "view")
    saved_moved = Picture(h, moved)
    wrong = [(x, y) for y in range(8, 83, 3) for x in range(8, 113, 3)
             if shown.pixel(x, y) != saved_moved.at(90 + x, 60 + y)]
    check(not wrong, f"the view shows other mosaic pixels than were saved, first at {wrong[:3]}")
    # Where it lay and lies no more, the view shows the capture and the marks again.
    left_behind = h.grab(editor.origin[0] + 40, editor.origin[1] + 40, 50, 91)
    h.keep(left_behind, "left behind")
    wrong = [(x, y) for y in range(0, 91, 2) for x in range(0, 46, 2)
             if left_behind.pixel(x, y) != saved_moved.at(40 + x, 40 + y)]
    check(not wrong, f"the view shows other pixels than were saved where the mosaic lay, "
          f"first at {wrong[:3]}")


MARKERS = [(60, 60), (150, 60), (240, 60)]
RADIUS = 16  # 中: a circle of 32


def check_markers(picture, centres, what):
    for cx, cy in centres:
        ring = [(cx, cy - 13), (cx, cy + 13), (cx - 13, cy), (cx + 13, cy)]
        wrong = [(p, picture.at(*p)) for p in ring if picture.at(*p) != RED]
        check(not wrong, f"{what}: not the marker's colour at {wrong}")
        white = sum(picture.at(x, y) == WHITE for y in range(cy - 9, cy + 10)
                    for x in range(cx - 9, cx + 10))
        check(white >= 12, f"{what}: {white} white digit pixels in the marker at {(cx, cy)}")
        check_untouched(picture, [(cx, cy - RADIUS - 4), (cx - RADIUS - 4, cy)], what)


def marker_number(h, picture, centre):
    """The number tesseract reads in the marker's white digits."""
    cx, cy = centre
    mask = ink_mask(picture, (cx - 11, cy - 11, cx + 12, cy + 12), WHITE)
    digit = ("--psm", "10", "-c", "tessedit_char_whitelist=0123456789")  # one character
    return "".join(read_ink(h, mask, digit).split())


def check_numbers(h, picture, numbered, what):
    """numbered: (centre, the number it must show)."""
    read = [(centre, marker_number(h, picture, centre)) for centre, _ in numbered]
    wrong = [(centre, seen, str(number)) for (centre, number), (_, seen) in zip(numbered, read)
             if seen != str(number)]
    check(not wrong, f"{what}: markers read (centre, read, expected) {wrong}")


def place_markers(editor, centres):
    editor.h.key("n")
    for x, y in centres:
        editor.h.click(*editor.screen(x, y))


def step_markers_renumber_when_one_goes(h):
    _, editor = open_editor(h)
    place_markers(editor, MARKERS)
    three = os.path.join(h.work, "three.png")
    editor.save(three)
    first = Picture(h, three)
    check_markers(first, MARKERS, "three markers")
    check_numbers(h, first, list(zip(MARKERS, (1, 2, 3))), "three markers")

    h.key("v")
    h.click(*editor.screen(150, 60 - 12))
    h.key("Delete")
    two = os.path.join(h.work, "renumbered.png")
    editor.save(two)
    renumbered = Picture(h, two)
    check_untouched(renumbered, [(150, 60), (150, 50), (140, 60)], "the deleted marker")
    check_numbers(h, renumbered, [(MARKERS[0], 1), (MARKERS[2], 2)], "after the delete")
    h.key("ctrl+z")
    undone = os.path.join(h.work, "undone.png")
    editor.save(undone)
    check(Picture(h, undone).rgb == first.rgb, "undoing the delete does not give the 3 back")

    # The same two markers drawn fresh are 1 and 2: the third became 2. The
    # first editor goes first (its last state is saved), so that the new
    # capture is of the pattern alone.
    h.key("Escape")
    wait_for(lambda: not editors(h), "the saved editor to close")
    _, fresh_editor = open_editor(h, started=True)
    place_markers(fresh_editor, [MARKERS[0], MARKERS[2]])
    fresh = os.path.join(h.work, "fresh.png")
    fresh_editor.save(fresh)
    check(Picture(h, fresh).rgb == renumbered.rgb,
          "the markers left after the delete differ from 1 and 2 drawn fresh")
    check(Picture(h, fresh).rgb != first.rgb, "three markers and two look alike")


def ink_mask(picture, box, colour, by=60):
    """Black where the picture is near `colour`, white elsewhere, as a grab."""
    left, top, right, bottom = box
    data = bytearray()
    for y in range(top, bottom):
        for x in range(left, right):
            near = all(abs(a - b) <= by for a, b in zip(picture.at(x, y), colour))
            data += b"\0\0\0" if near else b"\xff\xff\xff"
    return Image(left, top, right - left, bottom - top, bytes(data))


def read_ink(h, mask, layout=("--psm", "6")):
    """What tesseract reads in a black and white mask, doubled, with a margin."""
    source, enlarged = h.keep(mask, "ink-mask"), os.path.join(h.work, "ink-mask.png")
    subprocess.run(["convert", source, "-resize", "200%", "-bordercolor", "white", "-border", "20",
                    enlarged], check=True, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    result = subprocess.run(["tesseract", enlarged, "-", "-l", "chi_sim+eng", *layout],
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    check(result.returncode == 0, f"tesseract failed: {result.stderr.decode(errors='replace')}")
    return result.stdout.decode(errors="replace")


def box_text(h, editor):
    """What the open text box holds, None without one."""
    for window in h.program_windows():
        if window.hwnd == editor.window.hwnd:
            boxes = [c for c in window["children"] if c["class"].lower() == "edit"]
            return boxes[0]["title"] if boxes else None
    return None


def type_seen(h, editor, text):
    """Types text into the open box and waits until the box holds it."""
    typed = (box_text(h, editor) or "") + text
    h.type_text(text)
    wait_for(lambda: box_text(h, editor) == typed, f"{text!r} typed into the text box")


def text_typed_and_pasted_reads_back(h):
    _, editor = open_editor(h)
    holder = TextOnClipboard(h, "粘贴文字")
    wait_text(h, "粘贴文字")
    h.key("t")
    h.click(*editor.screen(30, 40))
    h.type_text("Screenshot ")
    h.key("ctrl+v")
    h.key("Return")
    type_seen(h, editor, "截图 OK")
    h.key("ctrl+Return")
    holder.stop()
    saved = os.path.join(h.work, "text.png")
    editor.save(saved)
    picture = Picture(h, saved)

    exact = sum(picture.at(x, y) == RED for y in range(40, 110) for x in range(30, 390))
    check(exact >= 150, f"only {exact} pixels of the text's colour")
    stray = [(x, y) for y in range(120, 290, 5) for x in range(10, 390, 5)
             if picture.at(x, y) != plain(x, y)] + \
            [(x, y) for y in range(5, 36, 5) for x in range(10, 390, 5)
             if picture.at(x, y) != plain(x, y)]
    check(not stray, f"text ink outside its box, first at {stray[:4]}")

    text = read_ink(h, ink_mask(picture, (24, 38, 396, 116), RED))
    seen = "".join(text.split())
    for expected in ("Screenshot", "粘贴文字", "截图", "OK"):
        check(expected in seen, f"tesseract read {text!r}, without {expected!r}")


def text_edited_again_cancelled_and_undone(h):
    _, editor = open_editor(h)
    h.key("t")
    h.click(*editor.screen(40, 60))
    h.type_text("abc")
    h.key("ctrl+Return")
    first_path = os.path.join(h.work, "first.png")
    editor.save(first_path)
    first = Picture(h, first_path)
    check(any(first.at(x, y) == RED for y in range(60, 90) for x in range(40, 90)),
          "no text was drawn")

    # Esc while editing again keeps the text it had.
    h.key("v")
    h.xdotool("mousemove", *editor.screen(48, 70), "click", "--repeat", 2, "--delay", 80, 1)
    h.type_text("d")
    h.key("Escape")
    check(editor.window.hwnd in [w.hwnd for w in h.program_windows()], "Esc closed the editor")
    kept = os.path.join(h.work, "kept.png")
    editor.save(kept)
    check(Picture(h, kept).rgb == first.rgb, "Esc changed the text edited again")

    # A new text replaces it; undo gives the first one back.
    h.xdotool("mousemove", *editor.screen(48, 70), "click", "--repeat", 2, "--delay", 80, 1)
    h.key("ctrl+a")
    h.type_text("xyz")
    h.key("ctrl+Return")
    replaced = os.path.join(h.work, "replaced.png")
    editor.save(replaced)
    check(Picture(h, replaced).rgb != first.rgb, "editing again changed nothing")
    h.key("ctrl+z")
    undone = os.path.join(h.work, "undone.png")
    editor.save(undone)
    check(Picture(h, undone).rgb == first.rgb, "undo did not give the first text back")


def another_tool_commits_the_text_first(h):
    _, editor = open_editor(h)
    h.key("t")
    h.click(*editor.screen(40, 200))
    h.type_text("Tool")
    h.click(*editor.button("矩形 (R)"))  # while the box is open
    h.key("r")  # a tool key again, no longer text
    editor.drag((250, 30), (350, 90))
    saved = os.path.join(h.work, "committed.png")
    editor.save(saved)
    picture = Picture(h, saved)
    ink = sum(picture.at(x, y) == RED for y in range(200, 230) for x in range(40, 120))
    check(ink >= 20, f"the text typed before the tool changed is gone ({ink} pixels of ink)")
    check(picture.at(300, 30) == RED, "the rectangle drawn after it is missing")


def text_box_open(h, editor):
    window = next(w for w in h.program_windows() if w.hwnd == editor.window.hwnd)
    return any(c["visible"] for c in window["children"] if c["class"] == "HuyouxingTextEntry")


def ink_near(picture, x, y):
    """Pixels of the text's colour in one line of 中 text from (x, y)."""
    return sum(picture.at(i, j) == RED for j in range(y - 4, y + 30) for i in range(x - 4, x + 70))


def wheel(h, button, modifier=None):
    if modifier:
        h.xdotool("keydown", modifier)
    h.xdotool("click", button)
    if modifier:
        h.xdotool("keyup", modifier)


# What is done while a text box is open, from which zoom, and the zoom after:
# each commits the text first, then zooms or scrolls.
WHILE_TYPING = [  # name, zoom keys first, the action, zoom after (%)
    ("Ctrl+1", ["ctrl+equal"] * 3, lambda h: h.key("ctrl+1"), 100),
    ("Ctrl+0", ["ctrl+equal"] * 3, lambda h: h.key("ctrl+0"), 100),
    ("the wheel", ["ctrl+equal"] * 3, lambda h: wheel(h, 5), 200),
    ("Ctrl+-", ["ctrl+equal"], lambda h: h.key("ctrl+minus"), 100),
    ("Ctrl+=", [], lambda h: h.key("ctrl+equal"), 125),
    ("Ctrl+keypad +", [], lambda h: h.key("ctrl+KP_Add"), 125),
    ("Ctrl+wheel", [], lambda h: wheel(h, 4, "ctrl"), 125),
]


def zooming_or_scrolling_while_typing_commits_first(h):
    _, editor = open_editor(h)
    # Zoomed around the pointer at image (200, 150): the view's centre across
    # (the picture is narrower than it), the pointer's row down.
    pointer = editor.screen(200, 150)

    def shown_zoom():
        """60 screen pixels across, in image pixels; None while no pattern shows."""
        try:
            left = image_point_under(h, *pointer)[0]
            right = image_point_under(h, pointer[0] + 60, pointer[1])[0]
        except (ScenarioFailure, ValueError):
            return None
        return round(6000 / (right - left)) if right > left else None

    def at_zoom(percent):
        zoom = shown_zoom()
        return zoom is not None and abs(zoom - percent) <= 3

    texts = []
    h.move(*pointer)  # and back there after each click
    for row, (name, before, action, after) in enumerate(WHILE_TYPING):
        # The program takes keys and clicks in order: the click lands at this zoom.
        h.key("ctrl+1", *before)
        zoom = {0: 100, 1: 125, 3: 200}[len(before)]
        at = (24 + 100 * (row % 2), 90 + 36 * (row // 2))
        h.key("t")
        h.click(pointer[0] + round((at[0] - 200) * zoom / 100),
                pointer[1] + round((at[1] - 150) * zoom / 100))
        h.type_text("Zoom")
        h.move(*pointer)
        action(h)
        wait_for(lambda: not text_box_open(h, editor), f"{name} to close the text box")
        wait_for(lambda: at_zoom(after), f"{after} % after {name}")
        texts.append((name, at))
    h.key("ctrl+1")
    saved = os.path.join(h.work, "zoomed.png")
    editor.save(saved)
    picture = Picture(h, saved)
    for name, (x, y) in texts:
        ink = ink_near(picture, x, y)
        check(ink >= 20, f"the text typed before {name} is lost ({ink} pixels of its colour)")


def maximising_while_typing_commits_first(h):
    """Maximised, the view centres the picture elsewhere, away from the box
    and the copy of the screen it showed beneath it: the text is committed."""
    _, editor = open_editor(h)
    h.key("t")
    h.click(*editor.screen(40, 200))
    h.type_text("Size")
    wait_for(lambda: text_box_open(h, editor), "the text box")
    window = next(w for w in editors(h) if w.hwnd == editor.window.hwnd)
    h.click(*h.caption_button(window, 1))
    maximised = wait_for(lambda: [w for w in editors(h) if w.hwnd == window.hwnd and w["zoomed"]],
                         "the editor to be maximised")[0]
    wait_for(lambda: not text_box_open(h, editor), "maximising to close the text box")
    moved = Editor(h, maximised)

    def in_view(e):
        view = Rect.of(e.view["rect"])
        return e.origin[0] - view.left, e.origin[1] - view.top

    check(in_view(moved) != in_view(editor), f"the picture stayed at {in_view(moved)} in the view")
    x, y = moved.screen(36, 196)

    def ink_shown():
        grab = h.grab(x, y, 74, 34)
        return sum(grab.pixel(i, j) == RED for j in range(34) for i in range(74)) >= 10

    wait_for(ink_shown, "the committed text at the picture's new place")


def undo_while_typing_and_a_box_at_the_corner(h):
    _, editor = open_editor(h)
    h.key("r")
    editor.drag((250, 30), (350, 90))
    h.key("t")
    h.click(*editor.screen(40, 60))
    h.type_text("Gone")
    # Ctrl+Z takes back what was typed and leaves the box open; the emptied box,
    # committed, leaves nothing.
    h.key("ctrl+z")
    time.sleep(0.3)
    check(text_box_open(h, editor), "Ctrl+Z while typing threw the text box away")
    h.key("ctrl+Return")
    wait_for(lambda: not text_box_open(h, editor), "Ctrl+Enter to commit the emptied box")
    # Opened at the picture's bottom right corner, the text is cut there.
    h.click(*editor.screen(385, 280))
    h.type_text("Edge")
    h.key("ctrl+Return")
    saved = os.path.join(h.work, "undone-typing.png")
    editor.save(saved)
    picture = Picture(h, saved)
    check(ink_near(picture, 40, 60) == 0, "the text that Ctrl+Z took back was drawn")
    check(picture.at(300, 30) == RED, "Ctrl+Z while typing undid the rectangle too")
    corner = sum(picture.at(x, y) == RED for y in range(280, 300) for x in range(385, 400))
    check(corner >= 10, f"only {corner} pixels of the text at the picture's corner")


def saving_or_pinning_while_typing_commits_first(h):
    """Ctrl+S and Ctrl+T mean nothing to the text box: typed there, they commit
    the text, then save or pin the picture with it."""
    _, editor = open_editor(h)
    h.key("t")
    h.click(*editor.screen(40, 60))
    h.type_text("Kept")
    saved = os.path.join(h.work, "saved-while-typing.png")
    editor.save(saved)  # its Ctrl+S goes to the box
    check(not text_box_open(h, editor), "Ctrl+S left the text box open")
    ink = ink_near(Picture(h, saved), 40, 60)
    check(ink >= 20, f"the text typed before Ctrl+S is not saved ({ink} pixels of its colour)")

    h.click(*editor.screen(40, 160))
    h.type_text("Pinned")
    h.key("ctrl+t")
    pin = the_pin(h, "Ctrl+T typed in the text box to pin the picture")
    wait_for(lambda: not text_box_open(h, editor), "Ctrl+T to close the text box")
    # The pin shows the picture at 100 % inside its one-pixel border.
    left, top = Rect.of(pin["rect"]).left + 1, Rect.of(pin["rect"]).top + 1
    grab = h.grab(left + 36, top + 156, 74, 34)
    shown = sum(grab.pixel(i, j) == RED for j in range(34) for i in range(74))
    check(shown >= 20, f"the pin lacks the text typed before Ctrl+T ({shown} pixels of its colour)")




class Saved:
    """A saved picture of any size; at(x, y) in its pixels."""

    def __init__(self, h, path):
        data = file_bytes(path)
        kind = "png" if data.startswith(b"\x89PNG") else "bmp"
        self.width, self.height, self.rgb = decoded_rgb(h, data, kind)

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def part(self, r):
        """The RGB rows of Rect r of the picture, as a picture of r's size holds them."""
        return b"".join(self.rgb[(y * self.width + r.left) * 3:(y * self.width + r.right) * 3]
                        for y in range(r.top, r.bottom))


def saved(h, editor, name):
    path = os.path.join(h.work, name)
    editor.save(path)
    return Saved(h, path)


def check_cut(picture, source, part, what):
    """`picture` is Rect `part` of `source`, pixel for pixel."""
    check((picture.width, picture.height) == (part.width, part.height),
          f"{what}: {picture.width}x{picture.height}, not {part.width}x{part.height}")
    check(picture.rgb == source.part(part), f"{what}: other pixels than those of {part}")


# A rectangle cut by the crop's left and top edges, a mosaic (blocks of 12 from
# 200,100) by its right and bottom edges, which meet its block grid. A crop is
# dragged from its top-left pixel to the one just past its bottom-right, as
# the overlay's selection is.
CROP = Rect(60, 40, 260, 184)
SECOND_CROP = Rect(10, 10, 110, 100)  # in the first crop's pixels


LABEL_FILL = (0x20, 0x20, 0x20)


def crop_label(h, editor, corner):
    """The crop's size label above the picture point `corner` on the screen:
    its grab, or None when no pixel of its fill shows there."""
    x, y = editor.screen(*corner)
    area = h.grab(x - 4, y - 60, 200, 62)
    filled = [(px, py) for py in range(area.height) for px in range(area.width)
              if area.pixel(px, py) == LABEL_FILL]
    if not filled:
        return None
    left, top = min(p[0] for p in filled), min(p[1] for p in filled)
    right, bottom = max(p[0] for p in filled) + 1, max(p[1] for p in filled) + 1
    return area.crop(left, top, right - left, bottom - top)


def check_crop_size_read(h, label, width, height, what):
    """tesseract reads `width` × `height` on the label (light text on dark,
    turned over for it)."""
    check(label is not None, f"{what}: no size label above the crop's corner")
    turned = Image(label.left, label.top, label.width, label.height,
                   bytes(255 - b for b in label.data))
    read = ["".join(t.split()) for t in h.read_text(turned, (50, 65), line=True,
                                                     characters="0123456789x×X")]
    wanted = {f"{width}{sign}{height}" for sign in "x×X"}
    if not wanted & set(read):
        h.keep(label, "crop-label")
    check(wanted & set(read), f"{what}: the size label reads {read}, not {width} × {height}")


def crop_pixels_undo_redo_and_the_pin(h):
    _, editor = open_editor(h)
    h.key("r")
    editor.drag((20, 20), (120, 80))
    h.key("m")
    editor.drag((200, 100), (300, 220))
    before = saved(h, editor, "marked.png")

    # Esc drops the rectangle and nothing else: the editor stays, asks nothing.
    h.key("c")
    editor.drag((CROP.left, CROP.top), (CROP.right, CROP.bottom))
    label = wait_for(lambda: crop_label(h, editor, (CROP.left, CROP.top)), "the crop's size label")
    check_crop_size_read(h, label, CROP.width, CROP.height, "the first crop")
    h.key("Escape")
    wait_for(lambda: crop_label(h, editor, (CROP.left, CROP.top)) is None,
             "the size label to go with Esc")
    check(saved(h, editor, "dropped.png").rgb == before.rgb, "Esc changed the picture")

    editor.drag((CROP.left, CROP.top), (CROP.right, CROP.bottom))
    h.key("Return")
    cropped = saved(h, editor, "cropped.png")
    check_cut(cropped, before, CROP, "the crop of the marked picture")
    # Independently of the marked picture: the capture's own pixels away from
    # the marks, the rectangle's right edge and the mosaic's blocks where they were.
    away = [(x, y) for y in range(60, 140, 9) for x in range(75, 130, 7)]
    wrong = [(x, y) for x, y in away if cropped.at(x, y) != plain(CROP.left + x, CROP.top + y)]
    check(not wrong, f"cropped pixels differ from the capture at {wrong[:4]}")
    check(cropped.at(120 - CROP.left, 60 - CROP.top) == RED, "the rectangle's edge moved")
    check(cropped.at(199 - CROP.left, 100 - CROP.top) == plain(199, 100), "the mosaic grew left")
    block = {cropped.at(x, y) for y in range(172 - CROP.top, 184 - CROP.top)
             for x in range(248 - CROP.left, 260 - CROP.left)}
    check(len(block) == 1, f"the mosaic's corner block holds {len(block)} colours")

    h.key("ctrl+z")
    check(saved(h, editor, "undone.png").rgb == before.rgb,
          "undo did not give the whole picture back")
    h.key("ctrl+y")
    check(saved(h, editor, "redone.png").rgb == cropped.rgb, "redo cut another picture")

    # A second crop, applied by a double-click inside it: the view shows the
    # cropped picture anew, the capture's pixel x, y at shown.screen(x, y).
    shown = Editor(h, editor.window)
    corner = (CROP.left + SECOND_CROP.left, CROP.top + SECOND_CROP.top)
    shown.drag(corner, (corner[0] + SECOND_CROP.width, corner[1] + SECOND_CROP.height))
    h.move(*shown.screen(corner[0] + 50, corner[1] + 50))
    h.xdotool("click", "--repeat", 2, "--delay", 80, 1)
    second = saved(h, editor, "twice.png")
    check_cut(second, cropped, SECOND_CROP, "the second crop")

    # 完成 gives the main window the cropped picture; its pin opens where that
    # part of the screen was captured.
    h.key("Return")
    wait_for(lambda: not editors(h), "完成 to close the editor")
    wait_for(lambda: main_window_of(h)["foreground"], "the main window in front")
    h.key("ctrl+t")
    pin = the_pin(h, "the main window's pin of the cropped picture")
    left, top = REGION.left + CROP.left + SECOND_CROP.left, REGION.top + CROP.top + SECOND_CROP.top
    expected = Rect(left, top, left + SECOND_CROP.width, top + SECOND_CROP.height)
    shown_at = picture_area(pin)
    check((shown_at.left, shown_at.top, shown_at.right, shown_at.bottom) ==
          (expected.left, expected.top, expected.right, expected.bottom),
          f"the pin shows the picture at {shown_at}, not where it was captured, {expected}")
    grab = h.grab_rect(shown_at)
    check(grab.data == bytes(second.rgb), "the pin shows other pixels than the cropped picture")


SCENARIOS = [
    mosaic_hides_what_is_under_it_for_good,
    step_markers_renumber_when_one_goes,
    text_typed_and_pasted_reads_back,
    text_edited_again_cancelled_and_undone,
    another_tool_commits_the_text_first,
    zooming_or_scrolling_while_typing_commits_first,
    maximising_while_typing_commits_first,
    undo_while_typing_and_a_box_at_the_corner,
    saving_or_pinning_while_typing_commits_first,
    crop_pixels_undo_redo_and_the_pin,
]
