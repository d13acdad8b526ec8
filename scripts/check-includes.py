#!/usr/bin/env python3
"""Checks the project's include graph against its layering rules.

Every quoted #include of a project header is an edge from the including folder to the folder
that holds the header. A folder may include headers of its own and of the folders listed for
it in LAYERS, nothing else; tests, benchmarks, fuzzers and tools may also reach the folder they
exercise. Within the production sources no two units (a header with its source) may include
each other, directly or through others: a circle of includes.

    scripts/check-includes.py [source root]      (default: the checkout this script is in)

Prints every breach and exits 1 when there is one, else prints a one-line summary and the
circles it accepts, each with its reason, and exits 0.
"""

import os
import re
import sys

# Which project folders each folder's sources may include, beside its own. Lower layers first;
# a folder never includes one listed after it.
LAYERS = {
    "dalvex32": [],
    "driver": [],
    "fileio": [],
    "startup": [],
    "windowhelpers": [],
    "cardsettings": ["fileio"],
    "jumpermodel": ["cardsettings"],
    "setupctrls/formats": [],
    "setupctrls/figures": [],
    "setupctrls": ["setupctrls/formats", "setupctrls/figures", "driver", "windowhelpers"],
    "settings/jumpersheet": ["setupctrls/figures", "jumpermodel", "cardsettings", "fileio",
                             "startup"],
    "settings/setupwindow": ["settings/jumpersheet", "setupctrls", "setupctrls/formats",
                             "setupctrls/figures", "jumpermodel", "cardsettings", "fileio",
                             "startup", "windowhelpers"],
    "settings": ["settings/setupwindow", "startup", "windowhelpers"],
    "adsample/card": ["dalvex32"],
    "adsample/session": ["adsample/card", "dalvex32", "cardsettings", "fileio"],
    "adsample/windows": ["adsample/session", "adsample/card", "cardsettings", "fileio", "startup",
                         "windowhelpers"],
    "adsample/commandline": ["adsample/session", "adsample/card", "cardsettings", "fileio",
                             "startup"],
    "examples": ["adsample/card"],
    "adsample": ["adsample/commandline", "adsample/windows", "adsample/session", "startup",
                 "windowhelpers"],
}

# Folders outside the programs' own code: they may include any production folder.
FREE = ("fuzz", "dist", "settings/tools", "adsample/bench", "python/bench")

# Circles that stay, each with its reason; any other circle is a breach.
ACCEPTED_CIRCLES = {
    ("dalvex32/dalvex32", "dalvex32/dalvex32ext"):
        "the extension header adds to the port library's header; one source implements both",
}

# Quoted includes, and includes in angle brackets, which name a project header as well when the
# folder is on the include path: <boardview/tboardimage.h> reaches setupctrls/ as surely as a
# quoted one.
INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>)', re.MULTILINE)
SOURCE = re.compile(r"\.(c|cpp|h)$")


def owning_layer(folder):
    """The LAYERS entry a folder belongs to: its own, or that of the folder it sits in."""
    parts = folder.split("/")
    for n in range(len(parts), 0, -1):
        candidate = "/".join(parts[:n])
        if candidate in LAYERS:
            return candidate
    return None


def unit(path):
    """A header and its source are one unit: tmainform.h and tmainform.cpp are tmainform."""
    return os.path.splitext(path)[0]


def is_test(folder):
    return folder.split("/")[-1] == "tests" or folder.startswith(FREE)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    files = []
    for top, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
        for name in names:
            if SOURCE.search(name):
                files.append(os.path.relpath(os.path.join(top, name), root))

    by_name = {}
    for path in files:
        by_name.setdefault(os.path.basename(path), []).append(path)

    def resolve(including, header):
        """The project file a quoted include names, or None for a system or generated header."""
        beside = os.path.normpath(os.path.join(os.path.dirname(including), header))
        if beside in by_name.get(os.path.basename(header), []):
            return beside
        matches = [p for p in by_name.get(os.path.basename(header), []) if p.endswith(header)]
        # A header of the same name in the including file's own layer wins over one elsewhere.
        own = owning_layer(os.path.dirname(including))
        for path in matches:
            if owning_layer(os.path.dirname(path)) == own and not is_test(os.path.dirname(path)):
                return path
        return matches[0] if len(matches) == 1 else None

    def resolve_angled(header):
        """The project file an include in angle brackets names: one whose path ends in it, at a
        folder's boundary; None for the system's and the toolkit's headers."""
        matches = [p for p in by_name.get(os.path.basename(header), [])
                   if p == header or p.endswith("/" + header)]
        production = [p for p in matches if not is_test(os.path.dirname(p))]
        return production[0] if len(production) == 1 else (matches[0] if len(matches) == 1 else None)

    breaches = []
    edges = {}
    for path in files:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            text = source.read()
        folder = os.path.dirname(path)
        layer = owning_layer(folder)
        for quoted, angled in INCLUDE.findall(text):
            target = resolve(path, quoted) if quoted else resolve_angled(angled)
            if target is None:
                continue
            target_layer = owning_layer(os.path.dirname(target))
            if is_test(folder):
                continue
            if unit(target) != unit(path):
                edges.setdefault(unit(path), set()).add(unit(target))
            if layer is None:
                breaches.append(f"{path}: its folder has no place in the layering rules")
            elif target_layer != layer and target_layer not in LAYERS[layer]:
                breaches.append(f"{path}: includes {target}; {layer}/ may not use {target_layer}/")

    # Circles of includes: strongly connected components with more than one unit (Tarjan).
    index, low, stack, on_stack, circles = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(edges.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                circles.append(sorted(component))

    sys.setrecursionlimit(10000)
    for node in sorted(edges):
        if node not in index:
            visit(node)
    accepted = []
    for circle in circles:
        if tuple(circle) in ACCEPTED_CIRCLES:
            accepted.append((circle, ACCEPTED_CIRCLES[tuple(circle)]))
            continue
        breaches.append("a circle of includes: " + ", ".join(circle))

    for breach in breaches:
        print(breach)
    if breaches:
        return 1
    count = sum(len(targets) for targets in edges.values())
    print(f"{len(files)} files, {count} project includes: every folder keeps to its layer, "
          f"{len(accepted)} accepted circle{'' if len(accepted) == 1 else 's'}")
    for circle, reason in accepted:
        print(f"  accepted circle: {', '.join(circle)}: {reason}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
