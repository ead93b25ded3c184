#!/usr/bin/env python3
"""Fails when the rooms of src/platform/win32 include each other in a cycle, or
when a room includes the program above it; prints what it found."""

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
PROGRAM = ("app/", "main_window/", "overlay/", "editor/", "pin/")


def room_edges(platform):
    """{(from, to): [an include that makes the edge, ...]} between rooms."""
    edges = {}
    for source in sorted(platform.rglob("*")):
        if source.suffix not in (".h", ".cpp"):
            continue
        room = source.relative_to(platform).parts[0]
        for included in INCLUDE.findall(source.read_text(encoding="utf-8")):
            parts = included.split("/")
            if included.startswith("platform/win32/") and len(parts) > 3:
                target = parts[2]
            elif included.startswith(PROGRAM):
                target = "program (" + parts[0] + ")"
            else:
                continue
            if target != room:
                edges.setdefault((room, target), []).append(f"{source}: {included}")
    return edges


def cycles(edges):
    """Each group of rooms that reach one another, by Tarjan's strongly connected components."""
    graph = {}
    for start, end in edges:
        graph.setdefault(start, set()).add(end)
        graph.setdefault(end, set())
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for after in sorted(graph[node]):
            if after not in index:
                visit(after)
                low[node] = min(low[node], low[after])
            elif after in on_stack:
                low[node] = min(low[node], index[after])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def main():
    platform = Path(sys.argv[1]) / "src" / "platform" / "win32"
    edges = room_edges(platform)
    if not edges:
        print(f"no includes between rooms found under {platform}")
        return 1
    failed = False
    for group in cycles(edges):
        failed = True
        print("rooms that include each other: " + " <-> ".join(group))
        for (start, end), where in sorted(edges.items()):
            if start in group and end in group:
                print(f"  {start} -> {end}:")
                for line in where:
                    print("    " + line)
    for (start, end), where in sorted(edges.items()):
        if end.startswith("program"):
            failed = True
            print(f"the room {start} includes the {end}:")
            for line in where:
                print("    " + line)
    if not failed:
        for (start, end), where in sorted(edges.items()):
            print(f"{start} -> {end} ({len(where)} includes)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
