"""The library's 19 functions and its identification record as ctypes
declares them: the raw interface the wrappers build on."""

import ctypes
from ctypes import POINTER, Structure, c_char, c_int32, c_uint8, c_uint32, c_void_p

from . import _loader

TEXT_SIZE = 32

# Failure results, as razaziz.h names them. A stored 0xFF or 0xFFFFFFFF
# reads back as the same value, and a refused range returns 0 everywhere.
FAILED_BYTE = 0xFF  # vem_sram_access, vem_sram_readbyte, the scalar writes
FAILED_VALUE = -1  # vem_sram_readword, vem_sram_readdword
NO_DEVICE = -1  # vem_sram_size, vem_sram_inventory: no device to open


class sram_inventory(Structure):
    """The 160-byte identification record: five texts of at most 31
    characters and their NUL."""

    _fields_ = [
        (name, c_char * TEXT_SIZE)
        for name in (
            "driver_text_1",
            "driver_text_2",
            "driver_text_3",
            "library_part_number",
            "library_revision",
        )
    ]


_BLOCK = (c_int32, [c_uint32, c_void_p, c_uint32])
_SCALAR_READ = (c_int32, [c_uint32])
_SCALAR_WRITE = (c_uint8, [c_uint32, c_uint32])

# name: (result type, argument types), in the order of razaziz.h.
PROTOTYPES = {
    "vem_sram_access": (c_uint8, [c_uint32]),
    "vem_sram_size": (c_int32, []),
    "vem_sram_read": _BLOCK,
    "vem_sram_write": _BLOCK,
    "vem_sram_readbyte": (c_uint8, [c_uint32]),
    "vem_sram_readword": _SCALAR_READ,
    "vem_sram_readdword": _SCALAR_READ,
    "vem_sram_writebyte": _SCALAR_WRITE,
    "vem_sram_writeword": _SCALAR_WRITE,
    "vem_sram_writedword": _SCALAR_WRITE,
    "vem_sas_registration": (c_int32, []),
    "vem_sram_writeexception": (c_uint8, [c_uint32]),
    "vem_sram_read_SAS": _BLOCK,
    "vem_sram_write_SAS": _BLOCK,
    "vem_res_mem_registration": (c_int32, []),
    "vem_sram_read_res": _BLOCK,
    "vem_sram_write_res": _BLOCK,
    "sram_validation_res": (c_int32, [c_uint32, c_uint32]),
    "vem_sram_inventory": (c_int32, [POINTER(sram_inventory)]),
}

LIBRARY_VARIABLE = "RAZAZIZ_LIBRARY"
LIBRARY_FILE = "razaziz.dll" if _loader.WINDOWS else "librazaziz.so"


def load(path: str) -> ctypes.CDLL:
    """The library at path with every function declared; __stdcall on Windows."""
    dll = _loader.load(path, LIBRARY_VARIABLE, stdcall=_loader.WINDOWS)
    _loader.declare(dll, PROTOTYPES)
    return dll
