"""The wrappers: what they pass to the library, what they return, and where
they raise."""

import pytest

from razaziz import Mode, RazazizError
from razaziz.sim import Fault, Request

MiB = 1 << 20
PLAIN = Mode(0)
MIRRORED_DIRECT = Mode.MIRROR | Mode.DIRECT


# (mode, device image at 0 and what the library reads there,
#  what the library writes at logical offset 200 and the image it leaves)
SHARED = {
    "plain": (Mode.DIRECT, b"abcd", b"abcd", b"wxyz", b"wxyz"),
    "mirrored": (MIRRORED_DIRECT, b"\1\2\1\2", b"\1\2", b"\5\6", b"\5\6\5\6"),
}


@pytest.mark.parametrize("mode, poked, read, written, image", SHARED.values(), ids=SHARED.keys())
def test_library_and_simulator_share_one_device(sram, simulator, mode, poked, read, written, image):
    simulator.poke(0, poked)
    sram.access(mode)
    assert sram.read(0, len(read)) == read
    sram.write(200, written)
    device_offset = 200 if mode == Mode.DIRECT else 400
    assert simulator.peek(device_offset, len(image)) == image


@pytest.mark.parametrize(
    "mode",
    [PLAIN, Mode.MIRROR | Mode.VERIFY, Mode.DUAL, Mode.NOCHECK | Mode.DIRECT],
    ids=["plain", "mirrored-verify", "dual", "nocheck-direct"],
)
def test_values_and_blocks_round_trip_little_endian(sram, mode):
    sram.access(mode)
    data = bytes(range(1, 40))
    sram.write(3, data)
    assert sram.read(3, len(data)) == data
    sram.write_dword(100, 0x11223344)
    sram.write_word(104, 0xA55A)
    sram.write_byte(107, 0xFE)
    assert sram.read(100, 8) == bytes([0x44, 0x33, 0x22, 0x11, 0x5A, 0xA5, 0, 0xFE])
    assert (sram.read_dword(100), sram.read_word(104), sram.read_byte(107)) == (
        0x11223344,
        0xA55A,
        0xFE,
    )
    sram.write(sram.size() - 4, bytearray(b"\xff\xff\xff\xff"))
    assert sram.read_dword(sram.size() - 4) == 0xFFFFFFFF


def detach_first(sram, simulator):
    simulator.detach()


def configure_direct(sram, simulator):
    sram.access(Mode.DIRECT)


def fail_next_read(sram, simulator):
    sram.access(Mode.DIRECT)
    simulator.inject(Request.READ, 1, Fault.FAIL)


def fail_next_write(sram, simulator):
    sram.access(Mode.DIRECT)
    simulator.inject(Request.WRITE, 1, Fault.FAIL)


def refuse_inventory(sram, simulator):
    simulator.inject(Request.GET_INVENTORY, 1, Fault.FAIL)


def nothing(sram, simulator):
    pass


# (setup, call, the C function and the result it reports)
FAILURES = {
    "access without device": (detach_first, lambda s: s.access(PLAIN), "vem_sram_access", 0xFF),
    "size without device": (detach_first, lambda s: s.size(), "vem_sram_size", -1),
    "inventory without device": (detach_first, lambda s: s.inventory(), "vem_sram_inventory", -1),
    "inventory refused": (refuse_inventory, lambda s: s.inventory(), "vem_sram_inventory", 0),
    "read unconfigured": (nothing, lambda s: s.read(0, 4), "vem_sram_read", 0),
    "read past the end": (configure_direct, lambda s: s.read(MiB - 3, 4), "vem_sram_read", 0),
    "write past the end": (configure_direct, lambda s: s.write(MiB, b"x"), "vem_sram_write", 0),
    "read fails": (fail_next_read, lambda s: s.read(0, 4), "vem_sram_read", 0),
    "word read fails": (fail_next_read, lambda s: s.read_word(0), "vem_sram_readword", -1),
    "byte write fails": (fail_next_write, lambda s: s.write_byte(0, 1), "vem_sram_writebyte", 0xFF),
    "dword write fails": (
        fail_next_write,
        lambda s: s.write_dword(0, 1),
        "vem_sram_writedword",
        0xFF,
    ),
    "SAS before registration": (
        configure_direct,
        lambda s: s.read_sas(0, 1),
        "vem_sram_read_SAS",
        0,
    ),
    "past the reserved block": (
        configure_direct,
        lambda s: s.read_res(4096, 1),
        "vem_sram_read_res",
        0,
    ),
}


@pytest.mark.parametrize("setup, call, function, result", FAILURES.values(), ids=FAILURES.keys())
def test_a_failure_value_raises_with_the_function_and_result(
    sram, simulator, setup, call, function, result
):
    setup(sram, simulator)
    with pytest.raises(RazazizError) as raised:
        call(sram)
    assert (raised.value.function, raised.value.result) == (function, result)
    assert raised.value.function in str(raised.value)


# Results that can be data: returned as they are, never raised.
AMBIGUOUS = {
    "failed byte read": (fail_next_read, lambda s: s.read_byte(0), 0xFF),
    "failed dword read": (fail_next_read, lambda s: s.read_dword(0), 0xFFFFFFFF),
    "refused byte read": (configure_direct, lambda s: s.read_byte(MiB), 0),
    "refused word read": (configure_direct, lambda s: s.read_word(MiB - 1), 0),
    "refused dword write": (configure_direct, lambda s: s.write_dword(MiB - 2, 7), None),
    "empty read": (configure_direct, lambda s: s.read(0, 0), b""),
    "empty write": (configure_direct, lambda s: s.write(0, b""), None),
}


@pytest.mark.parametrize("setup, call, value", AMBIGUOUS.values(), ids=AMBIGUOUS.keys())
def test_results_that_can_be_data_are_returned(sram, simulator, setup, call, value):
    setup(sram, simulator)
    assert call(sram) == value
    assert simulator.peek(MiB - 8, 8) == bytes(8)
    assert not any(event.request == Request.WRITE for event in simulator.trace())


OUT_OF_RANGE = {
    "negative offset": lambda s: s.read(-1, 1),
    "offset past 32 bits": lambda s: s.write(1 << 32, b"x"),
    "byte value": lambda s: s.write_byte(0, 0x100),
    "word value": lambda s: s.write_word(0, 0x10000),
    "negative dword": lambda s: s.write_dword(0, -1),
    "mode past 8 bits": lambda s: s.access(0x100),
    "exception code": lambda s: s.write_exception(0x100),
}


@pytest.mark.parametrize("call", OUT_OF_RANGE.values(), ids=OUT_OF_RANGE.keys())
def test_values_that_do_not_fit_are_refused_before_the_library(sram, simulator, call):
    sram.access(Mode.DIRECT)
    simulator.clear_trace()
    with pytest.raises(ValueError):
        call(sram)
    assert simulator.trace() == []


def test_sas_area_and_exception_log(sram):
    sram.access(Mode.MIRROR)
    sram.register_sas()
    assert sram.size() == MiB // 2 - 4096
    sram.write_exception(0x42)
    sram.write_exception(0x43)
    assert sram.read_sas(0, 3) == b"\x02\x42\x43"
    sram.write_sas(2044, b"tail")
    assert sram.read_sas(2044, 4) == b"tail"
    with pytest.raises(RazazizError):
        sram.read_sas(2045, 4)


def test_reserved_block(sram):
    sram.access(PLAIN)
    sram.register_res()
    sram.write_res(4090, b"abcdef")
    assert sram.read_res(4090, 6) == b"abcdef"
    assert sram.read(MiB - 6, 6) == b"abcdef"
    assert not sram.res_range_exceeded(MiB - 4, 4)
    assert sram.res_range_exceeded(MiB - 3, 4)
    assert sram.res_range_exceeded(0xFFFFFFFF, 2)


def test_inventory_texts(sram, simulator):
    simulator.set_inventory(b"abc".ljust(32, b"\0") + b"x" * 32 + b"\xe9t\xe9")
    inventory = sram.inventory()
    assert (inventory.driver_text_1, inventory.driver_text_2, inventory.driver_text_3) == (
        "abc",
        "x" * 31,
        "\xe9t\xe9",
    )
    assert (inventory.library_part_number, inventory.library_revision) == ("LWD 517 3846", "K3F27")


def test_a_write_cut_by_power_loss_raises_and_keeps_the_bytes_before_the_cut(sram, simulator):
    sram.access(Mode.DIRECT)
    simulator.cut_power_after(3)
    with pytest.raises(RazazizError):
        sram.write(0, b"abcdef")
    assert not simulator.has_power()
    simulator.restore_power()
    assert simulator.has_power()
    assert simulator.peek(0, 6) == b"abc\0\0\0"


def test_a_closed_sram_refuses_every_call(sram):
    sram.close()
    with pytest.raises(RuntimeError, match="closed"):
        sram.size()
    with pytest.raises(RuntimeError, match="closed"):
        sram.raw.vem_sram_size()
