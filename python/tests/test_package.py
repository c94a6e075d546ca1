"""The package itself: version, documentation, type stubs."""

import ast
import doctest
import os
import pathlib
import re
import subprocess
import sys

import korva
from conftest import MODULES, SOURCE


def test_version_is_the_projects():
    project = re.search(r"project\(korva VERSION (\S+)", (SOURCE / "CMakeLists.txt").read_text())
    assert korva.__version__ == project.group(1)


def test_docstring_examples_run():
    result = doctest.testmod(korva, optionflags=doctest.ELLIPSIS)
    assert result.attempted > 0
    assert result.failed == 0


def test_every_field_is_documented():
    fields = {f for m in MODULES for f in korva.deck_fields(m)}
    assert set(korva._FIELDS) == fields
    for f in fields:
        assert f"    {f} : " in korva.write_deck.__doc__


def test_every_public_name_has_a_stub_and_a_docstring():
    stub = ast.parse((pathlib.Path(korva.__file__).parent / "__init__.pyi").read_text())
    stubbed = {n.name for n in stub.body if isinstance(n, (ast.FunctionDef, ast.ClassDef))}
    stubbed |= {n.target.id for n in stub.body if isinstance(n, ast.AnnAssign)}
    assert stubbed == set(korva.__all__)
    for name in korva.__all__:
        if callable(getattr(korva, name)):
            assert "Examples" in getattr(korva, name).__doc__ or name == "InputError", name
    assert (pathlib.Path(korva.__file__).parent / "py.typed").exists()


def test_the_readme_example_prints_what_the_readme_shows():
    readme = (SOURCE / "README.md").read_text()
    code = re.search(r"\n    PYTHONPATH=build/python /usr/bin/python3 - <<'PY'\n(.*?)\n    PY\n", readme, re.S)
    shown = re.search(r"\nprints\n\n((?:    .*\n)+)", readme[code.end():])
    unindent = lambda block: "".join(line[4:] + "\n" for line in block.splitlines())  # noqa: E731
    run = subprocess.run([sys.executable, "-"], input=unindent(code.group(1)), capture_output=True,
                         text=True, env=os.environ, timeout=60)
    assert run.returncode == 0, run.stderr
    assert run.stdout == unindent(shown.group(1))
