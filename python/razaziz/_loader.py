"""Finding, loading and unloading a shared library, and declaring its
functions from a table of prototypes."""

import ctypes
import os
import pathlib
import sys

import _ctypes

from ._values import Path

WINDOWS = sys.platform == "win32"
# Where a wheel puts the libraries it carries: beside the modules.
PACKAGE_FOLDER = pathlib.Path(__file__).resolve().parent


def locate(explicit: Path | None, variable: str, file_name: str) -> str:
    """The path to load: the explicit one, else the environment variable's,
    else the package's own copy (a wheel's), else the bare file name, which
    the system's search order resolves."""
    if explicit is not None:
        return os.fspath(explicit)
    if os.environ.get(variable):
        return os.environ[variable]
    bundled = PACKAGE_FOLDER / file_name
    return str(bundled) if bundled.is_file() else file_name


def load(
    path: str, variable: str, *, stdcall: bool = False, shared_symbols: bool = False
) -> ctypes.CDLL:
    """Loads the library at path; stdcall picks WinDLL, shared_symbols makes
    its symbols serve every library loaded later (RTLD_GLOBAL)."""
    kind = ctypes.WinDLL if stdcall else ctypes.CDLL
    mode = ctypes.RTLD_GLOBAL if shared_symbols else ctypes.RTLD_LOCAL
    try:
        return kind(path, mode=mode)
    except OSError as error:
        raise OSError(f"cannot load {path}: {error}; pass its path or set {variable}") from error


def unload(dll: ctypes.CDLL) -> None:
    """Drops this process's hold on the library. Its functions must not be
    called afterwards."""
    if WINDOWS:
        _ctypes.FreeLibrary(dll._handle)
    else:
        _ctypes.dlclose(dll._handle)


def is_resident(path: str) -> bool:
    """Whether the library at path is loaded in this process now."""
    if WINDOWS:
        kernel32 = ctypes.WinDLL("kernel32")
        kernel32.GetModuleHandleW.argtypes = [ctypes.c_wchar_p]
        kernel32.GetModuleHandleW.restype = ctypes.c_void_p
        return kernel32.GetModuleHandleW(path) is not None
    try:
        handle = _ctypes.dlopen(path, os.RTLD_NOLOAD | os.RTLD_LOCAL)
    except OSError:
        return False
    _ctypes.dlclose(handle)
    return True


def declare(dll: ctypes.CDLL, prototypes: dict) -> None:
    """Gives each function its result and argument types:
    prototypes maps a name to (restype, [argtypes])."""
    for name, (restype, argtypes) in prototypes.items():
        function = getattr(dll, name)
        function.restype = restype
        function.argtypes = argtypes
