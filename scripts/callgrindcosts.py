"""The inclusive cost of each function in a callgrind_annotate --inclusive=yes listing, named
without its source file and object, for the benchmarks that compare two runs function by
function (scripts/startup-bench.sh, scripts/reader-bench.sh)."""

import re

ROW = re.compile(r"^\s*([\d,]+) \([ \d.]+%\)\s+(.*)$")
SOURCE_FILE = re.compile(r"^(\?\?\?|\S*\.(c|cc|cpp|cxx|h|hpp|S|inl)|\S*/[^:/]*):")


def costs(listing):
    """function name: its largest inclusive cost in the listing file."""
    found = {}
    with open(listing, encoding="utf-8", errors="replace") as text:
        for row in text:
            match = ROW.match(row)
            if not match or "PROGRAM TOTALS" in match.group(2):
                continue
            function = SOURCE_FILE.sub("", match.group(2), count=1)
            function = re.sub(r" \[[^]]*\]$", "", function)
            cost = int(match.group(1).replace(",", ""))
            found[function] = max(found.get(function, 0), cost)  # inlined parts name it again
    return found
