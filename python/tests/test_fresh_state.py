"""Each test's library starts from a new state, and the package refuses
what would let an old state through."""

import _ctypes
import os

import pytest

import razaziz
from razaziz import Mode, RazazizError
from razaziz.sim import Request
from razaziz.testing import DEVICE_SIZE, fresh_sram


def test_each_fresh_library_starts_unconfigured(simulator):
    with fresh_sram(simulator) as first:
        first.access(Mode.MIRROR)
        first.register_sas()
        assert first.size() == DEVICE_SIZE // 2 - 4096
    with fresh_sram(simulator) as second:
        simulator.clear_trace()
        # A library that kept the first one's state would hold its link and
        # its SAS area, and size the plain layout 4096 bytes smaller.
        assert second.size() == DEVICE_SIZE
        assert simulator.trace()[0].request == Request.OPEN
        with pytest.raises(RazazizError):
            second.write(0, b"x")


def test_a_library_already_loaded_is_refused(sram):
    with pytest.raises(RuntimeError, match="already loaded"):
        razaziz.load(sram.path)


def test_closing_a_library_that_something_else_keeps_is_an_error(simulator):
    sram = razaziz.load()
    other_holder = _ctypes.dlopen(sram.path, os.RTLD_NOW | os.RTLD_LOCAL)
    try:
        with pytest.raises(RuntimeError, match="stays loaded"):
            sram.close()
    finally:
        _ctypes.dlclose(other_holder)
