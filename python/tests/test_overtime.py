"""curve and time_to: one scenario over time."""

import csv
import json
import random
import subprocess
import warnings

import numpy as np
import pytest

import korva
from conftest import BIN, MODULES
from scenarios import scenario


def completed_scenario(module, seed):
    """A random scenario of the module that runs to a result."""
    rng = random.Random(f"{module} {seed}")
    while True:
        values = scenario(module, rng, korva.deck_fields(module))
        try:
            korva.evaluate(module, **values)
            return values
        except korva.InputError:
            continue


def cell(value):
    return None if isinstance(value, float) and np.isnan(value) else value


@pytest.mark.parametrize("module", MODULES)
def test_a_curve_is_evaluate_at_each_time(module):
    values = completed_scenario(module, 1)
    times = np.geomspace(values["time_hours"] / 1e3, values["time_hours"] * 1e3, 25)
    c = korva.curve(module, times, **values)
    first = korva.evaluate(module, **{**values, "time_hours": times[0]})
    assert list(c) == ["time_hours", *first]
    np.testing.assert_array_equal(c["time_hours"], times)
    for i, t in enumerate(times):
        row = korva.evaluate(module, **{**values, "time_hours": t})
        assert {k: cell(c[k][i]) for k in row} == row, i
    # The fraction migrated never falls as time goes on.
    assert np.all(np.diff(c["fm"]) >= 0)


def test_a_curve_as_korva_batch_times_gives_it(tmp_path):
    values = completed_scenario("MG17", 2)
    times = [0.5, 3.0, 48.0, 1000.0]
    path = tmp_path / "one.csv"
    with open(path, "w", newline="") as f:
        w = csv.DictWriter(f, ["module", *values])
        w.writeheader()
        w.writerow({"module": "MG17", **{k: repr(v) if isinstance(v, float) else v
                                        for k, v in values.items()}})
    run = subprocess.run([str(BIN / "korva-batch"), "--json", "--times", ",".join(map(repr, times)),
                          str(path)], capture_output=True, text=True, timeout=60)
    rows = [json.loads(line) for line in run.stdout.splitlines()]
    c = korva.curve("MG17", times, **values)
    for i, row in enumerate(rows):
        columns = {k: v for k, v in row.items() if k not in values or k == "time_hours"}
        assert list(columns) == list(c)
        assert columns == {k: cell(c[k][i]) for k in c}


def test_curve_times_and_errors():
    values = completed_scenario("MG26", 3)
    assert korva.curve("MG26", [], **values)["fm"].shape == (0,)
    np.testing.assert_array_equal(korva.curve("MG26", np.array([1, 2], dtype=np.int8), **values)["fm"],
                                  korva.curve("MG26", [1.0, 2.0], **values)["fm"])
    for times, why in [([1.0, 0.0], "times_hours: time 1 is 0, not a finite number of hours greater than 0"),
                       ([np.nan], "times_hours: time 0 is nan"),
                       ([[1.0, 2.0]], "times_hours: one sequence of times is needed")]:
        with pytest.raises(korva.InputError, match="^" + why) as e:
            korva.curve("MG26", times, **values)
        assert e.value.field == "times_hours"
    with pytest.raises(TypeError, match="^times_hours: booleans"):
        korva.curve("MG26", [True], **values)
    # The module's own error, at every time alike.
    with pytest.raises(korva.InputError, match=r"^surface_area: the surface area 0.00E\+00 is not") as e:
        korva.curve("MG26", [1.0, 2.0], **{**values, "surface_area": 0.0})
    assert e.value.fields == ("surface_area",)


@pytest.mark.parametrize("module", MODULES)
def test_time_to_is_the_inverse_of_the_curve(module):
    values = completed_scenario(module, 4)
    final = korva.curve(module, [1e12], **values)["fm"][0]
    fractions = np.array([1e-3, 1e-2, 0.1, 0.5, 0.9]) * final
    hours = korva.time_to(module, fractions, **values)
    assert hours.shape == fractions.shape and np.all(np.isfinite(hours))
    fm = korva.curve(module, hours, **values)["fm"]
    np.testing.assert_allclose(fm, fractions, rtol=1e-5)
    # It does not depend on where the search starts.
    np.testing.assert_allclose(korva.time_to(module, fractions, **{**values, "time_hours": 0}),
                               hours, rtol=1e-6)


def test_fractions_never_reached_and_outside():
    sheet = dict(polymer_type=3, molecular_weight=100, thickness=0.1, sides=1)
    values = dict(sheet, phase=1, phase_volume=1e-6, surface_area=100, partition_coefficient=0.5)
    # ALPHA 0.05: MG26 tends to 0.05/1.05.
    hours = korva.time_to("MG26", [[0.04, 0.05, 1.0]], **values)
    assert hours.shape == (1, 3)
    assert np.isfinite(hours[0, 0]) and np.isinf(hours[0, 1:]).all()
    scalar = korva.time_to("MG23", 0.5, **sheet)
    assert isinstance(scalar, np.float64) and np.isfinite(scalar)
    assert np.isinf(korva.time_to("MG23", 1.0, **sheet))
    with pytest.warns(RuntimeWarning, match=r"korva.time_to: 2 of 3 fractions gave NaN; the first, "
                                            r"fraction 0 is not greater than 0"):
        hours = korva.time_to("MG26", [0.01, 0.0, -1.0], **values)
    assert np.isfinite(hours[0]) and np.isnan(hours[1:]).all()
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert np.isnan(korva.time_to("MG26", np.nan, **values))


def test_time_to_of_a_scenario_without_a_result():
    with pytest.raises(korva.InputError, match="^PROGRAM STOP. INPUT ERROR.") as e:
        korva.time_to("MG23", 0.1, polymer_type=0, thickness=0.1, sides=1)
    assert e.value.fields == ("polymer_type", "diffusivity")
