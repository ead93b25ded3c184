"""The documentation's pictures are still made: each scene of
screenshot_scenes.py (what scripts/screenshots.sh runs) driven into the work
folder gives a valid PNG the size of the one checked in under docs/images,
within a few pixels, so that a change of a window's look or of the helpers
the scenes use cannot leave the script broken unseen."""

import os
import sys

from harness import check
from screenshot_scenes import SCENES, SceneHarness, make

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from png_file import png_problem, png_size  # noqa: E402

CHECKED_IN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "docs", "images")
# Fonts and frames may move a window's edge a little between Wine builds.
SIZE_SLACK = 8

HARNESS = SceneHarness


def still_made(scene):
    def scenario(h):
        path = make(h, scene, os.path.join(h.work, "pictures"))
        with open(path, "rb") as f:
            made = f.read()
        problem = png_problem(made)
        check(problem is None, f"{path} is no valid PNG: {problem}")
        name = os.path.basename(path)
        with open(os.path.join(CHECKED_IN, name), "rb") as f:
            kept = png_size(f.read())
        size = png_size(made)
        check(all(abs(a - b) <= SIZE_SLACK for a, b in zip(size, kept)),
              f"{name} came out {size[0]}x{size[1]}, the checked-in one is {kept[0]}x{kept[1]}")

    scenario.__name__ = f"the_{scene.__name__}_picture_is_still_made"
    return scenario


SCENARIOS = [still_made(scene) for scene in SCENES]
