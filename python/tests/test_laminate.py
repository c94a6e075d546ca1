"""The laminate through the package: every front door, the one-layer
models as one-layer walls, a functional barrier's lag, and its refusals."""

import math
import random

import numpy as np
import pytest

import korva

# A recycled core behind a virgin skin, into a well-mixed litre over 6 dm2.
SKIN = dict(thickness=0.002, diffusivity=1e-11, partition_coefficient=0.5)
CORE = dict(thickness=0.03, diffusivity=1e-9, initial_concentration=2e-3)
PHASE = dict(phase_volume_l=1, surface_area_dm2=6)
FIELDS = {**{f"layer1_{k}": v for k, v in SKIN.items()},
          **{f"layer2_{k}": v for k, v in CORE.items()}, **PHASE}
TIMES = [1.0, 24.0, 240.0, 2400.0, 24000.0]


def one_layer_cases(seed, n=60):
    """(D, l, hours, V m3, A cm2, K) log-uniform over the modules' ranges."""
    rng = random.Random(seed)
    u = lambda lo, hi: 10 ** rng.uniform(lo, hi)  # noqa: E731
    return [(u(-14, -7), u(-3, 0), u(-1, 5), u(-6, -2), u(0, 4), u(-3, 3)) for _ in range(n)]


def test_one_layer_is_mg23_and_mg26_within_their_stated_accuracy():
    for d, l, t, v, a, k in one_layer_cases(7):
        sheet = dict(diffusivity=d, thickness=l, time_hours=t, sides=1, polymer_type=3,
                     initial_concentration=1e-3)
        wall = dict(layer1_thickness=l, layer1_diffusivity=d, layer1_initial_concentration=1e-3,
                    time_hours=t)
        # MG23's series stops at 1.0E-08 of a term, its tail 5E-10 at TAU 1.0E-06.
        mg23 = korva.evaluate("MG23", **sheet)
        sink = korva.evaluate("LAMINATE", **wall)
        assert sink["fm"] == pytest.approx(mg23["fm"], rel=1e-7, abs=1e-9), (d, l, t)
        assert sink["mass_per_area_mg_dm2"] == pytest.approx(mg23["mass_per_area_mg_dm2"],
                                                             rel=1e-7, abs=1e-9 * 1e-3 * l * 1e5)
        assert sink["fm_final"] == 1.0 and sink["phase_concentration_g_cm3"] is None
        # MG26's series stops where the rest is below 1.0E-05 of the sum.
        mg26 = korva.evaluate("MG26", phase=2, phase_volume=v, surface_area=a,
                              partition_coefficient=k, **sheet)
        mixed = korva.evaluate("LAMINATE", phase_volume=v, surface_area=a,
                               layer1_partition_coefficient=k, **wall)
        assert mixed["fm"] == pytest.approx(mg26["fm"], rel=1e-5), (d, l, t, v, a, k)
        # The final share and the phase's concentration in closed form:
        # ALPHA = V K / (A l), FM-final = ALPHA / (1 + ALPHA).
        alpha = v * 1e6 * k / (a * l)
        assert mixed["fm_final"] == pytest.approx(alpha / (1 + alpha), rel=1e-12)
        assert mixed["phase_concentration_g_cm3"] == pytest.approx(
            mixed["fm"] * 1e-3 * l / (v * 1e6 / a), rel=1e-12)


def test_a_laminates_result_keys():
    r = korva.evaluate("LAMINATE", time_hours=240, **FIELDS)
    for none in ("tau", "alpha", "beta", "gamma", "diffusivity_used", "partition_coefficient_used",
                 "mass_transfer_coefficient_used", "phase_diffusivity_used"):
        assert r[none] is None, none
    keys = list(r)
    assert keys[keys.index("mass_per_area_mg_dm2") + 1:] == ["phase_concentration_g_cm3", "fm_final"]
    # V/A = 1000 cm3 / 600 cm2; the capacity of the layers sum l_i / K_i.
    va = 1000 / 600
    assert r["fm_final"] == pytest.approx(va / (va + 0.002 / 0.5 + 0.03), rel=1e-12)
    # The mass is that of both layers, the skin's none.
    assert r["mass_per_area_mg_dm2"] == pytest.approx(r["fm"] * 2e-3 * 0.03 * 1e5, rel=1e-14)
    # Not a one-layer module's keys.
    assert "fm_final" not in korva.evaluate("MG23", polymer_type=3, molecular_weight=100,
                                            time_hours=24, thickness=0.1, sides=1)
    # Layers given and no module: a wall of them, as korva-batch routes it.
    assert korva.evaluate(time_hours=240, **FIELDS) == r


def test_every_front_door_gives_the_same_wall():
    at = [korva.evaluate("LAMINATE", time_hours=t, **FIELDS) for t in TIMES]
    c = korva.curve("LAMINATE", TIMES, **FIELDS)
    assert list(c) == ["time_hours", *at[0]]
    for i, r in enumerate(at):
        for k, v in r.items():
            got = c[k][i]
            assert (got == v) or (v is None and (got is None or math.isnan(got))), (k, i)
    # korva.laminate: the same curve from the layers as dicts or a DataFrame.
    for layers in ([SKIN, CORE], pytest.importorskip("pandas").DataFrame([SKIN, CORE])):
        lam = korva.laminate(layers, TIMES, **PHASE)
        assert list(lam) == list(c)
        assert np.array_equal(lam["fm"], c["fm"]) and lam["fm_printed"] == c["fm_printed"]
    # time_to: the fraction at the time found.
    fractions = [1e-6, 0.01, 0.5]
    hours = korva.time_to("LAMINATE", fractions, **FIELDS)
    for f, h in zip(fractions, hours):
        assert korva.evaluate("LAMINATE", time_hours=h, **FIELDS)["fm"] == pytest.approx(f, rel=1e-6)
    assert korva.time_to("LAMINATE", 0.99, **FIELDS) == math.inf  # above FM-final, 0.98
    # evaluate_table: the same rows, and the times to a fraction and a mass.
    table = korva.evaluate_table([dict(time_hours=240, **FIELDS), dict(time_hours=24, **FIELDS)],
                                 time_to=[0.01], time_to_mass=[0.5])
    assert list(table["module"]) == ["LAMINATE"] * 2 and list(table["status"]) == ["ok"] * 2
    assert table["fm"][0] == at[2]["fm"] and table["fm"][1] == at[1]["fm"]
    assert table["fm_final"][0] == at[2]["fm_final"]
    assert table["time_to_0.01_hours"][0] == pytest.approx(hours[1], rel=1e-7)
    mass_hours = table["time_to_0.5_mg_dm2_hours"][0]
    assert korva.evaluate("LAMINATE", time_hours=mass_hours, **FIELDS)["mass_per_area_mg_dm2"] == \
        pytest.approx(0.5, rel=1e-6)
    over = korva.evaluate_table([FIELDS], times_hours=TIMES)
    assert np.array_equal(over["fm"], c["fm"])


def test_a_layer_field_of_0_makes_no_layer_through_every_door():
    # A table's one-layer rows leave the walls' columns 0 or empty; a row's
    # fields given to evaluate alike must not make a wall of them.
    sheet = dict(polymer_type=3, molecular_weight=250, thickness=0.1, sides=1, time_hours=24)
    with_layers = dict(sheet, layer1_thickness=0, layer2_diffusivity=0.0, layer1_polymer="",
                       layer1_polymer_type=0)
    plain = korva.evaluate(**sheet)
    given = korva.evaluate(**with_layers)
    table = korva.evaluate_table([with_layers])
    assert plain["module"] == given["module"] == table["module"][0] == "MG23"
    assert plain["fm"] == given["fm"] == table["fm"][0]


def test_a_functional_barriers_lag_is_l2_over_6d():
    # A sink behind a virgin barrier of thickness l and diffusivity D, in
    # front of a core that cannot run out (K 1.0E-09: it holds 1.0E+09 times
    # what its phase-equivalent concentration says): the released mass
    # tends to J (t - l^2 / (6 D)), J = D K c0 / l (Crank's time lag). Two
    # times well past the transient (which decays as exp(-pi^2 D t / l^2))
    # give the asymptote's line.
    c0, k = 1e-3, 1e-9
    for l, d in [(0.01, 1e-12), (0.002, 1e-10), (0.05, 1e-9)]:
        scale = l * l / d / 3600  # hours
        times = [5 * scale, 6 * scale]
        c = korva.laminate([dict(thickness=l, diffusivity=d),
                            dict(thickness=1, diffusivity=1e-6, partition_coefficient=k,
                                 initial_concentration=c0)], times)
        m1, m2 = c["mass_per_area_mg_dm2"]
        slope = (m2 - m1) / (times[1] - times[0])
        lag = times[0] - m1 / slope
        assert lag == pytest.approx(scale / 6, rel=1e-8), (l, d)
        assert slope == pytest.approx(d * k * c0 / l * 1e5 * 3600, rel=1e-9), (l, d)


@pytest.mark.parametrize("layers, extra, fields, why", [
    ([SKIN, {**CORE, "diffusvity": 1}], {}, ("layer2_diffusvity",),
     r"layer2_diffusvity: layer 2 \(layers\[1\]\) has no field 'diffusvity'; a layer's fields are thickness,"),
    ([SKIN, dict(thickness=0.1)], {}, ("layer2_diffusivity", "layer2_polymer_type"),
     "layer2_diffusivity, layer2_polymer_type: the diffusion coefficient is neither given"),
    ([SKIN, {**CORE, "thickness": None}, CORE], {}, ("layer2_thickness",),
     "layer2_thickness: layer 2 has no thickness, but layer 3 is given"),
    ([{**SKIN, "thickness": -1}, CORE], {}, ("layer1_thickness",), "layer1_thickness: -1 is less than 0"),
    ([SKIN], {}, ("layer1_initial_concentration",), "layer1_initial_concentration: no layer holds"),
    ([], {}, ("layers",), "layers: a laminate needs at least one layer"),
    ([SKIN] * 21, {}, ("layers",), "layers: 21 layers; a laminate has at most 20"),
    ([SKIN, CORE], {"layer3_thickness": 0.1}, ("layer3_thickness",),
     r"layer3_thickness: a layer's field goes in `layers` \(layers\[2\]\['thickness'\]\)"),
    ([SKIN, CORE], {"phase_volume": 1e-3}, ("phase_volume", "surface_area"),
     "phase_volume, surface_area: a well-mixed phase needs both"),
])
def test_a_bad_wall_names_the_layer_fields(layers, extra, fields, why):
    with pytest.raises(korva.InputError, match="^" + why) as e:
        korva.laminate(layers, [24], **extra)
    assert e.value.fields == fields


def test_what_a_laminate_has_not():
    # No one TAU, so no model alone.
    with pytest.raises(korva.InputError, match="^model: LAMINATE has no model alone: its layers "
                                               "have no one TAU") as e:
        korva.fraction_migrated("laminate", 0.1)
    assert e.value.field == "model"
    # No deck, no listing.
    for call in (lambda: korva.write_deck("unused.INP", "LAMINATE", time_hours=1),
                 lambda: korva.read_deck("MG23.INP", module="laminate"),
                 lambda: korva.deck_fields("LAMINATE")):
        with pytest.raises(korva.InputError, match="^module: LAMINATE has no deck") as e:
            call()
        assert e.value.field == "module"
    assert "LAMINATE" not in korva.MODULES and korva.MODELS[-1] == "LAMINATE"


def test_read_deck_takes_no_laminate_by_its_file_name(tmp_path):
    path = tmp_path / "LAMINATE.INP"
    path.write_bytes(b"TITLE> \r\n03")
    with pytest.raises(korva.InputError, match="^module: LAMINATE has no deck"):
        korva.read_deck(path)
    with pytest.raises(TypeError):
        korva.laminate({"thickness": 1}, [1])
