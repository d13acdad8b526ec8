"""The card object over the C library's calls."""

import ctypes
import operator
from datetime import datetime, timezone
from types import TracebackType
from typing import List, NamedTuple, Optional, Tuple, Type

from . import _library, _ports
from ._errors import Error, PortAccessError, RangeError
from ._library import MAX_CHANNELS, ports_lock

_LAST_PORT = 0xFFFF
_LAST_REGISTER = 11
_DACS = (0, 1)


class Reading(NamedTuple):
    """One poll of the card's inputs.

    ``time`` is when the poll began, in local time with its UTC offset (an aware datetime);
    ``raw`` holds each input's result word, 0 to 65535, and ``volts`` its volts, input 0 first,
    16 entries on a card set to 16 single-ended inputs and 8 on one set to 8 differential ones.
    """

    time: datetime
    raw: Tuple[int, ...]
    volts: Tuple[float, ...]


Reading.time.__doc__ = "When the poll began: local time with its UTC offset."
Reading.raw.__doc__ = "Each input's result word, 0 to 65535, input 0 first."
Reading.volts.__doc__ = "Each input's volts, input 0 first."


class Figures(NamedTuple):
    """What repeated polls of one input showed (see ``Card.measure``).

    ``lowest`` or ``highest`` at 0 or 65535 is the end of the converter's range: an open,
    overdriven or dead input.
    """

    mean_volts: float
    mean_raw: float
    sd_counts: float
    lowest: int
    highest: int


Figures.mean_volts.__doc__ = "The mean of the readings in volts."
Figures.mean_raw.__doc__ = "The mean of the result words."
Figures.sd_counts.__doc__ = "The standard deviation of the words, in counts of the converter."
Figures.lowest.__doc__ = "The lowest result word."
Figures.highest.__doc__ = "The highest result word."


def _error(code: int, message: str) -> Error:
    if code == _library.E_PORT_ACCESS:
        return PortAccessError(message, code)
    if code in (_library.E_RANGE, _library.E_ADDRESS, _library.E_ARGUMENT):
        return RangeError(message, code)
    return Error(message, code)


def _base_address(base: int) -> int:
    base = operator.index(base)
    if 0 <= base <= _LAST_PORT - _LAST_REGISTER:
        return base
    last = _LAST_PORT - _LAST_REGISTER
    if base < 0:
        text = f"Base address -{-base:X} is negative"
    elif base > _LAST_PORT:
        text = f"Base address {base:X} lies past the last I/O port {_LAST_PORT:X}"
    else:
        text = (
            f"Base address {base:X} puts the card's registers up to port "
            f"{base + _LAST_REGISTER:X}, past the last I/O port {_LAST_PORT:X}"
        )
    raise RangeError(f"{text}: use a base address from 0 to {last:X}.", _library.E_ADDRESS)


def _dac_number(dac: int) -> int:
    try:
        if isinstance(dac, bool):
            raise TypeError
        dac = operator.index(dac)
    except TypeError:
        raise TypeError(f"a DAC is 0 or 1, not {type(dac).__name__}") from None
    if dac not in _DACS:
        raise RangeError(
            f"DAC {dac} does not exist: the card has DAC 0 and DAC 1.", _library.E_ARGUMENT
        )
    return dac


def _first_call(name: str, base: int, result: ctypes._SimpleCData) -> ctypes.CDLL:
    """Calls the library's name(base, &result), a call that needs no card object, under the
    ports lock; raises its error, given by vx8212_error(NULL). Returns the library."""
    base = _base_address(base)
    library = _library.library()
    with ports_lock:
        _ports.note_ports_used()
        code = getattr(library, name)(base, ctypes.byref(result))
        if code < 0:
            raise _error(code, _library.message(None))
    return library


def _now() -> datetime:
    return datetime.now(timezone.utc).astimezone()


class Card:
    """The VX-8212 card at one base I/O address.

    ``Card(base)`` does Begin: it reads the configuration register, copies the calibration for
    that configuration from the card's EEPROM into its calibration device and sets the channel
    range. It raises ``PortAccessError`` when the ports are refused and ``RangeError`` for a
    base address whose registers would lie past port FFFF. A base where no card answers is not
    refused: ``answers`` is then False.

    Use it in a ``with`` block: on leaving the block, by its end, an exception or Ctrl+C, both
    DACs are set to 0 V and the card is closed. ``close()`` does the same outside a block.

        with vx8212.Card(0x300) as card:
            reading = card.read()
            card.set_dac(0, 2.4)

    Calls on cards are serialised by the package, so a card may be used from more than one
    thread; each thread gets its own access to the machine's ports when it first uses them.
    """

    def __init__(self, base: int) -> None:
        self._handle: Optional[int] = None
        opened = ctypes.c_void_p()
        library = _first_call("vx8212_open", base, opened)
        handle: int = opened.value  # type: ignore[assignment]
        self._handle = handle
        self._library = library
        self._base = library.vx8212_base(handle)
        self._configuration = library.vx8212_configuration(handle)
        self._channels = library.vx8212_channels(handle)
        self._answers = bool(library.vx8212_answers(handle))
        low, high = ctypes.c_double(), ctypes.c_double()
        library.vx8212_input_range(handle, ctypes.byref(low), ctypes.byref(high))
        self._input_range = (low.value, high.value)
        self._full_scale = tuple(library.vx8212_dac_full_scale(handle, dac) for dac in _DACS)
        self._top = tuple(library.vx8212_dac_top(handle, dac) for dac in _DACS)
        # Kept for the polls, so that a read allocates no ctypes objects of its own.
        self._raw = (ctypes.c_ushort * MAX_CHANNELS)()
        self._volts = (ctypes.c_double * MAX_CHANNELS)()
        self._written = ctypes.c_double()
        self._written_ref = ctypes.byref(self._written)
        self._read = library.vx8212_read
        self._set_dac = library.vx8212_set_dac

    # The configuration Begin read; it stays until the card is opened again.

    @property
    def base(self) -> int:
        """The base I/O address the card was opened at."""
        return self._base

    @property
    def configuration(self) -> int:
        """The configuration register as Begin read it, as 0x07.

        Bit 0: 16 single-ended inputs (else 8 differential); bit 1: bipolar inputs; bit 2: a
        10 V input span (else 20 V); bits 3 and 4: DAC 1 and DAC 0 at 0 to 5 V (else 10 V).
        """
        return self._configuration

    @property
    def channels(self) -> int:
        """The inputs a poll reads: 16 (single-ended) or 8 (differential)."""
        return self._channels

    @property
    def answers(self) -> bool:
        """False when no card seems to answer at the address.

        The configuration register then reads 1 in bits 5 to 7, which a card never sets (an
        empty bus reads FF). Nothing is refused for it: the reads give what the bus gives.
        """
        return self._answers

    @property
    def input_range(self) -> Tuple[float, float]:
        """The inputs' range in volts, as (-5.0, 5.0): -5 to 5, -10 to 10, 0 to 10 or 0 to 20."""
        return self._input_range

    @property
    def closed(self) -> bool:
        """True once the card was closed: it can no longer read or write."""
        return self._handle is None

    def dac_full_scale(self, dac: int) -> float:
        """The full scale of DAC 0's or DAC 1's range: 10.0 or 5.0 volts."""
        return self._full_scale[_dac_number(dac)]

    def dac_top(self, dac: int) -> float:
        """The volts of the DAC's highest code, 4095/4096 of its full scale: 9.99755859375 V
        on the 0 to 10 V range."""
        return self._top[_dac_number(dac)]

    def _open_handle(self) -> int:
        handle = self._handle
        if handle is None:
            raise Error(f"The card at {self._base:X} is closed.")
        return handle

    def read(self) -> Reading:
        """One poll: a conversion of every input, the results in volts.

        Returns a ``Reading`` with the time the poll began, the result words and the volts.
        Raises ``PortAccessError`` when the ports are refused.
        """
        handle = self._handle
        if handle is None:
            self._open_handle()
        with ports_lock:
            time = _now()
            count = self._read(handle, self._raw, self._volts)
            if count < 0:
                raise _error(count, _library.message(handle))
        return Reading(time, tuple(self._raw[:count]), tuple(self._volts[:count]))

    def set_dac(self, dac: int, volts: float) -> float:
        """Sets DAC 0 or DAC 1 to the 12-bit code nearest to ``volts``.

        Returns the volts that code stands for: ``set_dac(0, 2.4)`` writes 2.39990234375 V on
        the 0 to 10 V range. Volts below 0, not a number, or nearer to the code past the
        highest (see ``dac_top``) raise ``RangeError``, a ``ValueError``, and so does a DAC
        other than 0 or 1: nothing is written then.
        """
        handle = self._handle
        if handle is None:
            self._open_handle()
        if dac.__class__ is not int or dac not in _DACS:
            dac = _dac_number(dac)
        if volts.__class__ is not float:
            if isinstance(volts, (str, bytes, bytearray)):
                raise TypeError(f"volts are a number, not {type(volts).__name__}")
            volts = float(volts)
        with ports_lock:
            code = self._set_dac(handle, dac, volts, self._written_ref)
            if code < 0:
                raise _error(code, _library.message(handle))
        return self._written.value

    def dac_written(self, dac: int) -> Optional[float]:
        """The volts of the code last written to the DAC through this card object, or None
        when nothing was written to it since the card was opened."""
        dac = _dac_number(dac)
        handle = self._open_handle()
        volts = ctypes.c_double()
        with ports_lock:
            written = self._library.vx8212_dac_written(handle, dac, ctypes.byref(volts))
        return volts.value if written else None

    def measure(self, polls: int) -> List[Figures]:
        """Polls every input ``polls`` times (at least 2) and returns each input's figures:
        the mean in volts and in result words, the standard deviation in counts, the lowest
        and the highest word. Input 0's figures come first."""
        polls = operator.index(polls)
        handle = self._open_handle()
        if not 2 <= polls <= 0x7FFFFFFF:
            raise RangeError(
                f"A measurement needs from 2 to {0x7FFFFFFF} polls, not {polls}.",
                _library.E_ARGUMENT,
            )
        figures = (_library.Figures * MAX_CHANNELS)()
        with ports_lock:
            count = self._library.vx8212_measure(handle, polls, figures)
            if count < 0:
                raise _error(count, _library.message(handle))
        return [
            Figures(f.mean_volts, f.mean_raw, f.sd_counts, f.lowest, f.highest)
            for f in figures[:count]
        ]

    def close(self, *, zero_outputs: bool = True) -> None:
        """Sets both DACs to 0 V, then closes the card; a closed card stays closed.

        With ``zero_outputs=False`` the outputs keep the volts they have, as the C library's
        vx8212_close leaves them. A Ctrl+C that comes while the DACs are being set to 0 V is
        raised once both were written and the card was closed. Raises ``PortAccessError`` when
        the ports refuse the writes; the card is closed all the same.
        """
        handle = self._handle
        if handle is None:
            return
        failure: Optional[BaseException] = None
        interrupt: Optional[BaseException] = None
        try:
            for dac in _DACS if zero_outputs else ():
                while True:
                    try:
                        with ports_lock:
                            code = self._set_dac(handle, dac, 0.0, None)
                            if code < 0 and failure is None:
                                failure = _error(code, _library.message(handle))
                        break
                    except KeyboardInterrupt as caught:
                        interrupt = caught
        finally:
            self._handle = None
            self._library.vx8212_close(handle)
        if interrupt is not None:
            raise interrupt
        if failure is not None:
            raise failure

    def __enter__(self) -> "Card":
        self._open_handle()
        return self

    def __exit__(
        self,
        kind: Optional[Type[BaseException]],
        value: Optional[BaseException],
        traceback: Optional[TracebackType],
    ) -> None:
        if value is None:
            self.close()
            return
        # The exception that ends the block goes on; a failure to set the outputs is told
        # with it, not in its place.
        try:
            self.close()
        except Error as failure:
            if hasattr(value, "add_note"):
                value.add_note(f"Setting the DACs to 0 V on leaving the block failed: {failure}")

    def __del__(self) -> None:
        # A card never closed frees its object but writes nothing: the outputs stay.
        handle = getattr(self, "_handle", None)
        if handle is not None:
            self._handle = None
            self._library.vx8212_close(handle)

    def __repr__(self) -> str:
        state = "closed" if self._handle is None else f"{self._channels} inputs"
        if not hasattr(self, "_base"):
            return "<vx8212.Card, not opened>"
        return (
            f"<vx8212.Card at {self._base:X}, configuration 0x{self._configuration:02X}, "
            f"{state}>"
        )


def probe(base: int) -> int:
    """Reads only the configuration register at ``base + 8``, without Begin, and returns it.

    Nothing is written to the card: for a check of what its jumpers report. Raises
    ``PortAccessError`` when the ports are refused and ``RangeError`` for a base past FFF4.
    """
    configuration = ctypes.c_uint()
    _first_call("vx8212_probe", base, configuration)
    return configuration.value
