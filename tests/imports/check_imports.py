"""Fails when the exe imports a function or a library that Windows 7 lacks,
so that the loader there would refuse to start it, or when the run-time lookup
finds a function that the list does not name.

    check_imports.py --objdump OBJDUMP --exe EXE --list LIST --lookup HEADER
"""

import argparse
import re
import subprocess
import sys


def read_list(path):
    """The names of the list, each with its minimum version."""
    entries = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            name, _, version = line.partition(" ")
            if not version.strip():
                sys.exit(f"{path}:{number}: {name} has no minimum version")
            entries[name.lower()] = (name, version.strip())
    return entries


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
        if library and entry:
            imports[library].append(entry.group(1))
        elif not line.strip():
            library = None
    return imports


def looked_up_functions(header):
    with open(header, encoding="utf-8") as f:
        text = f.read()
    return re.findall(r'SystemLibrary::\w+,\s*"(\w+)"', text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--list", required=True)
    parser.add_argument("--lookup", required=True)
    args = parser.parse_args()

    newer = read_list(args.list)
    imports = static_imports(args.objdump, args.exe)
    user32 = next((functions for library, functions in imports.items()
                   if library.lower() == "user32.dll"), [])
    if "CreateWindowExW" not in user32:
        sys.exit(f"no CreateWindowExW among the imports read from {args.exe}: the import table "
                 f"was not understood ({sorted(imports)})")

    faults = []
    for library, functions in sorted(imports.items()):
        if library.lower() in newer:
            faults.append(f"imports {library} ({newer[library.lower()][1]})")
        for function in functions:
            if function.lower() in newer:
                faults.append(f"imports {function} from {library} ({newer[function.lower()][1]})")
    for function in looked_up_functions(args.lookup):
        if function.lower() not in newer:
            faults.append(f"{args.lookup} looks up {function}, which {args.list} does not name")

    count = sum(len(functions) for functions in imports.values())
    print(f"{count} functions from {len(imports)} libraries checked against {len(newer)} names")
    for fault in faults:
        print(f"FAULT: {fault}")
    sys.exit(1 if faults else 0)


main()
