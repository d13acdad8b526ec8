#!/usr/bin/env python3
"""Reads every input of a VX-8212 in volts, sets DAC 0 and checks that input 2 sees it.

    python3 read_card.py [base address in hex, default 300]

For the loopback check, wire DAC 0 to input 2. The simulated card has that wire:

    DALVEX32_MODE=sim python3 read_card.py
"""

import os
import sys

import vx8212


def main() -> int:
    try:
        base = int(sys.argv[1], 16) if len(sys.argv) > 1 else 0x300
    except ValueError:
        print(f"read_card: '{sys.argv[1]}' is not a hexadecimal base address", file=sys.stderr)
        return 2
    try:
        with vx8212.Card(base) as card:
            low, high = card.input_range
            print(f"card at {card.base:X}: configuration {card.configuration:02X}, "
                  f"{card.channels} inputs, {low:g} to {high:g} V")
            if not card.answers:
                print(f"read_card: no card seems to answer at {base:X}", file=sys.stderr)
                return 1
            for number, volts in enumerate(card.read().volts):
                print(f"input {number:2}: {volts:8.4f} V")

            written = card.set_dac(0, 2.4)
            print(f"DAC 0 set to {written} V")
            seen = card.read().volts[2]
            if abs(seen - written) > 0.02:
                print(f"loopback: input 2 reads {seen:.4f} V: is DAC 0 wired to input 2?")
                return 1
            print(f"loopback: input 2 reads {seen:.4f} V: ok")
            sys.stdout.flush()  # a full disk shows here, while the outputs are still ours
        # Leaving the block set both DACs to 0 V.
    except vx8212.Error as error:
        print(f"read_card: {error}", file=sys.stderr)
        return 1
    except BrokenPipeError:
        # The reader of the output left (| head); leaving the block set the DACs to 0 V.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 1
    except OSError as error:
        # A report that did not reach its file (a full disk) is no result.
        print(f"read_card: writing the output failed: {error.strerror}", file=sys.stderr)
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 4
    return 0


if __name__ == "__main__":
    sys.exit(main())
