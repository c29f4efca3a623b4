"""The types of the package's parameters, and the checks of the integers
handed to C: ctypes would quietly keep only their low bits, and a value that
does not fit is a mistake of the caller, not another offset."""

import os

# What a path parameter takes, and what a parameter of bytes takes.
Path = str | os.PathLike[str]
BytesLike = bytes | bytearray | memoryview


def bounded(name: str, value: int, bits: int = 32) -> int:
    """value itself when 0 <= value < 2**bits; ValueError otherwise."""
    if not 0 <= value < 1 << bits:
        raise ValueError(f"{name} {value} does not fit in {bits} unsigned bits")
    return value
