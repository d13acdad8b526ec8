"""The VX-8212 PC/104 analog I/O card from Python.

    import vx8212

    with vx8212.Card(0x300) as card:      # Begin at base address 300
        print(card.configuration)         # 7: 16 bipolar inputs, 10 V span
        reading = card.read()             # one poll of every input
        print(reading.time, reading.volts)
        card.set_dac(0, 2.4)              # returns 2.39990234375, the volts written
    # leaving the block, by its end, an exception or Ctrl+C, set both DACs to 0 V

``Card(base)`` is one card at one base I/O address; ``read()`` returns a ``Reading`` with
``time`` (an aware local datetime), ``raw`` (the result words) and ``volts``, 16 or 8 of each.
``probe(base)`` reads only the configuration register.

Without a card, ``use_simulated_card()`` (before the first card is opened) leads the process
to the simulated card, optionally described by a card file of your own; a test suite calls it
first.

Errors are ``Error`` and its subclasses: ``PortAccessError`` when the ports are refused, with
the reason, and ``RangeError`` (also a ``ValueError``) for a value the card cannot take, which
writes nothing.

The package calls the card library libvx8212.so.1 (Debian package libvx8212-1) through
ctypes; the environment variable VX8212_LIBRARY may name another file of that library.
"""

from ._card import Card, Figures, Reading, probe
from ._errors import Error, PortAccessError, RangeError
from ._ports import simulated, use_simulated_card

__version__ = "1.0.0"

# Shown as vx8212.Card, vx8212.PortAccessError in help() and in tracebacks.
for _name in ("Card", "Error", "Figures", "PortAccessError", "RangeError", "Reading", "probe",
              "simulated", "use_simulated_card"):
    globals()[_name].__module__ = __name__
del _name

__all__ = [
    "Card",
    "Error",
    "Figures",
    "PortAccessError",
    "RangeError",
    "Reading",
    "probe",
    "simulated",
    "use_simulated_card",
]
