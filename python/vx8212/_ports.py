"""The port library's choice of ports: the machine's or the simulated card's."""

from __future__ import annotations

import os
from typing import Optional, Union

from . import _library
from ._errors import Error
from ._library import ports_lock

PathLike = Union[str, "os.PathLike[str]"]

_MODE = "DALVEX32_MODE"
_CARD_FILE = "DALVEX32_SIM_CONFIG"
_TRACE = "DALVEX32_TRACE"

# The port library reads its settings at the first port operation of the process and keeps
# them; once a card was opened here, a new setting would not be seen.
_ports_used = False


def note_ports_used() -> None:
    global _ports_used
    _ports_used = True


def use_simulated_card(
    card_file: Optional[PathLike] = None, *, trace: Optional[PathLike] = None
) -> None:
    """Leads this process's cards to the simulated VX-8212 instead of the machine's ports.

    Call it before the first card is opened, as the first thing a test suite does. The
    simulated card answers at 0x300 with configuration 0x07 (16 bipolar inputs, 10 V span),
    with DAC 0 wired back to input 2 and DAC 1 to input 3. ``card_file`` names a text file
    that describes another card (its base, configuration, EEPROM words and inputs, as the
    README shows); None is the built-in card. ``trace`` names a file to which every port
    operation is appended as a line (``out 309 81``, ``inb 308 07``, ``inw 300 8000``); None
    leaves the trace as the environment sets it.

    It sets the port library's environment variables DALVEX32_MODE, DALVEX32_SIM_CONFIG and
    DALVEX32_TRACE for this process, which its child processes inherit. A card file with a
    mistake is reported by the first ``Card`` as a ``PortAccessError`` with its line.

    Raises ``Error`` once a card was opened or probed in this process: the port library has
    chosen its ports by then, and keeps them.
    """
    with ports_lock:
        if _ports_used:
            raise Error(
                "The simulated card must be chosen before the first card is opened: the port "
                "library has chosen its ports for this process already."
            )
        os.environ[_MODE] = "sim"
        if card_file is None:
            os.environ.pop(_CARD_FILE, None)
        else:
            os.environ[_CARD_FILE] = os.path.abspath(os.fsdecode(card_file))
        if trace is not None:
            os.environ[_TRACE] = os.path.abspath(os.fsdecode(trace))


def simulated() -> bool:
    """True when the cards of this process are on the simulated card, not the machine's ports.

    The port library chooses its ports when this is first asked, as at the first card opened.
    """
    library = _library.library()
    with ports_lock:
        note_ports_used()
        return bool(library.vx8212_simulated())
