"""The simulator's control calls, seen through the library."""

import pytest

from razaziz import Mode, RazazizError
from razaziz.sim import Event, Fault, Request


def test_the_trace_shows_each_request_with_its_offsets_and_counts(sram, simulator):
    sram.access(Mode.DIRECT)
    simulator.clear_trace()
    simulator.inject(Request.READ, 1, Fault.SHORT, 2)
    with pytest.raises(RazazizError):
        sram.read(16, 4)
    assert simulator.trace() == [
        Event(Request.SET_OFFSET, 16, 0, 0, True),
        Event(Request.READ, 16, 4, 2, True),
    ]


def test_a_stuck_byte_reads_its_value_and_ignores_writes(sram, simulator):
    simulator.stick(5, 0x77)
    sram.access(Mode.DIRECT)
    sram.write_byte(5, 0x01)
    assert sram.read(4, 3) == b"\0\x77\0"
    simulator.clear_faults()
    sram.write_byte(5, 0x01)
    assert sram.read_byte(5) == 0x01


def test_an_image_file_is_the_device_and_takes_every_write(sram, simulator, tmp_path):
    image = tmp_path / "sram.img"
    image.write_bytes(b"stored" + bytes(64 * 1024 - 6))
    simulator.attach_image(image)
    sram.access(Mode.DIRECT)
    assert (sram.size(), sram.read(0, 6)) == (64 * 1024, b"stored")
    sram.write(6, b"!")
    assert image.read_bytes()[:7] == b"stored!"
    assert simulator.open_handles() == 1


def test_attach_failures_raise(simulator, tmp_path):
    with pytest.raises(RazazizError, match=r"rb24sim_attach_image\(.*missing.img.\)"):
        simulator.attach_image(tmp_path / "missing.img")
