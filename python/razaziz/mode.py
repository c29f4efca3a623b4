"""The mode byte of vem_sram_access."""

import enum


class Mode(enum.IntFlag):
    """Bits of the mode byte; no bit set is the plain layout served from the
    in-memory copy."""

    # The layouts these bits choose are the library's enum razaziz_layout
    # (include/razaziz_layout.h), where the places that change with a new
    # layout are listed: this class is one of them.

    MIRROR = 0x01  # every 16-bit word stored twice, the copies compared on reads
    DIRECT = 0x02  # read from the device, not from the in-memory copy
    VERIFY = 0x04  # read every write back and compare it
    DUAL = 0x08  # the mirrored layout in two banks (implies MIRROR)
    NOCHECK = 0x40  # the mirrored layout without comparing the two copies
    RELEASE = 0x80  # configure, then release the library
