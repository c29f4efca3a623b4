"""Every public function and method states the types of its parameters and
of its result, as py.typed promises a type checker."""

import inspect

import pytest

import razaziz
from razaziz import sim, testing

PUBLIC = [
    *(getattr(razaziz, name) for name in razaziz.__all__),
    sim.Simulator,
    sim.load,
    testing.fresh_device,
    testing.fresh_sram,
    testing.simulator,
    testing.sram,
]


def callables():
    for thing in PUBLIC:
        if not callable(thing):  # FAILED_BYTE and the other values
            continue
        if not inspect.isclass(thing):
            yield thing.__name__, thing
            continue
        for name, member in vars(thing).items():
            if isinstance(member, property):
                member = member.fget
            if callable(member) and (not name.startswith("_") or name == "__init__"):
                yield f"{thing.__name__}.{name}", member


@pytest.mark.parametrize("name, function", list(callables()))
def test_every_public_parameter_and_result_is_annotated(name, function):
    signature = inspect.signature(inspect.unwrap(function))
    for parameter in list(signature.parameters.values()):
        if parameter.name in ("self", "cls"):
            continue
        assert parameter.annotation is not inspect.Parameter.empty, f"{name}: {parameter.name}"
    assert signature.return_annotation is not inspect.Signature.empty, f"{name}: its result"
