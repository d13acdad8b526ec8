#!/usr/bin/env python3
"""Checks that the libraries report a failure in one of the two shapes docs/ARCHITECTURE.md
names: a result (bool, or std::optional when there is a value) with the message in an
out-parameter `QString &error`, or an object that answers whether it failed and gives
errorString(). The headers of every library are read for the shapes that were given up:

    pointer-message      a message through a pointer (QString *error = nullptr)
    std-string-message   a message as std::string & in a library that has Qt
    error-struct         a struct of its own passed for the failure (SettingsTextError &)
    error-accessor       a string accessor named error() that is empty while all is well
    wrong-mode           a mode or state named Wrong that carries the failure's text
    empty-for-success    a string documented as empty (or null) for success
    reason-shown         a function documented as showing its own failure ("false, with the
                         reason shown"): it gives the message to the window that shows it

The port library and the card library have no Qt, so their message is a std::string &; their
C interfaces are public ABI and keep C's shape, listed in EXCEPTIONS with the reason.

    scripts/check-error-shapes.py [source root]   (default: the checkout this script is in)

Prints every breach as file:line: shape: what to do, and exits 1 when there is one; else prints a
one-line summary and the exceptions it allowed, each with its reason, and exits 0.
"""

import os
import re
import sys

# Libraries without Qt: a message there is a std::string.
WITHOUT_QT = ("dalvex32", "adsample/card")

# Folders that hold no library: tests, fuzzers, tools, benchmarks, users' example programs.
SKIPPED = {"tests", "fuzz", "tools", "bench", "examples", "python", "dist", "docs", "cmake"}

# Files where a given-up shape stays, each with its reason.
EXCEPTIONS = {
    ("adsample/card/vx8212.h", "empty-for-success"):
        "the card library's C interface: C has no string out-parameter, and its symbols are "
        "public ABI (a status, and the message fetched by vx8212_error)",
    ("dalvex32/dalvex32ext.h", "empty-for-success"):
        "the port library's C interface: public ABI listed in its symbols file "
        "(DalvexError is NULL while port access works)",
}

CODE_SHAPES = [
    ("pointer-message",
     re.compile(r"\bQString\s*\*\s*\w*\s*(?:=\s*(?:nullptr|NULL|0)\s*)?[,)]"),
     "take the message as QString &error after the inputs"),
    ("std-string-message",
     re.compile(r"(?<!const )\bstd::string\s*&\s*\w+\s*(?:[,)]|=)"),
     "a library with Qt takes the message as QString &error"),
    ("error-struct",
     re.compile(r"(?<!const )(?<![\w:])(?:\w+::)*\w*Error\s*&\s*\w+\s*[,)]"),
     "pass the message as QString &error, and what more the caller needs (a line) in an "
     "out-parameter of its own before it"),
    ("error-accessor",
     re.compile(r"\b(?:QString|std::string)\s*&?\s*error\s*\(\s*\)"),
     "an object answers whether it failed and gives errorString()"),
    ("wrong-mode",
     re.compile(r"\benum\s+(?:class\s+)?\w+\s*(?::\s*[\w:]+\s*)?\{[^}]*\bWrong\b"),
     "return no result, with the message in QString &error"),
]

COMMENT_SHAPES = [
    ("empty-for-success",
     re.compile(r"\b(?:empty|null|nullptr)\b,?\s+(?:while|when|on|if|as long as)\b[^.;]*?"
                r"\b(?:works?\b|succe\w*|none has|no error|all is well)",
                re.IGNORECASE | re.DOTALL),
     "return bool or std::optional with the message in QString &error, or give the object "
     "a question and errorString()"),
    ("reason-shown",
     re.compile(r"\b(?:false|none|nothing)\b[^.;]*?\b(?:reason|message|error|why)\b[^.;]*?"
                r"\bshown\b|\bfailures?\s+(?:is|are)\s+(?:told|shown)\s+in\s+an?\s+"
                r"(?:message|error)\s+box",
                re.IGNORECASE | re.DOTALL),
     "give the message back in QString &error; the window's handler shows it"),
]

TOKENS = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.DOTALL)


def split_comments(text):
    """The text twice, of the same length and lines: code with comments blanked, and the
    comments with code blanked. String literals are blanked in both."""
    code = []
    comments = []
    last = 0
    blank = lambda s: re.sub(r"[^\n]", " ", s)
    for token in TOKENS.finditer(text):
        between = text[last:token.start()]
        code.append(between)
        comments.append(blank(between))
        piece = token.group(0)
        if piece.startswith("//") or piece.startswith("/*"):
            code.append(blank(piece))
            comments.append(piece)
        else:
            code.append(blank(piece))
            comments.append(blank(piece))
        last = token.end()
    code.append(text[last:])
    comments.append(blank(text[last:]))
    return "".join(code), "".join(comments)


def library_headers(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders
                               if not d.startswith(".") and not d.startswith("build")
                               and d not in SKIPPED)
        for name in sorted(files):
            if name.endswith((".h", ".hpp")):
                full = os.path.join(folder, name)
                yield os.path.relpath(full, root).replace(os.sep, "/"), full


def without_qt(path):
    return any(path == f or path.startswith(f + "/") for f in WITHOUT_QT)


def breaches(path, text):
    code, comments = split_comments(text)
    found = []
    for shape, pattern, advice in CODE_SHAPES:
        if shape == "std-string-message" and without_qt(path):
            continue
        for match in pattern.finditer(code):
            found.append((code.count("\n", 0, match.start()) + 1, shape, advice))
    for shape, pattern, advice in COMMENT_SHAPES:
        for match in pattern.finditer(comments):
            found.append((comments.count("\n", 0, match.start()) + 1, shape, advice))
    return sorted(found)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(
        os.path.dirname(os.path.abspath(__file__)))
    bad = []
    allowed = set()
    count = 0
    for path, full in library_headers(root):
        count += 1
        with open(full, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for line, shape, advice in breaches(path, text):
            if (path, shape) in EXCEPTIONS:
                allowed.add((path, shape))
                continue
            bad.append(f"{path}:{line}: {shape}: {advice}")
    if count == 0:
        # A tree with no library header in it is not one that passes: nothing was read.
        print(f"No library header found under {root}: nothing to check.")
        return 1
    if bad:
        print("A library reports a failure in a shape it gave up:")
        for entry in bad:
            print("  " + entry)
        return 1
    print(f"Every failure is reported in one of the two shapes ({count} library headers).")
    for key in sorted(allowed):
        print(f"  allowed: {key[0]}: {key[1]}: {EXCEPTIONS[key]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
