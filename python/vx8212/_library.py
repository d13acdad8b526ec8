"""Loading of the card library libvx8212.so.1 and the C calls' signatures."""

from __future__ import annotations

import ctypes
import os
import threading
from typing import Optional

from ._errors import Error

SONAME = "libvx8212.so.1"
# Names a library file to load in place of the installed one (a build tree's, for its tests).
LIBRARY_VARIABLE = "VX8212_LIBRARY"

MAX_CHANNELS = 16

# Error codes of the C calls.
E_PORT_ACCESS = -1
E_ADDRESS = -2
E_RANGE = -3
E_ARGUMENT = -4
E_MEMORY = -5

# Every call that reaches the ports holds this lock: the port library is one per process and
# ctypes lets other threads run while a call is in the library.
ports_lock = threading.Lock()


class Figures(ctypes.Structure):
    _fields_ = [
        ("mean_volts", ctypes.c_double),
        ("mean_raw", ctypes.c_double),
        ("sd_counts", ctypes.c_double),
        ("lowest", ctypes.c_ushort),
        ("highest", ctypes.c_ushort),
    ]


_c_handle = ctypes.c_void_p
_c_double_p = ctypes.POINTER(ctypes.c_double)

# name: (result type, argument types)
_SIGNATURES = {
    "vx8212_open": (ctypes.c_int, [ctypes.c_uint, ctypes.POINTER(ctypes.c_void_p)]),
    "vx8212_close": (None, [_c_handle]),
    "vx8212_error": (ctypes.c_char_p, [_c_handle]),
    "vx8212_base": (ctypes.c_uint, [_c_handle]),
    "vx8212_configuration": (ctypes.c_uint, [_c_handle]),
    "vx8212_channels": (ctypes.c_int, [_c_handle]),
    "vx8212_answers": (ctypes.c_int, [_c_handle]),
    "vx8212_input_range": (None, [_c_handle, _c_double_p, _c_double_p]),
    "vx8212_volts": (ctypes.c_double, [_c_handle, ctypes.c_uint]),
    "vx8212_dac_full_scale": (ctypes.c_double, [_c_handle, ctypes.c_int]),
    "vx8212_dac_top": (ctypes.c_double, [_c_handle, ctypes.c_int]),
    "vx8212_read": (
        ctypes.c_int,
        [_c_handle, ctypes.POINTER(ctypes.c_ushort), _c_double_p],
    ),
    "vx8212_set_dac": (ctypes.c_int, [_c_handle, ctypes.c_int, ctypes.c_double, _c_double_p]),
    "vx8212_dac_written": (ctypes.c_int, [_c_handle, ctypes.c_int, _c_double_p]),
    "vx8212_measure": (ctypes.c_int, [_c_handle, ctypes.c_int, ctypes.POINTER(Figures)]),
    "vx8212_probe": (ctypes.c_int, [ctypes.c_uint, ctypes.POINTER(ctypes.c_uint)]),
    "vx8212_simulated": (ctypes.c_int, []),
}

_library: Optional[ctypes.CDLL] = None
_load_lock = threading.Lock()


def _load(name: str, named: bool) -> ctypes.CDLL:
    try:
        library = ctypes.CDLL(name)
    except OSError as error:
        if named:
            raise Error(
                f"The card library {name} (named by {LIBRARY_VARIABLE}) cannot be loaded: "
                f"{error}."
            ) from None
        raise Error(
            f"The card library {SONAME} cannot be loaded: {error}. Install the Debian package "
            f"libvx8212-1, or put the folder that holds {SONAME} on LD_LIBRARY_PATH."
        ) from None
    for symbol, (result, arguments) in _SIGNATURES.items():
        try:
            function = getattr(library, symbol)
        except AttributeError:
            raise Error(
                f"{name} is not the card library {SONAME}, or is an older one: "
                f"it has no {symbol}."
            ) from None
        function.restype = result
        function.argtypes = arguments
    return library


def library() -> ctypes.CDLL:
    """The card library, loaded at the first call: a named file, else by its soname."""
    global _library
    if _library is None:
        with _load_lock:
            if _library is None:
                named = os.environ.get(LIBRARY_VARIABLE)
                _library = _load(named or SONAME, bool(named))
    return _library


def message(handle: Optional[int]) -> str:
    """Why the last call on the card failed (None: why the last open or probe failed)."""
    text = library().vx8212_error(handle)
    return text.decode("utf-8", "replace") if text else ""
