"""evaluate: one scenario through the core, as the module program runs it."""

import csv
import json
import random
import re
import subprocess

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
            assert str(e) == listing["error"]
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
    outcome_as_listed(module, values, deck.with_suffix(".LIS"))


@pytest.mark.parametrize("field, value, why", [
    ("thickness", -0.1, "thickness: -0.1 is less than 0"),
    ("thickness", "0.1", "thickness: '0.1' is text, not a number"),
    ("sides", 3.5, "sides: 3.5 is not a whole number"),
    ("phase", 1, "phase: MG23 takes no phase"),
    ("thicknes", 0.1, "thicknes: no such field"),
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
