"""pytest fixtures for tests of the library on the simulated driver (Linux).

An installed package (the wheel) gives them to every test by itself, as a
pytest plugin; a test folder that imports the package from its sources
enables them in a conftest.py with ``pytest_plugins = ["razaziz.testing"]``.
Then a test asks for ``sram`` (a freshly loaded library on a fresh device)
and, where it shapes or watches the device, ``simulator``.

How a test gets a fresh library: the library keeps one state per process,
and only a newly loaded copy starts from zero. Each test's library is
loaded anew from the same path and, at its end, released and unloaded
(dlclose); Sram.close() then checks that the library really left the
process and fails the test where something else kept it. load() refuses a
library that is already loaded. So no state passes from one test to the
next, and tests stay in one process, where the simulator's device is
reachable from the test.
"""

import contextlib
from collections.abc import Iterator

import pytest

from . import sim
from ._values import Path
from .sram import Sram, load

DEVICE_SIZE = 1 << 20


def fresh_device(size: int = DEVICE_SIZE) -> sim.Simulator:
    """The process's Simulator with a zeroed memory device of size bytes:
    power on, no faults, no stuck bytes, an empty trace, opens not exclusive.
    The inventory reply stays as a test last set it."""
    simulator = sim.load()
    simulator.attach(size)
    simulator.set_exclusive(False)
    return simulator


@contextlib.contextmanager
def fresh_sram(simulator: sim.Simulator, path: Path | None = None) -> Iterator[Sram]:
    """A newly loaded library, released and unloaded at the end. It gets a
    working device for its release whatever the test left, so that the
    release always frees the library's buffers."""
    sram = load(path)
    try:
        yield sram
    finally:
        simulator.attach(DEVICE_SIZE)
        simulator.set_exclusive(False)
        sram.close()


@pytest.fixture
def simulator() -> sim.Simulator:
    """A zeroed 1 MiB simulated device, as fresh_device() gives it; a test may
    attach another before the library first opens it."""
    return fresh_device()


@pytest.fixture
def sram(simulator: sim.Simulator) -> Iterator[Sram]:
    """A freshly loaded, unconfigured library on the simulator's device: see
    this module's docstring for how each test gets its own state."""
    with fresh_sram(simulator) as sram:
        yield sram
