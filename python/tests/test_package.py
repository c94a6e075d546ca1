"""The package itself: version, documentation, type stubs."""

import ast
import doctest
import os
import pickle
import pathlib
import re
import subprocess
import sys

import korva
from korva import _korva
from conftest import MODULES, SOURCE


def test_version_is_the_projects():
    project = re.search(r"project\(korva VERSION (\S+)", (SOURCE / "CMakeLists.txt").read_text())
    assert korva.__version__ == project.group(1)


def test_docstring_examples_run():
    result = doctest.testmod(korva, optionflags=doctest.ELLIPSIS)
    assert result.attempted > 0
    assert result.failed == 0


def test_every_field_is_documented_from_the_librarys_table():
    fields = {f for m in MODULES for f in korva.deck_fields(m)}
    table = {name: (kind, unit, meaning, choices)
             for name, kind, unit, meaning, choices in _korva.fields()}
    assert set(table) == fields
    for doc in (korva.write_deck.__doc__, korva.evaluate.__doc__):
        flat = " ".join(doc.split())
        for name, (kind, unit, meaning, choices) in table.items():
            assert f"    {name} : {unit}\n" in doc
            assert " ".join(meaning.split()) in flat, name
            assert (kind == "code") == bool(choices), name
            assert " ".join(choices.split()) in flat, name
    assert table["diffusivity"][1] == "cm2/s" and table["sides"][1] == "code"
    assert "1 One Side or 2 Two Sides" in table["sides"][3]


def test_the_partition_coefficients_direction_is_said():
    # K is phase over polymer: the reciprocal of the K_P/F of EU guidance.
    for doc in (korva.evaluate.__doc__, korva.write_deck.__doc__):
        flat = " ".join(doc.split())
        assert ("partition coefficient K: the migrant's concentration in the external phase "
                "over its concentration in the polymer, at equilibrium (the reciprocal of the "
                "K_P/F, polymer over food, that EU guidance uses)") in flat


def test_every_public_name_has_a_stub_and_a_docstring():
    stub = ast.parse((pathlib.Path(korva.__file__).parent / "__init__.pyi").read_text())
    stubbed = {n.name for n in stub.body if isinstance(n, (ast.FunctionDef, ast.ClassDef))}
    stubbed |= {n.target.id for n in stub.body if isinstance(n, ast.AnnAssign)}
    assert stubbed == set(korva.__all__)
    for name in korva.__all__:
        if callable(getattr(korva, name)):
            assert "Examples" in getattr(korva, name).__doc__ or name == "InputError", name
    assert (pathlib.Path(korva.__file__).parent / "py.typed").exists()


def test_the_readme_examples_print_what_the_readme_shows():
    readme = (SOURCE / "README.md").read_text()
    blocks = list(re.finditer(r"\n    PYTHONPATH=build/python /usr/bin/python3 - <<'PY'\n(.*?)\n    PY\n",
                              readme, re.S))
    assert len(blocks) >= 2
    unindent = lambda block: "".join(line[4:] + "\n" for line in block.splitlines())  # noqa: E731
    for code in blocks:
        shown = re.match(r"\nprints\n\n((?:    .*\n)+)", readme[code.end():])
        run = subprocess.run([sys.executable, "-"], input=unindent(code.group(1)), capture_output=True,
                             text=True, env=os.environ, timeout=60)
        assert run.returncode == 0, run.stderr
        assert run.stdout == unindent(shown.group(1))
