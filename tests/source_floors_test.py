"""The game's top folders are floors: a file includes only its own floor and the floors below it, and
docs/architecture.md draws them in the order the build knows them.

The build already refuses an upward include in what it compiles (each floor sees only the folders of
the floors below it); this also reads the headers nothing compiles yet, and holds the picture in the
docs to the build's order, so neither can drift from the other.

    python3 tests/source_floors_test.py SOURCE_DIR
"""

import os
import re
import sys


def floors_of_the_build(root):
    """The floors bottom first, as src/CMakeLists.txt lists them."""
    text = open(os.path.join(root, "src", "CMakeLists.txt"), encoding="utf-8").read()
    found = re.search(r"set\(GLINTFALL_FLOORS ([^)]*)\)", text)
    if not found:
        sys.exit("src/CMakeLists.txt names no GLINTFALL_FLOORS")
    return found.group(1).split()


def floors_of_the_docs(root):
    """The floors as docs/architecture.md draws them, bottom first."""
    text = open(os.path.join(root, "docs", "architecture.md"), encoding="utf-8").read()
    drawn = re.search(r"```\n(.*?)```", text, re.S)
    if not drawn:
        sys.exit("docs/architecture.md draws no floors")
    names = re.findall(r"^\s+src/(\w+)\s", drawn.group(1), re.M)
    return list(reversed(names))


def upward_includes(root, floors):
    """Every include of a floor above the including file's floor, as (file, line, included)."""
    level = {name: i for i, name in enumerate(floors)}
    src = os.path.join(root, "src")
    found = []
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            own = os.path.relpath(path, src).split(os.sep)[0]
            if own not in level:
                found.append((os.path.relpath(path, root), 0, "a folder that is no floor: " + own))
                continue
            for number, line in enumerate(open(path, encoding="utf-8"), 1):
                included = re.match(r'\s*#\s*include\s+"(\w+)/', line)
                if included and included.group(1) in level and level[included.group(1)] > level[own]:
                    found.append((os.path.relpath(path, root), number, line.strip()))
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    floors = floors_of_the_build(root)
    failed = False
    missing = [name for name in os.listdir(os.path.join(root, "src"))
               if os.path.isdir(os.path.join(root, "src", name)) and name not in floors]
    if missing:
        print("folders of src/ the build has no floor for: %s" % ", ".join(sorted(missing)))
        failed = True
    drawn = floors_of_the_docs(root)
    if drawn != floors:
        print("docs/architecture.md draws the floors as\n  %s\nbut the build stacks them as\n  %s"
              % (" < ".join(drawn), " < ".join(floors)))
        failed = True
    for path, number, line in upward_includes(root, floors):
        print("%s:%d: includes a floor above its own: %s" % (path, number, line))
        failed = True
    if failed:
        sys.exit(1)
    print("%d floors, bottom first: %s; no include reaches up" % (len(floors), " < ".join(floors)))


if __name__ == "__main__":
    main()
