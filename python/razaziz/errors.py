"""The exception the wrappers raise when a function reports failure."""

import ctypes


class RazazizError(Exception):
    """A function of the library or the simulator returned its failure value.

    ``function`` is the C name, ``arguments`` the values it was called with,
    ``result`` what it returned and ``meaning`` what that result says.
    """

    def __init__(
        self, function: str, arguments: tuple[object, ...], result: int, meaning: str
    ) -> None:
        self.function = function
        self.arguments = arguments
        self.result = result
        self.meaning = meaning
        shown = ", ".join(_show(argument) for argument in arguments)
        super().__init__(f"{function}({shown}) returned {result}: {meaning}")


def _show(argument: object) -> str:
    if isinstance(argument, int):
        return str(int(argument))
    if isinstance(argument, str):
        return repr(argument)
    if isinstance(argument, (bytes, ctypes.Array)):
        return f"<{len(argument)}-byte buffer>"
    return f"<{type(argument).__name__}>"
