"""korva.uncertainty: percentiles against an exact quantile mapping, the
limit's probability against the samples, bytes on any thread count,
sensitivities, and distributions that are none."""

import math
import warnings

import numpy as np
import pytest

import korva

SHEET = dict(polymer_type=3, diffusivity=1e-9, time_hours=24, thickness=0.1, sides=1,
             initial_concentration=0.005)
# The EU Practical Guide's example 1 with D given, 1 kg of food over 6 dm2.
EU1 = dict(diffusivity=3.28e-11, molecular_weight=531, time_days=10, thickness=0.01, sides=1,
           phase=2, phase_volume_l=1, surface_area_dm2=6, partition_coefficient_polymer_food=1,
           initial_concentration_mg_kg=5000, polymer_density_g_cm3=0.945, polymer_type=3)


@pytest.mark.parametrize("field, spread, rising", [
    ("diffusivity", {"gsd": 3}, True),
    ("time_hours", {"min": 1, "max": 1000}, True),
    ("thickness", {"sd": 0.02}, False),
])
def test_a_monotone_outputs_percentiles_are_the_output_at_its_inputs_percentiles(field, spread, rising):
    # One uncertain input on which FM is monotone: FM's p-th percentile of
    # the N samples interpolates FM at the two order statistics of the input
    # around (N - 1) p / 100 (from the other end where FM falls with it) by
    # the same weight, and so is FM at the input's p-th percentile but for
    # the curvature between two neighbouring samples, which 2^16 samples
    # make small.
    # Without C0 the sensitivity is told of FM (early on, as here, the mass
    # per area does not depend on the thickness at all).
    sheet = {k: v for k, v in SHEET.items() if k != "initial_concentration"}
    percentiles = (5, 50, 95)
    n = 1 << 16
    figures, drawn = korva.uncertainty("MG23", {field: spread}, samples=n, seed=3,
                                       percentiles=percentiles, return_samples=True, **sheet)
    assert drawn[field].shape == drawn["fm"].shape == (n,)
    x = np.sort(drawn[field])
    if not rising:
        x = x[::-1]
    fm = lambda v: korva.evaluate("MG23", **{**sheet, field: v})["fm"]  # noqa: E731
    for p in percentiles:
        h = (n - 1) * p / 100
        lo = math.floor(h)
        below, above = fm(x[lo]), fm(x[lo + 1])
        got = figures[f"fm_p{p:02d}"][0]
        assert got == pytest.approx(below + (h - lo) * (above - below), rel=1e-13), p
        assert got == pytest.approx(fm(np.percentile(drawn[field], p if rising else 100 - p)), rel=1e-8), p
        assert math.isnan(figures[f"mass_per_area_mg_dm2_p{p:02d}"][0])
        # The errors are of the sampling: small and positive.
        assert 0 < figures[f"fm_p{p:02d}_error"][0] < 0.01 * got
    assert figures[f"sensitivity_{field}"][0] == pytest.approx(1, abs=0.01)


def test_the_figures_are_numpys_percentiles_of_the_samples_at_each_time():
    times = [2.0, 24.0, 240.0]
    figures, drawn = korva.uncertainty("MG23", {"diffusivity": {"gsd": 2}, "thickness": {"gsd": 1.2}},
                                       samples=4096, percentiles=(2.5, 50, 97.5), times_hours=times,
                                       time_to=[0.1], return_samples=True, **SHEET)
    assert list(figures["time_hours"]) == times
    assert drawn["fm"].shape == (3, 4096) and drawn["time_to_0.1_hours"].shape == (4096,)
    for t in range(3):
        for p, name in [(2.5, "p2.5"), (50, "p50"), (97.5, "p97.5")]:
            assert figures[f"fm_{name}"][t] == np.percentile(drawn["fm"][t], p)
            assert figures[f"mass_per_area_mg_dm2_{name}"][t] == \
                np.percentile(drawn["mass_per_area_mg_dm2"][t], p)
            assert figures[f"time_to_0.1_hours_{name}"][t] == np.percentile(drawn["time_to_0.1_hours"], p)
    # Each sample is the scenario at its draws, as evaluate gives it.
    for s in (0, 1234, 4095):
        at = dict(SHEET, diffusivity=drawn["diffusivity"][s], thickness=drawn["thickness"][s])
        assert drawn["fm"][1][s] == korva.evaluate("MG23", **{**at, "time_hours": 24})["fm"]
        assert drawn["time_to_0.1_hours"][s] == pytest.approx(korva.time_to("MG23", 0.1, **at), rel=1e-12)


def test_the_limits_probability_is_the_share_of_samples_above_it():
    spreads = {"diffusivity": {"gsd": 3}, "partition_coefficient_polymer_food": {"min": 0.1, "max": 10}}
    figures, drawn = korva.uncertainty("MG26", spreads, samples=8192, seed=11, sml_mg_kg=16,
                                       return_samples=True, **EU1)
    above = np.mean(drawn["food_concentration_mg_kg"] > 16)
    assert figures["probability_exceeds_sml"][0] == above
    assert 0.2 < above < 0.8
    assert 1 / 8192 <= figures["probability_exceeds_sml_error"][0] < 0.05
    # The food's concentration is 6 times the mass per area (6 dm2 per kg).
    assert np.allclose(drawn["food_concentration_mg_kg"], 6 * drawn["mass_per_area_mg_dm2"], rtol=1e-14)
    # Without a limit there is no probability; without the food no food.
    plain = korva.uncertainty("MG26", spreads, samples=64, **EU1)
    assert "probability_exceeds_sml" not in plain and "food_concentration_mg_kg_p50" not in plain


def test_the_same_seed_gives_the_same_figures_on_any_thread_count():
    spreads = {"diffusivity": {"gsd": 3}, "partition_coefficient_polymer_food": {"min": 0.1, "max": 10}}
    one = korva.uncertainty("MG26", spreads, samples=4096, seed=5, workers=1, sml_mg_kg=6,
                            times_hours=[24, 240], **EU1)
    many = korva.uncertainty("MG26", spreads, samples=4096, seed=5, workers=15, sml_mg_kg=6,
                             times_hours=[24, 240], **EU1)
    assert one.equals(many)
    # Another seed moves the figures, within their errors.
    other = korva.uncertainty("MG26", spreads, samples=4096, seed=6, sml_mg_kg=6,
                              times_hours=[24, 240], **EU1)
    assert not other.equals(one)
    for c in ("food_concentration_mg_kg_p50", "food_concentration_mg_kg_p95", "probability_exceeds_sml"):
        assert np.all(np.abs(other[c] - one[c]) < 3 * (one[c + "_error"] + other[c + "_error"])), c


def test_sensitivities_of_the_headline_output():
    # A field without spread explains nothing.
    f = korva.uncertainty("MG23", {"diffusivity": {"gsd": 2}, "thickness": {"gsd": 1}}, **SHEET)
    assert f["sensitivity_thickness"][0] == 0 and f["sensitivity_thickness_error"][0] == 0
    # C0 given: the mass per area is told of, which C0 moves as much as D
    # does. Early on (TAU below 1.0E-03) FM is 2 sqrt(TAU / pi), so the mass
    # goes as C0 D^(1/2): two independent log-normal factors X, Y of equal
    # log-variance s^2 ((ln 3 / 2)^2), whose product's first-order shares are
    # Var(X) E[Y]^2 / Var(XY) = (e^(s^2) - 1) / (e^(2 s^2) - 1) = 1 / (e^(s^2) + 1)
    # each, the rest their interaction.
    early = {**SHEET, "time_hours": 0.01}
    spreads = {"diffusivity": {"gsd": 3}, "initial_concentration": {"gsd": 3 ** 0.5}}
    share = 1 / (math.exp((math.log(3) / 2) ** 2) + 1)
    mass = korva.uncertainty("MG23", spreads, samples=1 << 14, **early)
    for field in spreads:
        assert mass[f"sensitivity_{field}"][0] == pytest.approx(share, abs=0.03), field
        assert mass[f"sensitivity_{field}_error"][0] < 0.03
    # The food given: its concentration, in proportion to the mass.
    food = korva.uncertainty("MG23", spreads, samples=1 << 14, contact_area_per_kg_dm2=6, **early)
    assert food["sensitivity_initial_concentration"][0] == pytest.approx(
        mass["sensitivity_initial_concentration"][0], rel=1e-12)
    # No C0: fm, which the food's area per kg does not move.
    no_c0 = {k: v for k, v in SHEET.items() if k != "initial_concentration"}
    fm = korva.uncertainty("MG23", {"diffusivity": {"gsd": 3}, "contact_area_per_kg_dm2": {"min": 1, "max": 100}},
                           samples=8192, contact_area_per_kg_dm2=6, **no_c0)
    assert abs(fm["sensitivity_contact_area_per_kg_dm2"][0]) < 0.02
    assert fm["sensitivity_diffusivity"][0] == pytest.approx(1, abs=0.02)
    assert np.isnan(fm["mass_per_area_mg_dm2_p50"][0])


def test_a_laminates_layer_field_may_be_uncertain():
    wall = dict(layer1_thickness=0.002, layer1_diffusivity=1e-11, layer2_thickness=0.03,
                layer2_diffusivity=1e-9, layer2_initial_concentration=2e-3, time_hours=240)
    figures, drawn = korva.uncertainty("LAMINATE", {"layer1_diffusivity": {"gsd": 3}}, samples=4096,
                                       return_samples=True, **wall)
    for p in (5, 50, 95):
        x = np.percentile(drawn["layer1_diffusivity"], p)
        want = korva.evaluate("LAMINATE", **{**wall, "layer1_diffusivity": x})
        assert figures[f"fm_p{p:02d}"][0] == pytest.approx(want["fm"], rel=1e-4)
        assert figures[f"mass_per_area_mg_dm2_p{p:02d}"][0] == pytest.approx(
            want["mass_per_area_mg_dm2"], rel=1e-4)


def test_a_sample_count_is_rounded_up_to_what_the_sampler_takes():
    with pytest.warns(UserWarning, match=r"1000 samples are not 16 replicates of a power of two .*; 1024 are drawn"):
        _, drawn = korva.uncertainty("MG23", {"diffusivity": {"gsd": 2}}, samples=1000,
                                     return_samples=True, **SHEET)
    assert drawn["fm"].shape == (1024,)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        korva.uncertainty("MG23", {"diffusivity": {"gsd": 2}}, samples=512, **SHEET)


@pytest.mark.parametrize("distributions, field, why", [
    ({"diffusivity": {"gsd": 0.5}}, "diffusivity", "the geometric standard deviation 0.5 is below 1"),
    ({"diffusivity": {"min": 1e-9}}, "diffusivity", "min and max go together"),
    ({"diffusivity": {"min": 2e-9, "max": 1e-9}}, "diffusivity", ""),
    ({"diffusivity": {"gsd": 2, "sd": 1e-10}}, "diffusivity", "give one kind of spread"),
    ({"diffusivity": {"gs": 2}}, "diffusivity", "no spread 'gs'; a spread is"),
    ({"diffusivity": {}}, "diffusivity", "the spread is empty"),
    ({"diffusivity": 3}, "diffusivity", "a spread is a dict"),
    ({"diffusivity": {"gsd": "three"}}, "diffusivity", "its gsd 'three' is not a number"),
    ({"diffusivity": {"sd": float("inf")}}, "diffusivity", "its sd inf is not a finite number"),
    ({"sides": {"gsd": 2}}, "sides", "is no real value"),
    ({"thickness_um": {"gsd": 2}}, "thickness_um", "give the spread by the field's own name, thickness"),
    ({"thicknes": {"gsd": 2}}, "thicknes", "no such field"),
    ({"molecular_weight": {"gsd": 2}}, "molecular_weight", "spreads the value given about itself"),
    ({}, "distributions", "no field is given a spread"),
])
def test_a_distribution_that_is_none_names_its_field(distributions, field, why):
    with pytest.raises(korva.InputError) as e:
        korva.uncertainty("MG23", distributions, samples=64, **SHEET)
    assert e.value.fields == (field,)
    assert str(e.value).startswith(f"{field}: ") and why in str(e.value)


@pytest.mark.parametrize("options, field", [
    (dict(samples=0), "samples"), (dict(samples=2.5), "samples"), (dict(seed=-1), "seed"),
    (dict(seed=2 ** 64), "seed"), (dict(percentiles=(5, 101)), "percentiles"),
    (dict(percentiles=(5, 5.0)), "percentiles"), (dict(times_hours=[0]), "times_hours"),
    (dict(time_to=[1.5]), "time_to"),
])
def test_bad_settings_name_themselves(options, field):
    with pytest.raises(korva.InputError) as e:
        korva.uncertainty("MG23", {"diffusivity": {"gsd": 2}}, **{"samples": 64, **options}, **SHEET)
    assert e.value.field == field


def test_the_scenario_at_its_medians_raises_as_evaluate_does():
    # D estimated from a category that has none: the module's stop.
    with pytest.raises(korva.InputError, match="PROGRAM STOP"):
        korva.uncertainty("MG23", {"thickness": {"gsd": 2}},
                          **{**SHEET, "diffusivity": 0, "polymer_type": 0, "molecular_weight": 100})
    # Samples the model cannot take: NaN figures and a warning with the
    # first such sample. Piringer's D overflows for a molar mass above some
    # 2.4E+05, a sixth of these.
    with pytest.warns(RuntimeWarning, match=r"^korva.uncertainty: fm has no value at \d+ of 64 samples, "
                                            r"so its figures are NaN; the first, sample \d+ "
                                            r"\(molecular_weight=\d+\): molecular_weight: the molar mass"):
        f = korva.uncertainty("MG23", {"molecular_weight": {"min": 100, "max": 1e6}}, samples=64,
                              polymer="LDPE", temperature_c=23, molecular_weight=531, time_hours=24,
                              thickness=0.1, sides=1)
    assert math.isnan(f["fm_p50"][0])
