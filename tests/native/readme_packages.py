#!/usr/bin/env python3
"""Fails when the README's sentence on what the three commands install leaves
out a package of scripts/install-deps.sh, or names one it does not install;
prints the packages either way:

    readme_packages.py SOURCE_DIR
"""

import re
import sys
from pathlib import Path

SENTENCE_START = "All three install what they need with `apt-get`"


def installed_packages(script):
    """The words of install-deps.sh's packages=( ... ) array."""
    found = re.search(r"^packages=\((.*?)^\)", script, re.M | re.S)
    if not found:
        raise SystemExit("FAIL scripts/install-deps.sh has no packages=( ... ) array")
    words = []
    for line in found.group(1).splitlines():
        words += line.split("#", 1)[0].split()
    return words


def readme_packages(readme):
    """The `names` of the README's list: after the sentence's colon, to its end."""
    start = readme.find(SENTENCE_START)
    if start < 0:
        raise SystemExit(f"FAIL the README has no sentence starting {SENTENCE_START!r}")
    sentence = re.match(r"(.*?)(?:\.\s|\.?\Z)", readme[start:], re.S).group(1)
    if ":" not in sentence:
        raise SystemExit(f"FAIL the README's sentence lists no packages after a colon: {sentence!r}")
    return re.findall(r"`([^`]+)`", sentence.split(":", 1)[1])


def main():
    root = Path(sys.argv[1])
    installed = installed_packages((root / "scripts/install-deps.sh").read_text(encoding="utf-8"))
    named = readme_packages((root / "README.md").read_text(encoding="utf-8"))
    left_out = [p for p in installed if p not in named]
    not_installed = [p for p in named if p not in installed]
    if left_out:
        print("FAIL the README leaves out what install-deps.sh installs: " + " ".join(left_out))
    if not_installed:
        print("FAIL the README names what install-deps.sh does not install: " + " ".join(not_installed))
    if left_out or not_installed:
        return 1
    print(f"the README names the {len(installed)} packages of install-deps.sh")
    return 0


if __name__ == "__main__":
    sys.exit(main())
