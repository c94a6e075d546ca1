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
    deck = {f for m in MODULES for f in korva.deck_fields(m)}
    table = {name: (kind, unit, meaning, choices, modules)
             for name, kind, unit, meaning, choices, modules in _korva.fields()}
    layers, most = _korva.layer_fields()
    aliases = _korva.aliases()
    assert deck < set(table) and most == 20
    # write_deck's: the deck fields alone, with the modules whose decks have them.
    for name in deck:
        kind, unit, meaning, choices, modules = table[name]
        assert f"    {name} : {unit}\n" in korva.write_deck.__doc__
        assert [m for m in modules if m in MODULES] == [m for m in MODULES if name in korva.deck_fields(m)]
    assert "temperature_c" not in korva.write_deck.__doc__
    assert "LAMINATE" not in korva.write_deck.__doc__
    # evaluate's and curve's: every field, a layer's once for all its layers,
    # and the unit aliases.
    for doc in (korva.evaluate.__doc__,):
        flat = " ".join(doc.split())
        for name, (kind, unit, meaning, choices, modules) in table.items():
            assert f"    {name} : {unit}\n" in doc, name
            assert " ".join(meaning.split()) in flat, name
            assert (kind == "code" or name == "polymer") == bool(choices), name
            assert " ".join(choices.split()) in flat, name
        for name, kind, unit, meaning, choices in layers:
            assert f"    layerN_{name} : {unit}\n" in doc, name
            assert " ".join(meaning.split()) in flat, name
        assert "LAMINATE; layer N, for N = 1 to 20" in flat
        assert "layer2_" not in doc and "layer20_" not in doc
        for alias, field, factor in aliases:
            assert f"    {alias} : " in doc and f"{field} in " in doc, alias
    assert table["diffusivity"][1] == "cm2/s" and table["sides"][1] == "code"
    assert "1 One Side or 2 Two Sides" in table["sides"][3]
    assert table["temperature_c"][4] == korva.MODELS
    assert table["phase_thickness"][4] == ("LAMINATE",)
    assert "LDPE, LLDPE, HDPE, PP, PP_RUBBER" in table["polymer"][3]
    assert dict((a, (f, x)) for a, f, x in aliases)["thickness_um"] == ("thickness", 1e-4)
    # A laminate's layer fields in laminate's own table.
    for name, kind, unit, meaning, choices in layers:
        assert f"        {name} : {unit}\n" in korva.laminate.__doc__


def test_the_partition_coefficients_directions_are_said():
    # K is phase over polymer; the EU's K_P/F polymer over food, its reciprocal.
    for doc in (korva.evaluate.__doc__, korva.write_deck.__doc__):
        flat = " ".join(doc.split())
        assert ("partition coefficient K: the migrant's concentration in the external phase "
                "over its concentration in the polymer, at equilibrium (the reciprocal of the "
                "K_P/F, polymer over food, that EU guidance uses)") in flat
    for doc in (korva.evaluate.__doc__,):
        flat = " ".join(doc.split())
        assert ("partition_coefficient_polymer_food : - the EU partition coefficient K_P/F: the "
                "concentration in the polymer over that in the food at equilibrium, the "
                "reciprocal of partition_coefficient") in flat
        assert "partition_coefficient_polymer_food (K_P/F) the polymer's over the food's" in flat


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
