"""evaluate: one scenario through the core, as the module program runs it."""

import csv
import json
import random
import re
import subprocess
import warnings

import numpy as np
import pytest

import korva
from conftest import BIN, MODULES, golden_decks, printed, run_module
from scenarios import scenario


def outcome_as_listed(module, values, path):
    """evaluate's outcome checked against the module program's listing of
    the same deck (at path); "ok", "advice", "error" or "stop"."""
    listing = korva.read_listing(path)
    try:
        result = korva.evaluate(module, **values)
    except korva.InputError as e:
        assert e.fields and all(f in values for f in e.fields)
        if listing["error"] is not None:
            # The listing names the deck lines ("MG26.INP line 11: ..."),
            # Python the fields ("surface_area: ..."); what is wrong is the same.
            place, what = listing["error"].split(": ", 1)
            assert place.startswith(f"{module}.INP")
            assert str(e) == ", ".join(e.fields) + ": " + what
            return "error"
        # The stop message on one line, runs of blanks as one.
        assert str(e) == " ".join(" ".join(listing["messages"]).split())
        return "stop"
    assert listing["error"] is None
    assert result["module"] == module
    assert listing["advice"] == (result["status"] == "advice")
    for key in ("tau", "alpha", "beta", "gamma"):
        shown = None if result[key] is None else printed(result[key])
        assert shown == listing[key], key
    shown = re.search(r"^      FRACTION MIGRATED +(\S+)\r$", path.read_bytes().decode("latin-1"), re.M)
    assert result["fm_printed"] == (shown.group(1) if shown else None)
    return result["status"]


@pytest.mark.parametrize("module", MODULES)
def test_random_scenarios_as_the_module_programs_list_them(module, tmp_path):
    rng = random.Random(f"evaluate {module}")
    seen = {"ok": 0, "advice": 0, "error": 0, "stop": 0}
    for _ in range(60):
        values = scenario(module, rng, korva.deck_fields(module))
        korva.write_deck(tmp_path / f"{module}.INP", module, **values)
        run_module(module, tmp_path)
        seen[outcome_as_listed(module, values, tmp_path / f"{module}.LIS")] += 1
    # The scenarios reach the model most of the time.
    assert seen["ok"] > 30, seen


# The codes each menu offers (0 where the question is not always asked).
MENUS = {
    "polymer_type": {0, 1, 2, 3, 4, 5, 6, 8},
    "sides": {1, 2},
    "phase": {0, 1, 2, 3},
    "position": {0, 1, 2},
    "location": {0, 1, 2},
    "flow_type": {0, 1, 2},
    "solid_type": {0, 1, 2, 3, 4, 5, 6},
}


@pytest.mark.parametrize("module, deck", golden_decks())
def test_golden_decks_as_their_listings(module, deck):
    try:
        values = korva.read_deck(deck, module=module)
    except korva.InputError:
        return  # no scenario: the deck itself is unreadable
    values.pop("module")
    negative = [k for k, v in values.items() if not isinstance(v, str) and v < 0]
    if negative:
        # A hand-edited deck's negative value is refused before the module
        # sees it, as korva-batch refuses it.
        with pytest.raises(korva.InputError) as e:
            korva.evaluate(module, **values)
        assert e.value.field in negative
        return
    outside = [k for k, v in values.items() if k in MENUS and v not in MENUS[k]]
    if outside:
        # A code no menu offers, which a deck carries and the module reads,
        # is refused as a CSV cell is (korva-batch reads decks as the module).
        with pytest.raises(korva.InputError, match="is not one of the choices") as e:
            korva.evaluate(module, **values)
        assert e.value.field in outside
        return
    outcome_as_listed(module, values, deck.with_suffix(".LIS"))


@pytest.mark.parametrize("field, value, why", [
    ("thickness", -0.1, "thickness: -0.1 is less than 0"),
    ("thickness", "abc", 'thickness: "abc" is not a number'),
    ("thickness", "-1", 'thickness: "-1" is less than 0'),
    ("thickness", float("inf"), "thickness: inf is not a finite number"),
    ("thickness", True, "thickness: True is a truth value, not a number"),
    ("sides", 3.5, "sides: 3.5 is not a whole number"),
    ("sides", 3, "sides: 3 is not one of the choices: 1 One Side or 2 Two Sides"),
    ("sides", 0, "sides: 0 is not one of the choices"),
    ("sides", "three", "sides: 'three' is not one of the choices: 1 One Side or 2 Two Sides"),
    ("polymer_type", 7, "polymer_type: 7 is not one of the choices: 0 .*, 3 LDPE, .* or 8"),
    ("phase", "Fire", r"phase: 'Fire' is not one of the choices: 0 \(not asked\), 1 Air, 2 Water or 3 Solid"),
    ("thicknes", 0.1, "thicknes: no such field; the fields of an MG23 deck are run_title"),
])
def test_bad_input_names_the_field(field, value, why):
    values = dict(polymer_type=3, molecular_weight=100, time_hours=24, thickness=0.1, sides=1)
    with pytest.raises(korva.InputError, match="^" + why) as e:
        korva.evaluate("MG23", **{**values, field: value})
    assert e.value.field == field


def test_full_precision_values_a_deck_could_not_carry():
    # No deck between: the values reach the core as given.
    values = dict(polymer_type=3, diffusivity=1.23456789e-9, time_hours=24, thickness=0.1, sides=1)
    exact = korva.evaluate("MG23", **values)
    rounded = korva.evaluate("MG23", **{**values, "diffusivity": 1.2346e-9})
    assert exact["diffusivity_used"] == 1.23456789e-9
    assert exact["tau"] != rounded["tau"]
    assert korva.evaluate("MG23", **{**values, "time_hours": 1e120})["fm"] == 1.0


def batch_rows(path, *options):
    """korva-batch's JSON Lines for a CSV file."""
    run = subprocess.run([str(BIN / "korva-batch"), "--json", *options, str(path)],
                         capture_output=True, text=True, timeout=120)
    assert run.returncode in (0, 1), run.stderr
    return [json.loads(line) for line in run.stdout.splitlines()]


def write_csv(path, rows):
    names = sorted({k for r in rows for k in r})
    with open(path, "w", newline="") as f:
        w = csv.DictWriter(f, names)
        w.writeheader()
        for r in rows:
            w.writerow({k: repr(v) if isinstance(v, float) else v for k, v in r.items()})
    return names


def test_the_same_columns_and_values_as_korva_batch(tmp_path):
    rng = random.Random("batch")
    rows = []
    for module in MODULES:
        for _ in range(40):
            values = scenario(module, rng, korva.deck_fields(module))
            # Full precision: no deck between, in either.
            values.update({k: v * (1 + rng.random() * 1e-7) for k, v in values.items()
                           if isinstance(v, float) and k != "polymer_saturation"})
            rows.append({"module": module, **values})
    names = write_csv(tmp_path / "scenarios.csv", rows)
    out = batch_rows(tmp_path / "scenarios.csv")
    assert len(out) == len(rows)
    kinds = set()
    for row, got in zip(rows, out):
        columns = {k: v for k, v in got.items() if k not in names or k == "module"}
        values = dict(row)
        module = values.pop("module")
        try:
            result = korva.evaluate(module, **values)
        except korva.InputError as e:
            assert columns["status"] == "error"
            kinds.add("error")
            continue
        kinds.add(result["status"])
        assert list(result) == list(columns)
        assert result == columns
    assert kinds == {"ok", "advice", "error"}


def test_version_is_korva_batchs():
    run = subprocess.run([str(BIN / "korva-batch"), "--version"], capture_output=True, text=True)
    assert run.stdout.split() == [korva.__version__]


# A spreadsheet's rows as a user has them: menu texts, empty cells, a row
# without a module (routed), values the module does not use.
SHEET = """\
run_title,module,polymer_type,molecular_weight,diffusivity,time_hours,thickness,sides,initial_concentration,phase,partitioning,mass_transfer,phase_volume,surface_area,partition_coefficient,mass_transfer_coefficient,position,location,surface_length,air_velocity
LDPE both sides,MG23,LDPE,250,,24,0.1,two sides,0.01,,,,,,,,,,,
Water volume,,1,100,1e-9,24,0.1,One Side,0.01,water,yes,no,1e-3,1000,0.01,,,,,
Still air,MG20,natural rubber,100,1e-9,24,0.1,1,0.01,Air,,,,,1,1e-7,,,,
Air estimated,,HDPE,300,,48,0.05,2,0.02,1,y,yes,1e-3,100,1e-3,,Horizontal,Outdoors,10,100
Unused values,,3,100,,24,0.1,1,,,,,1e-3,100,0.5,,,,,
Bad code,MG23,LDPE,100,,24,0.1,3,,,,,,,,,,,,
"""


def test_rows_of_a_dataframe_from_a_csv_as_korva_batch_reads_them(tmp_path):
    pandas = pytest.importorskip("pandas")
    path = tmp_path / "sheet.csv"
    path.write_text(SHEET)
    batch = batch_rows(path)
    frame = pandas.read_csv(path)  # empty cells NaN, texts str, numbers float
    assert len(batch) == len(frame) == 6
    for row, want in zip(frame.to_dict("records"), batch):
        result = {k: v for k, v in want.items() if k not in frame.columns or k == "module"}
        module = row.pop("module")
        module = None if isinstance(module, float) else module
        if want["status"] == "error":
            with pytest.raises(korva.InputError, match="sides: '3' is not one of the choices"):
                korva.evaluate(module, **row)
            assert "column sides: \"3\" is not one of the choices: 1 One Side or 2 Two Sides" in want["message"]
            continue
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            got = korva.evaluate(module, **row)
        assert got == result, row["run_title"]
        # A value the module does not use: the table's message, as a warning.
        assert [str(w.message) for w in caught if w.category is UserWarning] == \
            ([result["message"]] if result["message"] else [])
    assert [r["module"] for r in batch] == ["MG23", "MG26", "MG20", "MG17", "MG23", "MG23"]
    assert batch[4]["message"] == ("phase_volume, surface_area and partition_coefficient are "
                                   "not used by MG23 (no phase given)")


@pytest.mark.parametrize("given, same", [
    (dict(polymer_type="LDPE", sides="Two Sides"), dict(polymer_type=3, sides=2)),
    (dict(polymer_type=" ldpe ", sides="two   sides"), dict(polymer_type=3, sides=2)),
    (dict(polymer_type="3", sides=2.0), dict(polymer_type=3, sides=2)),
    (dict(polymer_type="PVC", sides="ONE-SIDED"), dict(polymer_type=6, sides=1)),
    (dict(thickness="0.1", time_hours=" 24 "), dict(thickness=0.1, time_hours=24)),
    (dict(diffusivity=None), {}),
    (dict(diffusivity=float("nan")), {}),
    (dict(diffusivity=np.float32("nan")), {}),
    (dict(diffusivity=""), {}),
    (dict(diffusivity="   "), {}),
    (dict(initial_concentration=np.nan, run_title=np.nan), {}),
])
def test_cells_as_korva_batch_takes_them(given, same):
    sheet = dict(polymer_type=3, molecular_weight=100, time_hours=24, thickness=0.1, sides=1)
    assert korva.evaluate("MG23", **{**sheet, **given}) == korva.evaluate("MG23", **{**sheet, **same})


def test_pandas_na_is_an_empty_cell():
    pandas = pytest.importorskip("pandas")
    sheet = dict(polymer_type=3, molecular_weight=100, time_hours=24, thickness=0.1, sides=1)
    assert korva.evaluate("MG23", **sheet, diffusivity=pandas.NA) == korva.evaluate("MG23", **sheet)


@pytest.mark.parametrize("phase, partitioning, mass_transfer, module", [
    (None, False, False, "MG23"),
    (0, True, True, "MG17"),  # as korva-batch routes it: no phase is not a solid
    ("air", False, False, "MG23"),
    (1, True, False, "MG26"),
    ("Water", "yes", "no", "MG26"),
    (2, False, True, "MG20"),
    ("water", "n", "y", "MG20"),
    (1, 1, 1, "MG17"),
    ("Air", "Consider", "Consider", "MG17"),
    (3, False, False, "MG31"),
    ("solid", False, True, "MG31"),
    (3, True, False, "MG29"),
    ("Solid", "true", "false", "MG29"),
    (np.nan, "", "", "MG23"),
    (2.0, 1.0, 0.0, "MG26"),  # a table's column of codes and answers as floats
    ("2", None, np.nan, "MG23"),
])
def test_route_as_korvas_answers_lead(phase, partitioning, mass_transfer, module):
    assert korva.route(phase=phase, partitioning=partitioning, mass_transfer=mass_transfer) == module


def test_route_refuses_what_is_no_answer():
    with pytest.raises(korva.InputError, match="^phase: 4 is not one of the choices") as e:
        korva.route(phase=4)
    assert e.value.field == "phase"
    with pytest.raises(korva.InputError, match="^partitioning: 'maybe' is neither yes nor no"):
        korva.route(phase=1, partitioning="maybe")
    with pytest.raises(korva.InputError, match="^mass_transfer: 2 is neither yes nor no"):
        korva.route(phase=1, mass_transfer=2)
    with pytest.raises(korva.InputError, match="^mass_transfer: 0.5 is neither yes nor no"):
        korva.route(phase=1, mass_transfer=0.5)
    with pytest.raises(korva.InputError, match="^phase: 2.5 is not a whole number"):
        korva.route(phase=2.5)


def test_module_none_routes_and_says_how_in_the_warning():
    values = dict(polymer_type=3, molecular_weight=100, time_hours=24, thickness=0.1, sides=1,
                  phase_volume=1e-3, surface_area=100)
    with pytest.warns(UserWarning, match=r"^phase_volume and surface_area are not used by MG23 "
                                         r"\(no phase given\)$"):
        r = korva.evaluate(**values)
    assert r["module"] == "MG23"
    assert r["message"] == "phase_volume and surface_area are not used by MG23 (no phase given)"
    routed = korva.evaluate(None, phase="water", partitioning=True, partition_coefficient=0.5, **values)
    assert routed == korva.evaluate("MG26", phase=2, partition_coefficient=0.5, **values)
    assert routed["module"] == "MG26" and routed["message"] is None
    # Given a module, the routing answers are not asked.
    assert korva.evaluate("MG26", phase=2, partitioning="no", partition_coefficient=0.5, **values) == routed
    with pytest.warns(UserWarning, match="are not used by MG23$"):
        korva.evaluate("MG23", **values)
    with pytest.warns(UserWarning, match="not used by MG23"):
        korva.curve(None, [1.0, 2.0], **values)
    with pytest.warns(UserWarning, match="not used by MG23"):
        korva.time_to(None, 0.1, **values)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        korva.evaluate(None, **{**values, "phase_volume": None, "surface_area": np.nan})
