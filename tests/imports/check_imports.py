"""Fails, naming it, on every function the exe imports that the allow-list of
functions on Windows 7 SP1 does not name with its library: the loader there
would refuse to start the exe. Also fails when the run-time lookup finds a
function that the list of later functions does not name, or when the allow-list
names one of those.

    check_imports.py --objdump OBJDUMP --exe EXE --allowed LIST --newer LIST --lookup HEADER
"""

import argparse
import re
import subprocess
import sys


def entries(path):
    """The lines of a list without comments, each split into words."""
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if words:
                yield number, words


def read_allowed(path):
    """{(library, function)} in lower case."""
    allowed = set()
    for number, words in entries(path):
        if len(words) != 2:
            sys.exit(f"{path}:{number}: expected a library and a function, found {words}")
        allowed.add((words[0].lower(), words[1].lower()))
    return allowed


def read_newer(path):
    """{name: first Windows that has it} in lower case."""
    newer = {}
    for number, words in entries(path):
        if len(words) < 2:
            sys.exit(f"{path}:{number}: {words[0]} has no minimum version")
        newer[words[0].lower()] = " ".join(words[1:])
    return newer


def static_imports(objdump, exe):
    """{library: [function, ...]} from the import and delay-import tables."""
    text = subprocess.run([objdump, "-p", exe], check=True, capture_output=True,
                          text=True).stdout
    imports, library = {}, None
    for line in text.splitlines():
        named = re.match(r"\s*DLL Name:\s*(\S+)", line)
        if named:
            library = named.group(1)
            imports.setdefault(library, [])
            continue
        # "	4ca40	  809  SetProcessDpiAwarenessContext": hint/name table, hint, name
        entry = re.match(r"\s+[0-9a-fA-F]+\s+\d+\s+(\w+)\s*$", line)
        if not library:
            continue
        if entry:
            imports[library].append(entry.group(1))
        elif not line.strip():
            library = None
        elif "Hint/Ord" not in line:
            # An import by ordinal, or a form this reading does not know: never passed over.
            imports[library].append(f"<{line.strip()}>")
    return imports


def looked_up_functions(header):
    with open(header, encoding="utf-8") as f:
        text = f.read()
    return re.findall(r'SystemLibrary::\w+,\s*"(\w+)"', text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--allowed", required=True)
    parser.add_argument("--newer", required=True)
    parser.add_argument("--lookup", required=True)
    args = parser.parse_args()

    allowed = read_allowed(args.allowed)
    newer = read_newer(args.newer)
    imports = static_imports(args.objdump, args.exe)
    user32 = next((functions for library, functions in imports.items()
                   if library.lower() == "user32.dll"), [])
    if "CreateWindowExW" not in user32:
        sys.exit(f"no CreateWindowExW among the imports read from {args.exe}: the import table "
                 f"was not understood ({sorted(imports)})")

    faults = []
    for library, functions in sorted(imports.items()):
        for function in functions:
            if (library.lower(), function.lower()) not in allowed:
                faults.append(f"imports {function} from {library}, which {args.allowed} does "
                              f"not name as on Windows 7 SP1")
    for library, function in sorted(allowed):
        if function in newer or library in newer:
            faults.append(f"{args.allowed} allows {function} from {library}, which "
                          f"{args.newer} names as first in {newer.get(function, newer.get(library))}")
    for function in looked_up_functions(args.lookup):
        if function.lower() not in newer:
            faults.append(f"{args.lookup} looks up {function}, which {args.newer} does not name")

    count = sum(len(functions) for functions in imports.values())
    print(f"{count} functions from {len(imports)} libraries checked against {len(allowed)} "
          f"allowed and {len(newer)} later names")
    for fault in faults:
        print(f"FAULT: {fault}")
    sys.exit(1 if faults else 0)


main()
