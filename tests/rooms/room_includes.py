#!/usr/bin/env python3
"""Fails when the rooms of src/ include each other in a cycle, when a room
includes one that CONTRIBUTING.md's order puts above it, or when a room outside
src/platform/win32 includes one of its rooms; prints what it found.

A room is a folder of src/ (its files directly in src/platform are the room
`platform`), and each folder of src/platform/win32 is a room of its own. The
order is the table under CONTRIBUTING.md's heading "The rooms, in their
order": a room may include only the rooms below it in that table."""

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
ORDER_HEADING = "The rooms, in their order"
TABLE_ROOM = re.compile(r"^\|\s*`([^`]+)`\s*\|")


def room_of(parts):
    """The room of a path inside src/, given as its parts; None for a file
    directly in src/."""
    if len(parts) < 2:
        return None
    if parts[0] == "platform":
        if len(parts) > 3 and parts[1] == "win32":
            return "platform/win32/" + parts[2]
        return "platform" if len(parts) == 2 else None
    return parts[0]


def room_edges(src):
    """{(from, to): [an include that makes the edge, ...]} between rooms, and
    every room that holds a source file."""
    edges, rooms = {}, set()
    for source in sorted(src.rglob("*")):
        if source.suffix not in (".h", ".cpp"):
            continue
        room = room_of(source.relative_to(src).parts)
        if room is None:
            continue
        rooms.add(room)
        for included in INCLUDE.findall(source.read_text(encoding="utf-8")):
            if not (src / included).is_file():
                continue  # beside src/ (resources/) or a file of the same folder
            target = room_of(Path(included).parts)
            if target and target != room:
                edges.setdefault((room, target), []).append(
                    f"{source.relative_to(src.parent)}: {included}")
    return edges, rooms


def written_order(contributing):
    """The rooms of the table under the order's heading, top first."""
    lines = contributing.read_text(encoding="utf-8").splitlines()
    start = next((i for i, line in enumerate(lines)
                  if line.startswith("#") and ORDER_HEADING in line), None)
    if start is None:
        return []
    order = []
    for line in lines[start + 1:]:
        if line.startswith("#"):
            break
        found = TABLE_ROOM.match(line.strip())
        if found:
            order.append(found.group(1))
    return order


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


def print_edges(edges, chosen):
    for (start, end), where in sorted(edges.items()):
        if chosen(start, end):
            print(f"  {start} -> {end}:")
            for line in where:
                print("    " + line)


def main():
    root = Path(sys.argv[1])
    edges, rooms = room_edges(root / "src")
    order = written_order(root / "CONTRIBUTING.md")
    if not edges or not order:
        print("no includes between rooms under src/, or no order under "
              f"CONTRIBUTING.md's heading \"{ORDER_HEADING}\"")
        return 1
    failed = False
    for group in cycles(edges):
        failed = True
        print("rooms that include each other in a cycle: " + " <-> ".join(group))
        print_edges(edges, lambda start, end: start in group and end in group)
    for room in sorted(rooms - set(order)):
        failed = True
        print(f"the room {room} is not in CONTRIBUTING.md's order")
    for room in order:
        if room not in rooms:
            failed = True
            print(f"CONTRIBUTING.md's order names {room}, which src/ does not hold")
    place = {room: i for i, room in enumerate(order)}
    upward = [(start, end) for start, end in edges
              if start in place and end in place and place[end] <= place[start]]
    if upward:
        failed = True
        print("rooms that include a room above them in CONTRIBUTING.md's order:")
        print_edges(edges, lambda start, end: (start, end) in upward)
    win32 = "platform/win32/"
    inward = [(start, end) for start, end in edges
              if end.startswith(win32) and not start.startswith(win32)]
    if inward:
        failed = True
        print("rooms outside platform/win32 that include its rooms:")
        print_edges(edges, lambda start, end: (start, end) in inward)
    if not failed:
        print("the rooms, each including only rooms below it: " + ", ".join(order))
        for (start, end), where in sorted(edges.items()):
            print(f"{start} -> {end} ({len(where)} includes)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
