#!/usr/bin/env python3
"""Checks what each library of the build puts on its users' include path.

Reads the list of libraries the build writes when it is configured (library-manifest.txt in the
build folder: each library's type, sources, own headers, published include folders and links)
and holds every library of the project to two rules:

- It publishes its own headers alone: every header found in a folder it publishes is one of
  its own sources' headers, so that a user never finds a header of a library it did not link.
- It links another of the project's libraries PUBLIC exactly when one of its own headers
  includes a header of that library (or of one that library publishes in turn): a user then
  needs those headers, and otherwise gets them only through the link, which is PRIVATE. A
  header that includes a header of a library linked PRIVATE, or of one not linked at all,
  leaves its users without it.

    scripts/check-published-headers.py <build folder> [source root]

Prints every breach and exits 1 when there is one, else prints a one-line summary and exits 0.
The test helpers' libraries (named *testsupport) are left out: tests reach what they exercise.
"""

import os
import re
import sys

HEADER = re.compile(r"\.(h|hpp)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>)', re.MULTILINE)
FIELDS = ("type", "source-dir", "sources", "own", "published", "linked", "interface")


def read_manifest(path):
    """The libraries of the manifest: name -> {field: value}, list fields split on ';'."""
    libraries, current = {}, None
    with open(path, encoding="utf-8") as manifest:
        for line in manifest:
            key, _, value = line.rstrip("\n").partition("\t")
            if key == "target":
                current = libraries.setdefault(value, {})
            elif current is not None and key in FIELDS:
                current[key] = value if key in ("type", "source-dir") else split_list(value)
    return libraries


def split_list(value):
    """A CMake list, whose items may hold generator expressions with ';' of their own."""
    items, depth, item = [], 0, ""
    for i, char in enumerate(value):
        if char == "<" and value[i - 1:i] == "$":
            depth += 1
        elif char == ">" and depth:
            depth -= 1
        if char == ";" and not depth:
            items.append(item)
            item = ""
        else:
            item += char
    items.append(item)
    return [item for item in items if item]


class Build:
    def __init__(self, libraries, roots):
        self.libraries = libraries
        self.roots = [os.path.realpath(root) for root in roots]
        self.problems = []

    def is_project(self, name):
        return name in self.libraries

    def _absolute(self, library, path):
        base = self.libraries[library].get("source-dir", "")
        return os.path.realpath(os.path.join(base, path))

    def own_headers(self, name, seen=()):
        """The real paths of a library's own headers: those of its sources, of the object
        library its objects come from, and those the build says it owns."""
        library = self.libraries[name]
        headers = {self._absolute(name, path) for path in library.get("own", [])}
        for source in library.get("sources", []):
            objects = re.fullmatch(r"\$<TARGET_OBJECTS:([^>]+)>", source)
            if objects and self.is_project(objects.group(1)) and objects.group(1) not in seen:
                headers |= self.own_headers(objects.group(1), seen + (name,))
            elif HEADER.search(source) and "$<" not in source:
                headers.add(self._absolute(name, source))
        return headers

    def published(self, name, seen=()):
        """The project folders a library puts on its users' include path itself, as the build
        tree has them (an installed folder is no folder of the build)."""
        folders = []
        for item in self.libraries[name].get("published", []):
            build = re.fullmatch(r"\$<BUILD_INTERFACE:(.*)>", item, re.DOTALL)
            other = re.fullmatch(r"\$<TARGET_PROPERTY:([^,>]+),INTERFACE_INCLUDE_DIRECTORIES>",
                                 item)
            if build:
                item = build.group(1)
            elif re.fullmatch(r"\$<INSTALL_INTERFACE:.*>", item, re.DOTALL):
                continue
            elif other:
                # Another library's folders, taken over: they count as this library's own.
                if self.is_project(other.group(1)) and other.group(1) not in seen:
                    folders += self.published(other.group(1), seen + (name,))
                    for dep in self.public_links(other.group(1)):
                        folders += self.published(dep, seen + (name,))
                continue
            for folder in item.split(";"):
                if "$<" in folder:
                    self.problems.append(f"{name}: publishes {folder}, "
                                         "which the check cannot read")
                    continue
                folder = self._absolute(name, folder)
                if any(folder == root or folder.startswith(root + os.sep) for root in self.roots):
                    folders.append(folder)
        return folders

    def public_links(self, name):
        return [item for item in self.libraries[name].get("interface", [])
                if self.is_project(item)]

    def private_links(self, name):
        library = self.libraries[name]
        public = set(self.public_links(name))
        linked = [re.sub(r"^\$<LINK_ONLY:(.*)>$", r"\1", item)
                  for item in library.get("linked", []) + library.get("interface", [])]
        return {item for item in linked if self.is_project(item) and item not in public}

    def public_closure(self, name, seen=None):
        seen = set() if seen is None else seen
        for dep in self.public_links(name):
            if dep not in seen:
                seen.add(dep)
                self.public_closure(dep, seen)
        return seen


def headers_under(folder):
    for top, dirs, names in os.walk(folder, followlinks=True):
        dirs.sort()
        for name in sorted(names):
            if HEADER.search(name):
                yield os.path.join(top, name)


def check(build_folder, source_root):
    build = Build(read_manifest(os.path.join(build_folder, "library-manifest.txt")),
                  [source_root, build_folder])
    checked = sorted(name for name in build.libraries if "testsupport" not in name)
    own = {name: build.own_headers(name) for name in build.libraries}
    published = {name: build.published(name) for name in build.libraries}
    breaches = list(build.problems)

    def show(path):
        for root in build.roots:
            if path.startswith(root + os.sep):
                return os.path.relpath(path, root)
        return path

    for name in checked:
        # Rule one: a published folder holds the library's own headers and nothing else.
        for folder in published[name]:
            strangers = [path for path in headers_under(folder)
                         if os.path.realpath(path) not in own[name]]
            if strangers:
                more = f" (and {len(strangers) - 1} more)" if len(strangers) > 1 else ""
                breaches.append(f"{name}: publishes {show(folder)}/, which holds "
                                f"{show(os.path.realpath(strangers[0]))}, not one of its headers"
                                + more)

        # Rule two: PUBLIC exactly for the libraries its own headers need. A module a program
        # loads has no users that compile against it.
        if build.libraries[name].get("type") == "MODULE_LIBRARY":
            continue
        public = build.public_links(name)
        reach = {dep: {dep} | build.public_closure(dep) for dep in public}
        private = build.private_links(name)
        needed = set()
        for header in sorted(own[name]):
            if not os.path.exists(header):
                continue
            with open(header, encoding="utf-8", errors="replace") as text:
                includes = [quoted or angled for quoted, angled in INCLUDE.findall(text.read())]
            for included in includes:
                beside = os.path.realpath(os.path.join(os.path.dirname(header), included))
                if beside in own[name]:
                    continue
                providers = {other for other in build.libraries if other != name
                             and any(os.path.exists(os.path.join(folder, included))
                                     for folder in published[other])}
                if not providers or any(os.path.exists(os.path.join(folder, included))
                                        for folder in published[name]):
                    continue
                users = [dep for dep in public if reach[dep] & providers]
                if users:
                    needed.update(users)
                    continue
                where = f"{show(header)} includes {included}"
                linked_privately = sorted(providers & private)
                if linked_privately:
                    breaches.append(f"{name}: {where}, so its users need "
                                    f"{linked_privately[0]}: link it PUBLIC")
                else:
                    breaches.append(f"{name}: {where}, a header of {sorted(providers)[0]}, "
                                    f"which it does not link PUBLIC")
        for dep in public:
            if dep not in needed:
                breaches.append(f"{name}: links {dep} PUBLIC, but none of its headers includes "
                                f"one of {dep}'s: link it PRIVATE")

    for breach in breaches:
        print(breach)
    if breaches:
        return 1
    print(f"{len(checked)} libraries: each publishes its own headers alone and links PUBLIC "
          f"only what its headers include")
    return 0


def main():
    if len(sys.argv) not in (2, 3):
        print("usage: check-published-headers.py <build folder> [source root]", file=sys.stderr)
        return 2
    root = sys.argv[2] if len(sys.argv) > 2 else os.path.dirname(
        os.path.dirname(os.path.abspath(__file__)))
    return check(sys.argv[1], root)


if __name__ == "__main__":
    sys.exit(main())
