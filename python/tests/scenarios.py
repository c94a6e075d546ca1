"""Random scenarios for every module, over the ranges of the module tests,
with every value as a deck carries it (five significant digits)."""

import math


def r5(v):
    return float("%.4E" % v)


def loguniform(rng, lo, hi):
    return r5(10 ** rng.uniform(math.log10(lo), math.log10(hi)))


def scenario(module, rng, fields):
    """A dict of deck values for the module's fields (names in `fields`)."""
    maybe = lambda p, value: value if rng.random() < p else 0.0  # noqa: E731
    c0 = loguniform(rng, 1e-4, 1.0)
    solid = module in ("MG31", "MG29")
    v = {
        "run_title": "RANDOM " + "".join(rng.choice("ABCXYZ 0123") for _ in range(rng.randrange(40))),
        "polymer_type": rng.choice([1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 8, 0]),
        "molecular_weight": loguniform(rng, 30, 3000),
        "diffusivity": maybe(0.5, loguniform(rng, 1e-14, 1e-5)),
        "time_hours": loguniform(rng, 1e-2, 1e5),
        "thickness": loguniform(rng, 1e-3, 2.0),
        "sides": rng.choice([1, 2]),
        "initial_concentration": c0,
        "phase": rng.choice([3, 3, 3, 1, 2]) if solid else rng.choice([1, 2]),
        "phase_volume": loguniform(rng, 1e-6, 10.0),
        "surface_area": loguniform(rng, 1.0, 1e4),
        "partition_coefficient": maybe(0.5, loguniform(rng, 1e-3, 1e3)),
        "polymer_saturation": c0,
        "air_saturation": maybe(0.3, loguniform(rng, 1e-8, 1e-2)),
        "water_saturation": maybe(0.3, loguniform(rng, 1e-6, 1e-1)),
        "vapor_pressure": loguniform(rng, 1e-6, 10.0),
        "melt_temperature": r5(rng.uniform(1, 300)),
        "octanol_water_coefficient": loguniform(rng, 1.0, 1e6),
        "mass_transfer_coefficient": maybe(0.4, loguniform(rng, 1e-6, 1.0)),
        "position": rng.choice([1, 2]),
        "location": rng.choice([1, 2]),
        "surface_length": loguniform(rng, 1.0, 1e3),
        "air_velocity": loguniform(rng, 1.0, 1e3),
        "surface_height": loguniform(rng, 1.0, 1e3),
        "water_velocity": loguniform(rng, 3.0, 500.0),
        "flow_type": rng.choice([1, 2]),
        "plate_length": loguniform(rng, 1.0, 1e3),
        "pipe_diameter": loguniform(rng, 0.5, 100.0),
        "solid_type": rng.choice([1, 2, 3, 4, 5, 6, 0]),
        "phase_saturation": loguniform(rng, 1e-4, 1.0),
        "phase_diffusivity": maybe(0.4, loguniform(rng, 1e-14, 1e-5)),
    }
    return {name: v[name] for name in fields}
