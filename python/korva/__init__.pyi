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
_Scalar = float | int | np.floating[Any] | np.integer[Any]

def deck_fields(module: str) -> tuple[str, ...]: ...
def read_deck(path: _Path, module: str | None = ...) -> dict[str, _Value]: ...
def write_deck(path: _Path, module: str, **fields: _Value | None) -> None: ...
def read_listing(path: _Path) -> dict[str, Any]: ...
def evaluate(module: str, **fields: _Value | None) -> dict[str, Any]: ...
def curve(module: str, times_hours: npt.ArrayLike,
          **fields: _Value | None) -> dict[str, npt.NDArray[np.float64] | list[str | None]]: ...
@overload
def time_to(module: str, fraction: _Scalar, **fields: _Value | None) -> np.float64: ...
@overload
def time_to(module: str, fraction: npt.ArrayLike,
            **fields: _Value | None) -> npt.NDArray[np.float64] | np.float64: ...

@overload
def fraction_migrated(model: str, tau: _Scalar, alpha: _Scalar | None = ...,
                      beta: _Scalar | None = ..., gamma: _Scalar | None = ...) -> np.float64: ...
@overload
def fraction_migrated(model: str, tau: npt.ArrayLike, alpha: npt.ArrayLike | None = ...,
                      beta: npt.ArrayLike | None = ...,
                      gamma: npt.ArrayLike | None = ...) -> npt.NDArray[np.float64] | np.float64: ...
