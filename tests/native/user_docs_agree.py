#!/usr/bin/env python3
"""Fails when what a user reads drifts from the program or from itself:

- the key tables of the README, the Chinese guide and the English guide name
  the same keys;
- every command a window shows (its menus' items, its toolbar's buttons) is
  named in both guides and in the shipped note 使用说明.txt;
- the note names every key of the Chinese guide's table, has a section for
  each of the guide's sections, and says where the guide lives;
- the README stays short enough to be read first.

    user_docs_agree.py SOURCE_DIR
"""

import re
import sys
from pathlib import Path

GUIDE_ZH = "docs/user-guide.zh.md"
GUIDE_EN = "docs/user-guide.en.md"
NOTE = "packaging/使用说明.txt"
README_LINES_AT_MOST = 150

# Where each document keeps its key table: the heading it follows.
KEY_TABLES = (("README.md", "快捷键 / Keys"), (GUIDE_ZH, "快捷键"), (GUIDE_EN, "Keys"))

# The Chinese names of keys and their English ones, so that tables compare.
KEY_WORDS = (("Shift+方向键", "Shift+Arrow keys"), ("方向键", "Arrow keys"), ("滚轮", "Wheel"))

# The sources of the windows whose commands a user sees.
WINDOW_SOURCES = (
    "src/main_window/main_window.cpp",
    "src/overlay/overlay_window.cpp",
    "src/editor/editor_toolbar.cpp",
    "src/pin/pin_window.cpp",
    "src/long_capture_session/session_bar.cpp",
    "src/text_window/text_window.cpp",
)


def section(text, heading):
    """The lines under the heading `## heading`, to the next heading of that level."""
    found = re.search(rf"^## {re.escape(heading)}\n(.*?)(?=^## |\Z)", text, re.M | re.S)
    return found.group(1) if found else None


def table_keys(text, heading):
    """The keys (in backticks) of the first column of the table under the heading,
    each row's keys as one tuple."""
    body = section(text, heading)
    if body is None:
        return None
    rows = []
    for line in body.splitlines():
        cells = line.split("|")
        if len(cells) < 3 or set(line) <= set("|-: "):
            continue
        keys = tuple(re.findall(r"`([^`]+)`", cells[1]))
        if keys:
            rows.append(keys)
    return rows


def in_english(key):
    for chinese, english in KEY_WORDS:
        key = key.replace(chinese, english)
    return key


def window_commands(root):
    """The texts of the menu items and toolbar buttons the windows declare; the
    menus' own names and the opacity steps' percentages are left out."""
    commands = set()
    for source in WINDOW_SOURCES:
        for line in (root / source).read_text(encoding="utf-8").splitlines():
            if "MenuForm " in line:
                continue
            for text in re.findall(r'\.text = L"([^"]+)"', line):
                if not re.fullmatch(r"\d+%", text):
                    commands.add(text)
    return commands


def note_lacks_key(note, keys):
    """A row of single letters is named as their sequence; other keys one by one."""
    if all(len(key) == 1 for key in keys):
        return [] if " ".join(keys) in note else [" ".join(keys)]
    return [key for key in keys if key not in note]


def main(root):
    failures = []
    texts = {name: (root / name).read_text(encoding="utf-8") for name in
             ("README.md", GUIDE_ZH, GUIDE_EN, NOTE)}

    tables = {}
    for name, heading in KEY_TABLES:
        rows = table_keys(texts[name], heading)
        if not rows:
            failures.append(f"{name}: no key table under '## {heading}'")
            continue
        tables[name] = rows
    if len(tables) == len(KEY_TABLES):
        keys = {name: {in_english(key) for row in rows for key in row}
                for name, rows in tables.items()}
        guide = keys[GUIDE_ZH]
        for name, named in keys.items():
            if named != guide:
                failures.append(f"{name}'s key table differs from {GUIDE_ZH}'s: "
                                f"only there {sorted(named - guide)}, missing {sorted(guide - named)}")

    commands = window_commands(root)
    for name in (GUIDE_ZH, GUIDE_EN, NOTE):
        missing = sorted(command for command in commands if command not in texts[name])
        if missing:
            failures.append(f"{name} does not name the commands {missing}")

    note = texts[NOTE]
    for row in tables.get(GUIDE_ZH, []):
        for key in note_lacks_key(note, row):
            failures.append(f"{NOTE} does not name the key {key}")
    note_lines = {line.strip() for line in note.splitlines()}
    for heading in re.findall(r"^## (.+)$", texts[GUIDE_ZH], re.M):
        if heading not in note_lines:
            failures.append(f"{NOTE} has no section '{heading}' as {GUIDE_ZH} has")
    if GUIDE_ZH not in note:
        failures.append(f"{NOTE} does not say where the guide lives ({GUIDE_ZH})")

    readme_lines = texts["README.md"].count("\n")
    if readme_lines > README_LINES_AT_MOST:
        failures.append(f"README.md has {readme_lines} lines, more than {README_LINES_AT_MOST}: "
                        "what a user does goes into the guides, what a developer needs into "
                        "CONTRIBUTING.md")

    for failure in failures:
        print(failure)
    print(f"{len(commands)} commands, {sum(map(len, tables.values()))} key rows, "
          f"{len(failures)} disagreements")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1])))
