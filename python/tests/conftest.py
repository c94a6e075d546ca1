"""Where the tests find the golden decks and the module programs."""

import os
import pathlib
import subprocess

import pytest

SOURCE = pathlib.Path(os.environ.get("KORVA_SOURCE_DIR", pathlib.Path(__file__).parents[2])).resolve()
BIN = pathlib.Path(os.environ.get("KORVA_BIN_DIR", SOURCE / "build" / "bin")).resolve()

MODULES = ("MG23", "MG26", "MG20", "MG17", "MG31", "MG29")


def golden_dir(module):
    return SOURCE / "lib" / "models" / module.lower() / "tests" / "golden"


def golden_decks():
    """(module, deck path) for every golden deck, as pytest parameters."""
    out = []
    for m in MODULES:
        for deck in sorted(golden_dir(m).glob("*.INP")):
            out.append(pytest.param(m, deck, id=f"{m}/{deck.stem}"))
    return out


def run_module(module, folder):
    """Runs the module program in the folder as korva does; its listing's bytes."""
    program = BIN / module
    assert program.exists(), f"{program} is not built"
    subprocess.run([str(program)], cwd=folder, capture_output=True, timeout=60)
    return (pathlib.Path(folder) / f"{module}.LIS").read_bytes()


def printed(v):
    """A value as a listing prints it (three significant digits, an exact
    half rounded away from zero), as a float."""
    import decimal
    d = decimal.Decimal(v)
    if d == 0:
        return 0.0
    e = d.adjusted()
    return float(d.scaleb(-e).quantize(decimal.Decimal("0.01"), decimal.ROUND_HALF_UP).scaleb(e))
