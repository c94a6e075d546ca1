"""Decks: read as the modules read them, written as the front-end writes them."""

import decimal
import os
import random
import re

import numpy as np
import pytest

import korva
from conftest import MODULES, golden_decks, printed, run_module

CODES = {"polymer_type", "sides", "phase", "position", "location", "flow_type", "solid_type"}
CANONICAL_LINE = re.compile(rb"\d\d|\d\.\d{4}E[+-]\d\d")


def is_canonical(module, data):
    """A deck as the front-end writes it: all its lines, each in its format."""
    lines = data.split(b"\r\n")
    return (len(lines) == len(korva.deck_fields(module)) and lines[0].startswith(b"TITLE> ")
            and all(CANONICAL_LINE.fullmatch(line) for line in lines[1:]))


@pytest.mark.parametrize("module, deck", golden_decks())
def test_golden_decks_round_trip(module, deck, tmp_path):
    data = deck.read_bytes()
    try:
        values = korva.read_deck(deck, module=module)
    except korva.InputError as e:
        # Only a deck the module cannot read either: its listing is the report.
        listing = korva.read_listing(deck.with_suffix(".LIS"))
        assert listing["error"] == str(e).replace(f" ({e.field})", "").replace(str(deck), f"{module}.INP")
        return
    assert values["module"] == module
    copy = tmp_path / f"{module}.INP"
    try:
        korva.write_deck(copy, **values)
    except korva.InputError as e:
        # A hand-edited value the front-end never writes (a negative one).
        assert values[e.field] < 0
        assert not copy.exists()
        return
    back = korva.read_deck(copy)
    assert {k: v for k, v in back.items() if k in values} == values
    assert all(back[k] == 0 for k in back if k not in values)  # a line MG23 does not read
    if is_canonical(module, data):
        assert copy.read_bytes() == data


def random_values(module, rng):
    values = {}
    for name in korva.deck_fields(module):
        if name == "run_title":
            values[name] = "".join(rng.choice("ABC xyz-0123,.()") for _ in range(rng.randrange(60)))
        elif name in CODES:
            values[name] = rng.randrange(100)
        else:
            values[name] = rng.choice([0.0, 1.0, rng.uniform(0, 1e3),
                                       10.0 ** rng.uniform(-99, 99.9)])
    return values


@pytest.mark.parametrize("module", MODULES)
def test_random_decks_bytes_and_values(module, tmp_path):
    rng = random.Random(module)
    fields = korva.deck_fields(module)
    for _ in range(200):
        values = random_values(module, rng)
        path = tmp_path / f"{module}.INP"
        korva.write_deck(path, module, **values)
        expected = ("TITLE> " + values["run_title"]).encode() + b"".join(
            b"\r\n" + ((b"%02d" if name in CODES else b"%10.4E") % values[name])
            for name in fields[1:])
        assert path.read_bytes() == expected
        back = korva.read_deck(path)
        assert list(back) == ["module", *fields]
        for name in fields:
            want = values[name] if name in CODES or name == "run_title" else float("%.4E" % values[name])
            assert back[name] == want, name


def test_left_out_fields_are_zero_and_none_is_left_out(tmp_path):
    a, b = tmp_path / "a.INP", tmp_path / "b.INP"
    korva.write_deck(a, "MG26", thickness=0.1, diffusivity=None)
    korva.write_deck(b, "mg26", thickness=0.1)
    assert a.read_bytes() == b.read_bytes()
    values = korva.read_deck(a, module="MG26")
    assert values["run_title"] == ""
    assert values["thickness"] == 0.1
    assert all(values[f] == 0 for f in korva.deck_fields("MG26")[1:] if f != "thickness")


@pytest.mark.parametrize("value, written", [
    (np.float32(0.5), b"5.0000E-01"),
    (np.int64(3), b"3.0000E+00"),
    (decimal.Decimal("0.25"), b"2.5000E-01"),
    (-0.0, b"0.0000E+00"),
    (9.99994e99, b"9.9999E+99"),
    (1e-99, b"1.0000E-99"),
])
def test_real_values_numbers_of_any_type(value, written, tmp_path):
    path = tmp_path / "MG23.INP"
    korva.write_deck(path, "MG23", thickness=value)
    assert path.read_bytes().split(b"\r\n")[5] == written


@pytest.mark.parametrize("value, written", [(np.int16(2), b"02"), (2.0, b"02"), (99, b"99")])
def test_code_values_whole_numbers_of_any_type(value, written, tmp_path):
    path = tmp_path / "MG23.INP"
    korva.write_deck(path, "MG23", sides=value)
    assert path.read_bytes().split(b"\r\n")[6] == written


BAD = [
    # module, field, value, why
    ("MG23", "thickness", -1, "-1 is less than 0"),
    ("MG23", "thickness", "0.1", "'0.1' is text, not a number"),
    ("MG23", "thickness", True, "True is a truth value, not a number"),
    ("MG23", "thickness", np.bool_(True), "is a truth value, not a number"),
    ("MG23", "thickness", float("nan"), "nan is not a finite number"),
    ("MG23", "thickness", float("inf"), "inf is not a finite number"),
    ("MG23", "thickness", 1j, "1j is not a number"),
    ("MG23", "thickness", [0.1], "[0.1] is not a number"),
    ("MG23", "thickness", np.array([0.1, 0.2]), "one value is needed, not an array"),
    ("MG23", "thickness", 1e100, "1e+100 would be written 1.0000E+100, wider than the 10 columns"),
    ("MG23", "thickness", 9.99996e99, "would be written 1.0000E+100"),
    ("MG23", "thickness", 1e-100, "1e-100 would be written 1.0000E-100"),
    ("MG23", "sides", 2.5, "2.5 is not a whole number"),
    ("MG23", "sides", 100, "100 is not a code from 0 to 99"),
    ("MG23", "sides", -1, "-1 is not a code from 0 to 99"),
    ("MG23", "sides", 10**30, "is not a code from 0 to 99"),
    ("MG23", "sides", "2", "'2' is text, not a number"),
    ("MG23", "phase", 1, "MG23 takes no phase; its deck fields are run_title, polymer_type"),
    ("MG31", "surface_area", 1.0, "MG31 takes no surface_area"),
    ("MG23", "thikness", 0.1, "no such field; the fields of an MG23 deck are run_title"),
    ("MG23", "run_title", "x" * 66, "66 characters; a module reads 65 after \"TITLE> \""),
    ("MG23", "run_title", "two\r\nlines", "character 4 is a control character"),
    ("MG23", "run_title", "\u20ac", "character 1 is not a Latin-1 character"),
    ("MG23", "run_title", 5, "the run title is text, not 5"),
]


@pytest.mark.parametrize("module, field, value, why", BAD)
def test_values_a_deck_cannot_carry(module, field, value, why, tmp_path):
    path = tmp_path / f"{module}.INP"
    with pytest.raises(korva.InputError) as e:
        korva.write_deck(path, module, **{field: value})
    assert isinstance(e.value, ValueError)
    assert str(e.value).startswith(f"{field}: ")
    assert why in str(e.value)
    assert e.value.field == field and e.value.fields == (field,)
    assert not path.exists()


def test_titles_that_stand(tmp_path):
    path = tmp_path / "MG23.INP"
    for title in ["", " padded  ", "x" * 65, "caf\u00e9 \u00bd"]:
        korva.write_deck(path, "MG23", run_title=title)
        assert path.read_bytes().split(b"\r\n")[0] == b"TITLE> " + title.encode("latin-1")
        assert korva.read_deck(path)["run_title"] == title


def test_module_names():
    with pytest.raises(korva.InputError) as e:
        korva.write_deck("unused", "MG99")
    assert str(e.value) == "module: 'MG99' is not a module (MG23, MG26, MG20, MG17, MG31 or MG29)"
    assert e.value.field == "module"
    with pytest.raises(TypeError):
        korva.write_deck("unused", 23)


# MG26 deck text with line 11 (surface_area) replaced.
def mg26_deck(line11=b"1.0000E+02", lines=18):
    values = [b"TITLE> X", b"03", b"1.0000E+02", b"1.0000E-09", b"2.4000E+01", b"1.0000E-01",
              b"01", b"1.0000E-02", b"01", b"1.0000E-03", line11] + [b"0.0000E+00"] * 7
    return b"\r\n".join(values[:lines])


@pytest.mark.parametrize("data, field, message", [
    (mg26_deck(b"abc"), "surface_area",
     'MG26.INP line 11 (surface_area): "abc" is not a number'),
    (mg26_deck(b"1.0E+999"), "surface_area",
     'MG26.INP line 11 (surface_area): "1.0E+999" is beyond the range of numbers'),
    (mg26_deck(lines=11), "partition_coefficient",
     "MG26.INP line 12 (partition_coefficient): missing (the deck ends after line 11)"),
    (b"TITLE> X\r\nx3", "polymer_type", 'MG26.INP line 2 (polymer_type): "x3" is not a whole number'),
])
def test_deck_lines_that_cannot_be_read(data, field, message, tmp_path):
    path = tmp_path / "MG26.INP"
    path.write_bytes(data)
    with pytest.raises(korva.InputError) as e:
        korva.read_deck(path)
    assert str(e.value).endswith(message)
    assert e.value.field == field


def test_deck_reading_follows_the_module(tmp_path):
    # Fixed columns: no decimal point means two decimals, columns beyond the
    # field are ignored, a blank line is 0.
    data = mg26_deck(b"12345     trailing").replace(b"\r\n01\r\n1.0000E-02", b"\r\n  \r\n1.0000E-02", 1)
    path = tmp_path / "MG26.INP"
    path.write_bytes(data)
    values = korva.read_deck(path)
    assert values["surface_area"] == 123.45
    assert values["sides"] == 0


def test_mg23_line_8(tmp_path):
    path = tmp_path / "MG23.INP"
    korva.write_deck(path, "MG23", initial_concentration=0.01)
    assert korva.read_deck(path)["initial_concentration"] == 0.01
    # MG23 stops after line 7: a deck without line 8, or with no number
    # there, is still a deck, and the value is not given.
    for tail in [b"", b"\r\nnone"]:
        path.write_bytes(path.read_bytes().rsplit(b"\r\n", 1)[0] + tail)
        values = korva.read_deck(path)
        assert "initial_concentration" not in values
        korva.write_deck(path, **values)
        assert korva.read_deck(path)["initial_concentration"] == 0


def test_files_that_are_no_deck(tmp_path):
    with pytest.raises(FileNotFoundError):
        korva.read_deck(tmp_path / "MG23.INP")
    (tmp_path / "MG23.INP").mkdir()
    with pytest.raises(IsADirectoryError, match="is a folder, not a deck"):
        korva.read_deck(tmp_path / "MG23.INP")
    # A folder whose name gives no module is a folder before anything else.
    with pytest.raises(IsADirectoryError, match="is a folder, not a deck") as e:
        korva.read_deck(tmp_path)
    assert e.value.filename == str(tmp_path)
    os.mkfifo(tmp_path / "MG26.INP")
    with pytest.raises(OSError, match="is not a regular file"):
        korva.read_deck(tmp_path / "MG26.INP")
    big = tmp_path / "big.INP"
    big.write_bytes(b"x" * (64 * 1024 + 1))
    with pytest.raises(OSError, match="larger than 64 KB"):
        korva.read_deck(big, module="MG23")
    with pytest.raises(korva.InputError, match="does not name a module") as e:
        korva.read_deck(big)
    assert e.value.field == "module"


def test_a_path_with_a_nul_is_refused_as_open_refuses_it(tmp_path):
    # The file up to the NUL exists: it must not be the one read or written.
    deck = tmp_path / "MG23.INP"
    korva.write_deck(deck, "MG23", thickness=0.1)
    listing = tmp_path / "MG23.LIS"
    listing.write_bytes(b"      TITLE> x\r\n")
    for path in (f"{deck}\0.txt", os.fsencode(deck) + b"\0"):
        with pytest.raises(ValueError, match="embedded null byte"):
            korva.read_deck(path, module="MG23")
        with pytest.raises(ValueError, match="embedded null byte"):
            korva.write_deck(path, "MG23", thickness=0.2)
    with pytest.raises(ValueError, match="embedded null byte"):
        korva.read_listing(f"{listing}\0")
    assert korva.read_deck(deck)["thickness"] == 0.1


@pytest.mark.parametrize("module", MODULES)
def test_the_module_program_reads_what_read_deck_reads(module, tmp_path):
    # A written deck run by the module program: its listing echoes the
    # values read_deck gives (to the three digits it prints).
    rng = random.Random(7)
    for _ in range(20):
        values = random_values(module, rng)
        values.update(thickness=rng.uniform(0.01, 1), time_hours=rng.uniform(1, 1000), sides=rng.choice([1, 2]))
        korva.write_deck(tmp_path / f"{module}.INP", module, **values)
        deck = korva.read_deck(tmp_path / f"{module}.INP")
        run_module(module, tmp_path)
        listing = korva.read_listing(tmp_path / f"{module}.LIS")
        assert listing["title"] == ("TITLE> " + deck["run_title"]).rstrip()
        assert listing["inputs"]["TIME  (HRS)"] == printed(deck["time_hours"])
        assert listing["inputs"]["TOTAL POLYMER SHEET THICKNESS  (CM)"] == printed(deck["thickness"])
        sides = listing["inputs"]["DIFFUSION SPECIFIED AS"]
        assert sides == {1: "ONE-SIDED", 2: "TWO-SIDED"}[deck["sides"]]
