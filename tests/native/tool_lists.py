"""Every list of the editor's tools kept outside the code names each row of
EDITOR_TOOLS: the user guides' lists of tools and keys (Chinese and English), in the rows' order,
and the end-to-end scenario that draws with every tool that makes marks.

usage: tool_lists.py SOURCE_DIR"""

import ast
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from editor_tool_rows import editor_tools  # noqa: E402


def guide_lists(chinese_guide, english_guide):
    """The tools and keys of the guides' Chinese and English lists, as (name, key)."""
    chinese = re.search(r"工具（键）：([^（\n]*)（", chinese_guide)
    english = re.search(r"Tools \(keys\): ([^\n]*?)\. ", english_guide)
    if not chinese or not english:
        return None, None
    return ([tuple(item.split(" ")) for item in chinese.group(1).split("、")],
            re.findall(r"(\S+) ([A-Z])\b", english.group(1)))


def scenario_tools(scenarios):
    """The keys of scenarios_editor.py's TOOLS table and of CHECKED_ELSEWHERE."""
    tree = ast.parse(scenarios)
    found = {}
    for node in tree.body:
        if isinstance(node, ast.Assign) and isinstance(node.targets[0], ast.Name):
            name = node.targets[0].id
            if name == "TOOLS":
                found[name] = [row.elts[0].value for row in node.value.elts]
            elif name == "CHECKED_ELSEWHERE":
                found[name] = list(ast.literal_eval(node.value))
    return found.get("TOOLS", []), found.get("CHECKED_ELSEWHERE", [])


def main(source_dir):
    tools = editor_tools(os.path.join(source_dir, "src", "editor", "editor_tools.h"))
    expected = [(tool.name, tool.key) for tool in tools]
    failures = []
    guides = []
    for language in ("zh", "en"):
        with open(os.path.join(source_dir, "docs", f"user-guide.{language}.md"), encoding="utf-8") as f:
            guides.append(f.read())
    chinese, english = guide_lists(*guides)
    if chinese is None or english is None:
        failures.append("docs/user-guide.*.md: no list 工具（键）： ...（ or Tools (keys): ... . found")
    else:
        for language, listed in (("Chinese", chinese), ("English", english)):
            if listed != expected:
                failures.append(f"The {language} guide's list of tools {listed} is not the rows' "
                                f"{expected}")
    scenarios = os.path.join(source_dir, "tests", "e2e", "scenarios", "scenarios_editor.py")
    with open(scenarios, encoding="utf-8") as f:
        drawn, elsewhere = scenario_tools(f.read())
    makes_marks = sorted(tool.key.lower() for tool in tools if tool.makes_marks)
    if sorted(drawn + elsewhere) != makes_marks:
        failures.append(f"scenarios_editor.py: TOOLS {drawn} and CHECKED_ELSEWHERE {elsewhere} "
                        f"are not, once each, the keys of the tools that make marks {makes_marks}")
    for failure in failures:
        print(failure)
    print(f"{len(tools)} tools, {len(failures)} lists out of step")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
