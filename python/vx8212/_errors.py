"""The package's exceptions."""

from __future__ import annotations


class Error(Exception):
    """The base of every exception of the package: a call on the card that failed.

    ``str(error)`` says why in a sentence; ``error.code`` is the card library's negative error
    code (0 where the package itself refused, as for a missing library).
    """

    def __init__(self, message: str, code: int = 0) -> None:
        super().__init__(message)
        self.code = code


class PortAccessError(Error):
    """The port library refused access to the card's ports.

    The message is the one the programs give: the refused call, the ports and the reason (no
    CAP_SYS_RAWIO capability, a locked-down kernel, no user-space port I/O), or the port
    library's own setting that is wrong, such as a simulated card file with a mistake.
    Nothing reached the card.
    """


class RangeError(Error, ValueError):
    """A value the card cannot take, refused before anything was written to it.

    Volts outside a DAC's range (below 0, not a number, or past its highest code), a DAC other
    than 0 or 1, a base address whose registers would lie past the last I/O port FFFF, or too
    few polls for a measurement. It is also a ``ValueError``.
    """
