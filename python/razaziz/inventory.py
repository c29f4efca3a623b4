"""The identification record as Python texts."""

import dataclasses

from ._native import sram_inventory


@dataclasses.dataclass(frozen=True)
class Inventory:
    """What vem_sram_inventory reports: the driver's three texts and the
    library's part number and revision."""

    driver_text_1: str
    driver_text_2: str
    driver_text_3: str
    library_part_number: str
    library_revision: str

    @classmethod
    def from_record(cls, record: sram_inventory) -> "Inventory":
        # Each field up to its NUL; the texts are single-byte characters.
        return cls(
            *(getattr(record, field.name).decode("latin-1") for field in dataclasses.fields(cls))
        )
