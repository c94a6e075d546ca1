import os
from collections.abc import Sequence
from typing import Any, overload

import numpy as np
import numpy.typing as npt

__version__: str
MODULES: tuple[str, ...]
MODELS: tuple[str, ...]

class InputError(ValueError):
    field: str | None
    fields: tuple[str, ...]
    def __init__(self, message: str, fields: Sequence[str] = ...) -> None: ...

_Path = str | bytes | os.PathLike[str] | os.PathLike[bytes]
_Value = str | int | float
_Cell = str | int | float | bool | np.floating[Any] | np.integer[Any] | None
_Scalar = float | int | np.floating[Any] | np.integer[Any]

def deck_fields(module: str) -> tuple[str, ...]: ...
def read_deck(path: _Path, module: str | None = ...) -> dict[str, _Value]: ...
def write_deck(path: _Path, module: str, **fields: _Value | None) -> None: ...
def read_listing(path: _Path) -> dict[str, Any]: ...
def evaluate(module: str | None = ..., **fields: _Cell) -> dict[str, Any]: ...
def evaluate_table(table: Any, times_hours: Sequence[float] | None = ...,
                   time_to: Sequence[float] | None = ..., time_to_mass: Sequence[float] | None = ...,
                   workers: int | None = ..., module: str | None = ...) -> Any: ...
def route(phase: _Cell = ..., partitioning: _Cell = ..., mass_transfer: _Cell = ...) -> str: ...
def curve(module: str | None, times_hours: npt.ArrayLike,
          **fields: _Cell) -> dict[str, npt.NDArray[np.float64] | list[str | None]]: ...
def laminate(layers: Any, times_hours: npt.ArrayLike,
             **phase: _Cell) -> dict[str, npt.NDArray[np.float64] | list[str | None]]: ...
def uncertainty(module: str | None, distributions: dict[str, dict[str, float]],
                samples: int = ..., seed: int = ..., percentiles: Sequence[float] = ...,
                times_hours: Sequence[float] | None = ..., time_to: Sequence[float] | None = ...,
                return_samples: bool = ..., workers: int | None = ..., **fields: _Cell) -> Any: ...
@overload
def time_to(module: str | None, fraction: _Scalar, **fields: _Cell) -> np.float64: ...
@overload
def time_to(module: str | None, fraction: npt.ArrayLike,
            **fields: _Cell) -> npt.NDArray[np.float64] | np.float64: ...

@overload
def fraction_migrated(model: str, tau: _Scalar, alpha: _Scalar | None = ...,
                      beta: _Scalar | None = ..., gamma: _Scalar | None = ...) -> np.float64: ...
@overload
def fraction_migrated(model: str, tau: npt.ArrayLike, alpha: npt.ArrayLike | None = ...,
                      beta: npt.ArrayLike | None = ...,
                      gamma: npt.ArrayLike | None = ...) -> npt.NDArray[np.float64] | np.float64: ...
