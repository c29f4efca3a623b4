"""Python-style calls over one loaded copy of the library."""

import ctypes
from collections.abc import Callable

from . import _loader, _native, sim
from .errors import RazazizError
from .inventory import Inventory
from ._values import BytesLike, Path, bounded
from .mode import Mode


def _is(failure: int) -> Callable[[int], bool]:
    return lambda result: result == failure


def _is_not(success: int) -> Callable[[int], bool]:
    return lambda result: result != success


_BYTE_FAILED = _is(_native.FAILED_BYTE)
_VALUE_FAILED = _is(_native.FAILED_VALUE)
_NO_DEVICE = _is(_native.NO_DEVICE)
_REFUSED = "the range was refused or the transfer failed"
_CANNOT_OPEN = "the device cannot be opened"


class Sram:
    """The library, loaded afresh by load(): one state per process.

    Each method calls the C function its docstring names and raises
    RazazizError where that function's result can only mean failure.
    ``raw`` holds the 19 declared C functions themselves, for calls the
    wrappers do not offer (other argument values, the result as it is).
    close() releases the library and unloads it; after that nothing may be
    called, raw functions kept aside included.
    """

    def __init__(self, dll: ctypes.CDLL, path: str) -> None:
        self._dll = dll
        self.path = path

    @property
    def raw(self) -> ctypes.CDLL:
        """The declared C functions: sram.raw.vem_sram_readbyte(0)."""
        if self._dll is None:
            raise RuntimeError(f"{self.path} was closed")
        return self._dll

    def close(self) -> None:
        """Releases the library (frees its buffers, closes the link) and
        unloads it, so that the next load() starts from a new state.

        Raises RuntimeError when the library stays loaded: something else in
        this process holds it, and its state would outlive this object."""
        if self._dll is None:
            return
        self._dll.vem_sram_access(Mode.DIRECT | Mode.RELEASE)
        _loader.unload(self._dll)
        self._dll = None
        if _loader.is_resident(self.path):
            raise RuntimeError(
                f"{self.path} stays loaded after close: another holder in this process keeps "
                "it, so its state is not reset"
            )

    def __enter__(self) -> "Sram":
        return self

    def __exit__(self, *exc_info: object) -> None:
        self.close()

    def _call(
        self,
        name: str,
        *arguments: object,
        fails: Callable[[int], bool] | None = None,
        meaning: str = "",
    ) -> int:
        """Calls the C function; raises RazazizError when fails(result)."""
        result = getattr(self.raw, name)(*arguments)
        if fails is not None and fails(result):
            raise RazazizError(name, arguments, result, meaning)
        return result

    # ---- configuration and size

    def access(self, mode: int) -> None:
        """vem_sram_access: configures with a mode byte (Mode bits, or any
        value up to 0xFF). Raises when the device cannot be opened or sized,
        the in-memory copy cannot be loaded, or memory runs out."""
        mode = bounded("mode", int(mode), 8)
        self._call("vem_sram_access", mode, fails=_BYTE_FAILED, meaning="configuring failed")

    def size(self) -> int:
        """vem_sram_size: the usable size in bytes; 0 when the size request
        fails. Raises when the device cannot be opened."""
        return self._call("vem_sram_size", fails=_NO_DEVICE, meaning=_CANNOT_OPEN)

    # ---- block transfers: success returns the length, so a length of 0,
    # which the library refuses, reads b"" and writes nothing without error.

    def _read_block(self, name: str, offset: int, length: int) -> bytes:
        buffer = ctypes.create_string_buffer(bounded("length", length))
        offset = bounded("offset", offset)
        self._call(name, offset, buffer, length, fails=_is_not(length), meaning=_REFUSED)
        return buffer.raw

    def _write_block(self, name: str, offset: int, data: BytesLike) -> None:
        data = bytes(data)
        length = bounded("length", len(data))
        offset = bounded("offset", offset)
        self._call(name, offset, data, length, fails=_is_not(length), meaning=_REFUSED)

    def read(self, offset: int, length: int) -> bytes:
        """vem_sram_read: length bytes at a logical offset."""
        return self._read_block("vem_sram_read", offset, length)

    def write(self, offset: int, data: BytesLike) -> None:
        """vem_sram_write: data (any bytes-like object) at a logical offset."""
        self._write_block("vem_sram_write", offset, data)

    # ---- scalars. A refused range reads 0 and writes nothing, both without
    # an error the library could report. A failed byte read returns 0xFF and
    # a failed double-word read 0xFFFFFFFF, values a device can hold as data,
    # so these two return them as they are; use read() where a failure must
    # show. A word is at most 0xFFFF, so a failed word read raises.

    def read_byte(self, offset: int) -> int:
        """vem_sram_readbyte: the byte; 0xFF also on failure."""
        return self._call("vem_sram_readbyte", bounded("offset", offset))

    def read_word(self, offset: int) -> int:
        """vem_sram_readword: the 16-bit word. Raises on failure."""
        offset = bounded("offset", offset)
        meaning = "the read failed"
        return self._call("vem_sram_readword", offset, fails=_VALUE_FAILED, meaning=meaning)

    def read_dword(self, offset: int) -> int:
        """vem_sram_readdword: the 32-bit double-word, unsigned; 0xFFFFFFFF
        also on failure."""
        return self._call("vem_sram_readdword", bounded("offset", offset)) & 0xFFFFFFFF

    def _write_value(self, name: str, offset: int, value: int, bits: int) -> None:
        offset, value = bounded("offset", offset), bounded("value", value, bits)
        self._call(name, offset, value, fails=_BYTE_FAILED, meaning="the write failed")

    def write_byte(self, offset: int, value: int) -> None:
        """vem_sram_writebyte. Raises on failure."""
        self._write_value("vem_sram_writebyte", offset, value, 8)

    def write_word(self, offset: int, value: int) -> None:
        """vem_sram_writeword. Raises on failure."""
        self._write_value("vem_sram_writeword", offset, value, 16)

    def write_dword(self, offset: int, value: int) -> None:
        """vem_sram_writedword. Raises on failure."""
        self._write_value("vem_sram_writedword", offset, value, 32)

    # ---- SAS area and exception log

    def register_sas(self) -> None:
        """vem_sas_registration: sets the SAS area apart and empties its log
        (configures the plain layout first on a library that never sized a
        device). It has no failure value."""
        self._call("vem_sas_registration")

    def write_exception(self, code: int) -> None:
        """vem_sram_writeexception: appends a code to the exception log. It
        has no failure value: before a registration it writes nothing."""
        self._call("vem_sram_writeexception", bounded("code", code, 8))

    def read_sas(self, offset: int, length: int) -> bytes:
        """vem_sram_read_SAS: bytes at an area offset of the SAS area.
        Raises before a registration, past the area, or on failure."""
        return self._read_block("vem_sram_read_SAS", offset, length)

    def write_sas(self, offset: int, data: BytesLike) -> None:
        """vem_sram_write_SAS: data at an area offset of the SAS area."""
        self._write_block("vem_sram_write_SAS", offset, data)

    # ---- reserved block

    def register_res(self) -> None:
        """vem_res_mem_registration: registers the top of the store. It has no
        failure value."""
        self._call("vem_res_mem_registration")

    def read_res(self, offset: int, length: int) -> bytes:
        """vem_sram_read_res: bytes at a block offset of the reserved block."""
        return self._read_block("vem_sram_read_res", offset, length)

    def write_res(self, offset: int, data: BytesLike) -> None:
        """vem_sram_write_res: data at a block offset of the reserved block."""
        self._write_block("vem_sram_write_res", offset, data)

    def res_range_exceeded(self, offset: int, length: int) -> bool:
        """sram_validation_res: whether offset + length, taken in full,
        passes the logical size."""
        offset, length = bounded("offset", offset), bounded("length", length)
        return self._call("sram_validation_res", offset, length) == 1

    # ---- identification

    def inventory(self) -> Inventory:
        """vem_sram_inventory. Raises when the device cannot be opened and
        when the driver refuses the request, which the library reports as
        success with the record untouched: the record starts as 0xFF bytes,
        and the library always writes its part number's first byte."""
        record = _native.sram_inventory()
        ctypes.memset(ctypes.byref(record), 0xFF, ctypes.sizeof(record))
        self._call("vem_sram_inventory", record, fails=_NO_DEVICE, meaning=_CANNOT_OPEN)
        if bytes(record)[_native.sram_inventory.library_part_number.offset] == 0xFF:
            raise RazazizError(
                "vem_sram_inventory", (record,), 0, "the driver refused the inventory request"
            )
        return Inventory.from_record(record)


def load(path: Path | None = None) -> Sram:
    """Loads the library afresh: path, else $RAZAZIZ_LIBRARY, else the
    package's own copy (a wheel carries one), else librazaziz.so
    (razaziz.dll on Windows) from the system's search order.

    On Linux the simulated driver is loaded first (sim.load()), so the
    library and this process's Simulator share one device. The library
    keeps one state per process and only a newly loaded copy starts from
    zero, so load() refuses a library that is already loaded here."""
    path = _loader.locate(path, _native.LIBRARY_VARIABLE, _native.LIBRARY_FILE)
    if not _loader.WINDOWS:
        sim.load()
    if _loader.is_resident(path):
        raise RuntimeError(
            f"{path} is already loaded in this process: a second copy would share its state; "
            "close the Sram that holds it first"
        )
    return Sram(_native.load(path), path)
