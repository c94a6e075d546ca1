"""Conditions of use and compliance through the package: the EU examples,
Arrhenius, a hot fill, the food's concentration against its limit, unit
aliases, and errors naming the fields."""

import math
import re

import numpy as np
import pytest

import korva
from korva import _korva

R = 8.314462618  # J/(mol K), CODATA 2018 (exact in the SI since 2019)

# The EU Practical Guide's example 1: an additive of M 531 in LDPE (density
# 0.945, 5000 mg/kg), 100 um, one side, 10 days at 5 C into 1 kg of olive
# oil over 6 dm2, K_P/F 1. The Guide gives 2.8 mg/dm2; Piringer's D is
# 3.28E-11 cm2/s.
EU1 = dict(polymer="LDPE", molecular_weight=531, temperature_c=5, thickness=0.01, time_days=10,
           sides=1, phase=2, phase_volume_l=1, surface_area_dm2=6,
           partition_coefficient_polymer_food=1, initial_concentration_mg_kg=5000,
           polymer_density_g_cm3=0.945)


@pytest.mark.parametrize("molecular_weight, mg_dm2", [(531, 2.81), (214, 4.70)])
def test_the_eu_practical_guides_examples_to_three_digits(molecular_weight, mg_dm2):
    r = korva.evaluate("MG26", **{**EU1, "molecular_weight": molecular_weight})
    assert round(r["mass_per_area_mg_dm2"], 2) == mg_dm2
    if molecular_weight == 531:
        assert f"{r['diffusivity_used']:.3g}" == "3.28e-11"
    # 6 dm2 per kg of food by the EU convention unless a food mass is given.
    food = korva.evaluate("MG26", **EU1, sml_mg_kg=60)
    assert food["food_concentration_mg_kg"] == pytest.approx(food["mass_per_area_mg_dm2"] * 6, rel=1e-14)
    kg = korva.evaluate("MG26", **EU1, food_mass_kg=0.5)
    assert kg["food_concentration_mg_kg"] == pytest.approx(kg["mass_per_area_mg_dm2"] * 6 / 0.5, rel=1e-14)


def test_arrhenius_a_year_at_23_c_is_19_days_at_40_c():
    # D(40 C) / D(23 C) for 134.4 kJ/mol, worked out here.
    factor = math.exp(134.4e3 / R * (1 / 296.15 - 1 / 313.15))
    assert round(365 / factor, 1) == 18.9
    sheet = dict(diffusivity=2e-12, thickness=0.02, sides=1, polymer_type=3)
    at23 = korva.evaluate("MG23", time_days=365, temperature_c=23, **sheet)
    moved = dict(reference_temperature_c=23, temperature_c=40, activation_energy_kj_mol=134.4, **sheet)
    at40 = korva.evaluate("MG23", time_days=365 / factor, **moved)
    assert at40["diffusivity_used"] == pytest.approx(2e-12 * factor, rel=1e-13)
    assert at40["fm"] == pytest.approx(at23["fm"], rel=1e-12)
    assert f"{korva.evaluate('MG23', time_days=18.9, **moved)['fm']:.3g}" == f"{at23['fm']:.3g}"


@pytest.mark.parametrize("module, phase", [
    ("MG23", {}),
    ("MG26", dict(phase=2, phase_volume=1e-4, surface_area=100, partition_coefficient=0.2)),
])
def test_a_hot_fill_is_its_equivalent_time_at_25_c(module, phase):
    # 2 h at 95 C then 4380 h at 25 C, D given at 25 C with 80 kJ/mol: as
    # 4380 h plus 2 h times D(95)/D(25) at 25 C.
    ea = 80.0
    equivalent = 2 * math.exp(ea * 1e3 / R * (1 / 298.15 - 1 / 368.15)) + 4380
    sheet = dict(diffusivity=1e-12, thickness=0.05, sides=1, polymer_type=3, **phase)
    history = korva.evaluate(module, temperature_history="2@95;4380@25", reference_temperature_c=25,
                             activation_energy_kj_mol=ea, **sheet)
    constant = korva.evaluate(module, time_hours=equivalent, **sheet)
    assert history["fm"] == pytest.approx(constant["fm"], rel=1e-12)
    # The 2 hours at 95 C count as some 900 at 25 C.
    assert korva.evaluate(module, time_hours=4382, **sheet)["fm"] < history["fm"]


def test_the_food_against_its_limit():
    r = korva.evaluate("MG26", **EU1, sml_mg_kg=6)
    conc = r["food_concentration_mg_kg"]
    assert f"{conc:.3g}" == "16.9" and r["verdict"] == "exceeds"
    assert r["margin"] == pytest.approx(6 / conc, rel=1e-14)
    # At the time to the limit the food holds the limit.
    hours = r["time_to_sml_hours"]
    assert 0 < hours < 240
    at = {k: v for k, v in EU1.items() if k != "time_days"}
    assert korva.evaluate("MG26", **at, time_hours=hours, sml_mg_kg=6)["food_concentration_mg_kg"] == \
        pytest.approx(6, rel=1e-6)
    # The same through curve and evaluate_table; never, above the food's
    # final concentration (FM-final 166.7/167.7 of 4.725 mg/dm2, times 6).
    c = korva.curve("MG26", [24, 240, 2400], **at, sml_mg_kg=6)
    assert np.all(c["time_to_sml_hours"] == hours)
    assert c["verdict"] == ["complies", "exceeds", "exceeds"]  # 24 h is before the limit
    final = 6 * 0.945 * 5000e-6 * 0.01 * 1e5 * (1000 / 6) / (1 + 1000 / 6)
    lax = korva.evaluate("MG26", **EU1, sml_mg_kg=final * 1.001)
    assert lax["time_to_sml_hours"] is None and lax["verdict"] == "complies"
    assert korva.evaluate("MG26", **EU1, sml_mg_kg=final * 0.999)["time_to_sml_hours"] > 240
    table = korva.evaluate_table([{**EU1, "sml_mg_kg": 6}, {**EU1, "sml_mg_kg": final * 1.001}],
                                 module="MG26")
    assert table["time_to_sml_hours"][0] == hours and math.isnan(table["time_to_sml_hours"][1])
    assert list(table["verdict"]) == ["exceeds", "complies"]
    # Without a limit no verdict; without the food no food columns.
    assert "verdict" not in korva.evaluate("MG26", **EU1, food_mass_kg=1)
    assert "food_concentration_mg_kg" not in korva.evaluate("MG26", **EU1)


# Each alias and its factor to the field's unit, stated here.
ALIASES = {
    "thickness_um": ("thickness", 1e-4), "thickness_mm": ("thickness", 0.1),
    "phase_volume_l": ("phase_volume", 1e-3), "phase_volume_ml": ("phase_volume", 1e-6),
    "surface_area_dm2": ("surface_area", 100.0), "surface_area_m2": ("surface_area", 1e4),
    "time_days": ("time_hours", 24.0),
}
SHEET = dict(polymer_type=3, molecular_weight=100, thickness=0.01, time_hours=24, sides=1, phase=2,
             phase_volume=1e-3, surface_area=600, partition_coefficient=0.5, initial_concentration=1e-3)


@pytest.mark.parametrize("alias", ALIASES)
def test_a_unit_alias_is_its_field_in_its_unit(alias):
    assert {a: (f, x) for a, f, x in _korva.aliases()} == ALIASES
    field, factor = ALIASES[alias]
    value = 2.5
    by_field = korva.evaluate("MG26", **{**SHEET, field: value * factor})
    by_alias = korva.evaluate("MG26", **{k: v for k, v in SHEET.items() if k != field}, **{alias: value})
    assert by_alias == by_field
    with pytest.raises(korva.InputError, match=f"^{field}, {alias}: both give {field}") as e:
        korva.evaluate("MG26", **SHEET, **{alias: value})
    assert e.value.fields == (field, alias)


@pytest.mark.parametrize("extra, fields, why", [
    (dict(thickness=None, thickness_um=1, thickness_mm=None), ("thickness_um", "thickness_mm"),
     "both give thickness"),
    (dict(partition_coefficient_polymer_food=2), ("partition_coefficient", "partition_coefficient_polymer_food"),
     r"give the partition coefficient in one direction only"),
    (dict(polymer="PEX", temperature_c=20), ("polymer",), r"no polymer \"PEX\"; the names are LDPE, LLDPE, HDPE"),
    (dict(temperature_history="0@95", diffusivity=1e-9, reference_temperature_c=25, activation_energy_kj_mol=80),
     ("temperature_history",), r"^temperature_history: step 1 lasts \"0\" hours"),
    (dict(temperature_history="2@95;4@-300", diffusivity=1e-9, reference_temperature_c=25,
          activation_energy_kj_mol=80), ("temperature_history",), r"^temperature_history: step 2 is at .* absolute zero"),
    (dict(initial_concentration_mg_kg=5, polymer_density_g_cm3=1), ("initial_concentration", "initial_concentration_mg_kg"),
     "give the initial concentration once"),
    (dict(temperature_c="hot"), ("temperature_c",), '"hot" is not a number'),
    (dict(diffusivity=1e-9, reference_temperature_c=23, temperature_c=40), ("activation_energy_kj_mol",),
     "the diffusivity is given at 23 C and used at 40 C: an activation energy"),
    (dict(temperature_c=-300, diffusivity=1e-9, reference_temperature_c=20, activation_energy_kj_mol=80),
     ("temperature_c",), r"the temperature -300 C is at or below absolute zero"),
    (dict(sml_mg_kg=-6), ("sml_mg_kg",), "-6 is less than 0"),
])
def test_conditions_that_cannot_be_met_name_their_fields(extra, fields, why):
    values = {k: v for k, v in {**SHEET, **extra}.items() if v is not None or k not in SHEET}
    with pytest.raises(korva.InputError) as e:
        korva.evaluate("MG26", **values)
    assert e.value.fields == fields
    assert str(e.value).startswith(", ".join(fields) + ": ")
    assert re.search(why, str(e.value)), str(e.value)


def test_a_temperature_is_none_where_blank_and_may_be_below_0():
    cold = dict(diffusivity=1e-9, reference_temperature_c=20, activation_energy_kj_mol=80, **{
        k: v for k, v in SHEET.items() if k != "diffusivity"})
    r = korva.evaluate("MG26", temperature_c=-18, **cold)
    assert r["diffusivity_used"] == pytest.approx(
        1e-9 * math.exp(-80e3 / R * (1 / 255.15 - 1 / 293.15)), rel=1e-13)
    # None, NaN or blank: no temperature, so no move.
    for blank in (None, float("nan"), " "):
        assert korva.evaluate("MG26", temperature_c=blank, **SHEET) == korva.evaluate("MG26", **SHEET)
