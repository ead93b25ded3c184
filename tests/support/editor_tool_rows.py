"""The editor's tools as the rows of EDITOR_TOOLS (src/editor/editor_tools.h)
have them, for the checks that list tools."""

import os
import re
from typing import NamedTuple

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "editor",
                      "editor_tools.h")
ROW = re.compile(r"^\s*TOOL\((\w+),\s*L\"([^\"]*)\",\s*L'(.)',\s*ToolUse::(\w+),", re.M)


class Tool(NamedTuple):
    id: str
    tooltip: str  # as the toolbar shows it, naming the key
    key: str      # the letter, upper case
    use: str      # select, crop, text, shape, stroke

    @property
    def name(self):
        return self.tooltip.split(" (")[0]

    @property
    def makes_marks(self):
        return self.use in ("shape", "stroke")


def editor_tools(source=SOURCE):
    with open(source, encoding="utf-8") as f:
        text = f.read()
    block = text[text.index("#define EDITOR_TOOLS("):]
    block = block[:block.index("// clang-format on")]
    tools = [Tool(*row) for row in ROW.findall(block)]
    if not tools:
        raise ValueError(f"no rows of EDITOR_TOOLS in {source}")
    return tools
