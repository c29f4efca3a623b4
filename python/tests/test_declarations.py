"""The ctypes declarations against the C headers they mirror: a function,
field or constant that changes in a header shows here."""

import ctypes
import pathlib
import re

import pytest

from razaziz import _native, sim
from razaziz.mode import Mode

INCLUDE = pathlib.Path(__file__).resolve().parents[2] / "include"

C_TYPES = {
    "void": None,
    "int": ctypes.c_int,
    "size_t": ctypes.c_size_t,
    "uint8_t": ctypes.c_uint8,
    "int32_t": ctypes.c_int32,
    "uint32_t": ctypes.c_uint32,
    "void *": ctypes.c_void_p,
    "const void *": ctypes.c_void_p,
    "const char *": ctypes.c_char_p,
    "sram_inventory *": ctypes.POINTER(_native.sram_inventory),
    "struct rb24sim_event *": ctypes.POINTER(sim.rb24sim_event),
}

DECLARATION = re.compile(
    r"^(?:RAZAZIZ|RB24SIM)_API\s+(?P<result>[\w ]+?)\s+(?:RAZAZIZ_CALL\s+)?"
    r"(?P<name>\w+)\s*\((?P<parameters>[^)]*)\)\s*;",
    re.MULTILINE,
)


def header(name: str) -> str:
    return (INCLUDE / name).read_text()


def c_type(text: str):
    return C_TYPES[" ".join(text.replace("*", " * ").split())]


def parameter_type(parameter: str):
    return c_type(re.fullmatch(r"(.*?)\s*\w+", parameter.strip()).group(1))


def declared_functions(text: str) -> dict:
    functions = {}
    for match in DECLARATION.finditer(text):
        parameters = match["parameters"].strip()
        listed = [] if parameters == "void" else parameters.split(",")
        functions[match["name"]] = (c_type(match["result"]), [parameter_type(p) for p in listed])
    return functions


@pytest.mark.parametrize(
    "header_name, prototypes",
    [("razaziz.h", _native.PROTOTYPES), ("rb24sim.h", sim.PROTOTYPES)],
)
def test_every_function_has_the_headers_types(header_name, prototypes):
    declared = declared_functions(header(header_name))
    assert {name: (restype, list(args)) for name, (restype, args) in prototypes.items()} == declared


def struct_fields(text: str, opening: str) -> list:
    body = re.search(re.escape(opening) + r"\s*\{(.*?)\}", text, re.DOTALL).group(1)
    body = re.sub(r"/\*.*?\*/", "", body, flags=re.DOTALL)
    return re.findall(r"(\w+)\s+(\w+)(?:\[(\d+)\])?\s*;", body)


def test_the_inventory_record_has_the_headers_layout():
    fields = struct_fields(header("razaziz.h"), "typedef struct sram_inventory")
    assert [(kind, name, int(count)) for kind, name, count in fields] == [
        ("char", name, ctypes.sizeof(kind)) for name, kind in _native.sram_inventory._fields_
    ]
    assert ctypes.sizeof(_native.sram_inventory) == 160


def test_the_trace_event_has_the_headers_layout():
    fields = struct_fields(header("rb24sim.h"), "struct rb24sim_event")
    assert [(name, c_type(kind)) for kind, name, _ in fields] == sim.rb24sim_event._fields_


def test_the_failure_results_are_the_headers():
    defined = re.findall(
        r"#define RAZAZIZ_(\w+)\s+\(?(-?(?:0x[0-9A-Fa-f]+|\d+))u?\)?", header("razaziz.h")
    )
    assert {name: int(value, 0) for name, value in defined} == {
        name: getattr(_native, name) for name in ("FAILED_BYTE", "FAILED_VALUE", "NO_DEVICE")
    }


def test_the_mode_bits_are_the_headers():
    defined = re.findall(r"#define SRAM_MODE_(\w+)\s+(0x[0-9A-Fa-f]+)u", header("razaziz.h"))
    assert {name: int(value, 16) for name, value in defined} == {m.name: m.value for m in Mode}


@pytest.mark.parametrize(
    "enum_name, prefix, python_enum, extra",
    [
        ("rb24sim_request", "RB24SIM_", sim.Request, {"UNKNOWN_IOCTL"}),
        ("rb24sim_fault", "RB24SIM_", sim.Fault, set()),
    ],
)
def test_the_simulators_enums_are_the_headers(enum_name, prefix, python_enum, extra):
    found = re.search(r"enum " + enum_name + r"\s*\{(.*?)\}", header("rb24sim.h"), re.DOTALL)
    body = found.group(1)
    values = dict(re.findall(prefix + r"(\w+)\s*=\s*(\d+)", body))
    assert {name: int(value) for name, value in values.items()} == {
        member.name: member.value for member in python_enum if member.name not in extra
    }
