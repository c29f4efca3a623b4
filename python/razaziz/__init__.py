"""razaziz for Python: the SRAM library through ctypes.

    import razaziz
    with razaziz.load() as sram:          # $RAZAZIZ_LIBRARY, or a path
        sram.access(razaziz.Mode.MIRROR)
        sram.write(0, b"record")

razaziz.sim is the simulated driver's control API (Linux), and
razaziz.testing the pytest fixtures.
"""

from ._native import FAILED_BYTE, FAILED_VALUE, NO_DEVICE
from .errors import RazazizError
from .inventory import Inventory
from .mode import Mode
from .sram import Sram, load

__all__ = [
    "FAILED_BYTE",
    "FAILED_VALUE",
    "NO_DEVICE",
    "Inventory",
    "Mode",
    "RazazizError",
    "Sram",
    "load",
]
