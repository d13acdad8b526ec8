#!/usr/bin/env python3
"""Polls per second of the Python package on the simulated card, beside the C library's own.

One poll is what a control loop does: read() of every input and both DACs written, 68 port
operations on a 16-input card; then read() alone. The card's bus takes about 68 us for one poll,
so a loop that keeps pace with it makes 14,700 polls a second. Not a test: the figures depend on
the machine.

    python3 python/bench/pollbench.py [build folder] [--polls N]          (default: build)
"""

import argparse
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BUS_POLLS = 14700


def python_figures(polls):
    import vx8212

    vx8212.use_simulated_card()
    with vx8212.Card(0x300) as card:
        read, set_dac = card.read, card.set_dac
        for _ in range(1000):
            read()
        start = time.perf_counter()
        for _ in range(polls):
            read()
            set_dac(0, 1.0)
            set_dac(1, 2.0)
        poll_seconds = time.perf_counter() - start
        start = time.perf_counter()
        for _ in range(polls):
            read()
        read_seconds = time.perf_counter() - start
    return polls / poll_seconds, polls / read_seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build", help="the CMake build folder")
    parser.add_argument("--polls", type=int, default=200000, help="polls of each loop")
    args = parser.parse_args()
    if args.polls < 1:
        parser.error("--polls takes a whole number from 1")

    library = os.path.join(args.build, "adsample", "card", "libvx8212.so.1")
    program = os.path.join(args.build, "python", "vx8212_pollbench")
    for path in (library, program):
        if not os.path.exists(path):
            sys.exit(f"pollbench: {path} is missing: build the folder {args.build} first")
    os.environ["VX8212_LIBRARY"] = os.path.abspath(library)
    os.environ.pop("DALVEX32_TRACE", None)
    sys.path.insert(0, os.path.dirname(HERE))

    polls, reads = python_figures(args.polls)
    print(f"Python  read() + 2 set_dac: {polls:10.0f} polls/s   "
          f"read() alone: {reads:10.0f} polls/s")
    sys.stdout.flush()
    # The C program inherits DALVEX32_MODE=sim from use_simulated_card.
    finished = subprocess.run([program, str(args.polls)])
    verdict = "keeps" if polls >= BUS_POLLS else "does not keep"
    print(f"Python {verdict} pace with the card's bus ({BUS_POLLS} polls/s).")
    return finished.returncode or (0 if polls >= BUS_POLLS else 1)


if __name__ == "__main__":
    try:
        sys.exit(main())
    except BrokenPipeError:
        # A reader that left early (| head) has what it wanted; say nothing more to it.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        sys.exit(1)
