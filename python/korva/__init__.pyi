import os
from typing import Any

__version__: str
MODULES: tuple[str, ...]

class InputError(ValueError):
    field: str | None
    fields: tuple[str, ...]

_Path = str | bytes | os.PathLike[str] | os.PathLike[bytes]
_Value = str | int | float

def deck_fields(module: str) -> tuple[str, ...]: ...
def read_deck(path: _Path, module: str | None = ...) -> dict[str, _Value]: ...
def write_deck(path: _Path, module: str, **fields: _Value | None) -> None: ...
def read_listing(path: _Path) -> dict[str, Any]: ...
