"""A user's tests against the installed wheel, as scripts/wheel.sh runs them
from a folder of their own: no conftest, no library paths in the
environment. The fixtures come from the package's pytest plugin, and the
libraries from the package itself."""

import pathlib

import pytest

import razaziz
from razaziz import Mode, RazazizError

# Each layout, and where it keeps the word 0xBEEF of logical offset 0x40
# on the device: once, or twice in the double-word at twice the offset.
LAYOUTS = {
    "plain": (Mode(0), 0x40, b"\xef\xbe"),
    "mirrored": (Mode.MIRROR | Mode.VERIFY, 0x80, b"\xef\xbe\xef\xbe"),
    "dual-bank": (Mode.DUAL | Mode.VERIFY, 0x80, b"\xef\xbe\xef\xbe"),
}


def test_the_libraries_are_the_packages_own(sram, simulator):
    package = pathlib.Path(razaziz.__file__).parent
    assert pathlib.Path(sram.path) == package / "librazaziz.so"
    assert pathlib.Path(simulator.path) == package / "librb24sim.so"
    assert (package / "py.typed").is_file()


@pytest.mark.parametrize("mode, device_offset, device_bytes", LAYOUTS.values(), ids=LAYOUTS.keys())
def test_a_round_trip_in_each_layout(sram, simulator, mode, device_offset, device_bytes):
    sram.access(mode)
    record = bytes(range(256)) * 3
    sram.write(0x101, record)
    assert sram.read(0x101, len(record)) == record
    sram.write_word(0x40, 0xBEEF)
    assert sram.read_word(0x40) == 0xBEEF
    assert simulator.peek(device_offset, len(device_bytes)) == device_bytes


def test_a_failure_is_raised(sram):
    sram.access(Mode.MIRROR)
    with pytest.raises(RazazizError) as failure:
        sram.read(sram.size(), 1)
    assert failure.value.function == "vem_sram_read"
    assert failure.value.result == 0
