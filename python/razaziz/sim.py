"""The simulated RB24 driver's control API (librb24sim.so, Linux only).

librazaziz.so reaches its device through librb24sim.so. load() loads the
simulator once per process, before the library: the library's dependency
on librb24sim.so then resolves to this copy (the dynamic loader reuses a
loaded library of that name), whose symbols are global (RTLD_GLOBAL), so
the library's device calls and this module's control calls reach one
simulated device. It stays loaded for the life of the process: the device
lives in it, and attach() replaces it.
"""

import ctypes
import dataclasses
import enum
import os
from ctypes import POINTER, Structure, c_char_p, c_int, c_int32, c_size_t, c_uint8, c_uint32
from ctypes import c_void_p

from . import _loader
from ._values import BytesLike, Path, bounded
from .errors import RazazizError

SIMULATOR_VARIABLE = "RB24SIM_LIBRARY"
SIMULATOR_FILE = "librb24sim.so"


class Request(enum.IntEnum):
    """The kinds of driver request, as traced and as inject() counts them."""

    UNKNOWN_IOCTL = 0  # traced for an IOCTL whose code the driver does not know
    OPEN = 1
    GET_SIZE = 2
    SET_OFFSET = 3
    GET_INVENTORY = 4
    READ = 5
    WRITE = 6
    CLOSE = 7


class Fault(enum.IntEnum):
    """What an injected fault does to the request it fires on."""

    FAIL = 1  # the call reports failure; nothing moves
    STATUS = 2  # SET_OFFSET succeeds with status output `value` (nonzero)
    SHORT = 3  # READ/WRITE succeed but move only `value` bytes
    SIZE = 4  # GET_SIZE succeeds and reports `value` as the size
    TORN = 5  # WRITE stores the first `value` bytes, then reports failure


class rb24sim_event(Structure):
    _fields_ = [
        ("request", c_uint32),
        ("offset", c_uint32),
        ("length", c_uint32),
        ("count", c_uint32),
        ("ok", c_int32),
    ]


@dataclasses.dataclass(frozen=True)
class Event:
    """One traced driver call. offset: SET_OFFSET's offset or where a
    READ/WRITE started; length and count: bytes asked and moved."""

    request: Request
    offset: int
    length: int
    count: int
    ok: bool


_NOTHING = (None, [])
_TRANSFER = (None, [c_uint32, c_void_p, c_uint32])

# name: (result type, argument types), in the order of rb24sim.h.
PROTOTYPES = {
    "rb24sim_attach": (c_int, [c_uint32]),
    "rb24sim_attach_image": (c_int, [c_char_p]),
    "rb24sim_attach_image_readonly": (c_int, [c_char_p]),
    "rb24sim_detach": _NOTHING,
    "rb24sim_peek": _TRANSFER,
    "rb24sim_poke": _TRANSFER,
    "rb24sim_set_inventory": (None, [c_void_p, c_uint32]),
    "rb24sim_inject": (None, [c_uint32, c_uint32, c_uint32, c_uint32]),
    "rb24sim_stick": (None, [c_uint32, c_uint8]),
    "rb24sim_clear_faults": _NOTHING,
    "rb24sim_trace": (c_size_t, [POINTER(rb24sim_event), c_size_t]),
    "rb24sim_clear_trace": _NOTHING,
    "rb24sim_cut_power_after": (None, [c_uint32]),
    "rb24sim_restore_power": _NOTHING,
    "rb24sim_has_power": (c_int, []),
    "rb24sim_open_handles": (c_uint32, []),
    "rb24sim_set_exclusive": (None, [c_int]),
}


class Simulator:
    """Shapes the simulated device and watches what reached it. ``raw``
    holds the declared C functions of rb24sim.h."""

    def __init__(self, dll: ctypes.CDLL, path: str) -> None:
        self.raw = dll
        self.path = path

    def attach(self, size: int) -> None:
        """A zeroed memory device of size bytes, with power, no faults, no
        stuck bytes and an empty trace."""
        result = self.raw.rb24sim_attach(bounded("size", size))
        if result != 0:
            raise RazazizError("rb24sim_attach", (size,), result, "no device of that size")

    def attach_image(self, path: Path) -> None:
        """A device backed by an existing file; every write reaches it."""
        path = os.fsdecode(path)
        result = self.raw.rb24sim_attach_image(os.fsencode(path))
        if result != 0:
            raise RazazizError("rb24sim_attach_image", (path,), result, "the image cannot be used")

    def detach(self) -> None:
        """No device: every open fails."""
        self.raw.rb24sim_detach()

    def peek(self, offset: int, length: int) -> bytes:
        """Device bytes, untraced; bytes beyond the device read as zero."""
        buffer = ctypes.create_string_buffer(bounded("length", length))
        self.raw.rb24sim_peek(bounded("offset", offset), buffer, length)
        return buffer.raw

    def poke(self, offset: int, data: BytesLike) -> None:
        """Stores device bytes, untraced; bytes beyond the device are dropped."""
        data = bytes(data)
        self.raw.rb24sim_poke(bounded("offset", offset), data, bounded("length", len(data)))

    def set_inventory(self, reply: BytesLike) -> None:
        """The first bytes of the 192-byte inventory reply; the rest reads as
        zero. It outlives attach()."""
        reply = bytes(reply)
        self.raw.rb24sim_set_inventory(reply, bounded("length", len(reply)))

    def inject(self, request: Request, nth: int, fault: Fault, value: int = 0) -> None:
        """The nth next request of that kind (1 = the next) gets the fault, once."""
        self.raw.rb24sim_inject(request, bounded("nth", nth), fault, bounded("value", value))

    def stick(self, offset: int, value: int) -> None:
        """That device byte ignores writes and always reads as value."""
        self.raw.rb24sim_stick(bounded("offset", offset), bounded("value", value, 8))

    def clear_faults(self) -> None:
        """Drops pending faults and stuck bytes."""
        self.raw.rb24sim_clear_faults()

    def trace(self) -> list[Event]:
        """The Events kept since the last clear, oldest first."""
        count = self.raw.rb24sim_trace(None, 0)
        events = (rb24sim_event * count)()
        count = min(count, self.raw.rb24sim_trace(events, count))
        return [
            Event(Request(e.request), e.offset, e.length, e.count, e.ok == 1)
            for e in events[:count]
        ]

    def clear_trace(self) -> None:
        """Drops the events kept so far."""
        self.raw.rb24sim_clear_trace()

    def cut_power_after(self, count: int) -> None:
        """The device takes only count more bytes of writes; the write that
        passes the limit stores its bytes up to it and fails, and from then
        on every request fails."""
        self.raw.rb24sim_cut_power_after(bounded("count", count))

    def restore_power(self) -> None:
        """Power returns; the device keeps its bytes, and handles, faults,
        stuck bytes and the trace start afresh."""
        self.raw.rb24sim_restore_power()

    def has_power(self) -> bool:
        """Whether the device has power: False after a cut until it returns."""
        return self.raw.rb24sim_has_power() == 1

    def open_handles(self) -> int:
        """Handles open on the device now attached; dead ones do not count."""
        return self.raw.rb24sim_open_handles()

    def set_exclusive(self, on: bool) -> None:
        """While on, an open fails while another handle is open. It outlives
        attach()."""
        self.raw.rb24sim_set_exclusive(1 if on else 0)


_loaded: Simulator | None = None


def load(path: Path | None = None) -> Simulator:
    """The process's Simulator: path, else $RB24SIM_LIBRARY, else the
    package's own copy (a wheel carries one), else librb24sim.so from the
    system's search order. Loaded at the first call;
    later calls return it, and refuse a path that names another file."""
    global _loaded
    if _loader.WINDOWS:
        raise OSError("the simulated driver exists in the Linux build only")
    if _loaded is None:
        located = _loader.locate(path, SIMULATOR_VARIABLE, SIMULATOR_FILE)
        dll = _loader.load(located, SIMULATOR_VARIABLE, shared_symbols=True)
        _loader.declare(dll, PROTOTYPES)
        _loaded = Simulator(dll, located)
    elif path is not None and not _same_file(path, _loaded.path):
        raise RuntimeError(f"the simulator is already loaded from {_loaded.path}, not {path}")
    return _loaded


def _same_file(path: Path, loaded: str) -> bool:
    try:
        return os.path.samefile(path, loaded)
    except OSError:  # a bare name, resolved by the system's search order
        return os.fspath(path) == loaded
