import os
from typing import Any, overload

import numpy as np
import numpy.typing as npt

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
def evaluate(module: str, **fields: _Value | None) -> dict[str, Any]: ...

_Scalar = float | int | np.floating[Any] | np.integer[Any]

@overload
def fraction_migrated(model: str, tau: _Scalar, alpha: _Scalar | None = ...,
                      beta: _Scalar | None = ..., gamma: _Scalar | None = ...) -> np.float64: ...
@overload
def fraction_migrated(model: str, tau: npt.ArrayLike, alpha: npt.ArrayLike | None = ...,
                      beta: npt.ArrayLike | None = ...,
                      gamma: npt.ArrayLike | None = ...) -> npt.NDArray[np.float64] | np.float64: ...
