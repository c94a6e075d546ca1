"""evaluate: one scenario through the core, as the module program runs it."""

import random

import pytest

import korva
from conftest import MODULES, golden_decks, printed, run_module
from scenarios import scenario


def outcome_as_listed(module, values, listing):
    """evaluate's outcome checked against the module program's listing of
    the same deck; "ok", "advice", "error" or "stop"."""
    try:
        result = korva.evaluate(module, **values)
    except korva.InputError as e:
        assert e.fields and all(f in values for f in e.fields)
        if listing["error"] is not None:
            assert str(e) == listing["error"]
            return "error"
        assert str(e) == " ".join(listing["messages"])
        return "stop"
    assert listing["error"] is None
    assert result["module"] == module
    assert listing["advice"] == (result["status"] == "advice")
    for key in ("tau", "alpha", "beta", "gamma"):
        shown = None if result[key] is None else printed(result[key])
        assert shown == listing[key], key
    if listing["fraction_migrated"] is not None:
        assert printed(result["fm"]) == listing["fraction_migrated"]
    return result["status"]


@pytest.mark.parametrize("module", MODULES)
def test_random_scenarios_as_the_module_programs_list_them(module, tmp_path):
    rng = random.Random(f"evaluate {module}")
    seen = {"ok": 0, "advice": 0, "error": 0, "stop": 0}
    for _ in range(60):
        values = scenario(module, rng, korva.deck_fields(module))
        korva.write_deck(tmp_path / f"{module}.INP", module, **values)
        run_module(module, tmp_path)
        listing = korva.read_listing(tmp_path / f"{module}.LIS")
        seen[outcome_as_listed(module, values, listing)] += 1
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
    outcome_as_listed(module, values, korva.read_listing(deck.with_suffix(".LIS")))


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
