"""Timing of korva.evaluate_table: a DataFrame of random scenarios of all
six modules, in equal shares.

Values are log-uniform over the module tests' ranges (those of
python/tests/scenarios.py); each row has only its module's fields (the
others empty, NaN), polymer and other codes as numbers, about half the
estimates asked for (0). Timed on all cores (the default) and on one
(workers=1), medians of the repeats, wall time from the DataFrame in to
the DataFrame out; the part inside the extension (reading, evaluating and
judging the rows) is timed apart.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_table.py [rows] [repeats]
"""

import os
import statistics
import sys
import time

import numpy as np
import pandas

import korva
from korva import _korva

CODES = {
    "polymer_type": [1, 2, 3, 4, 5, 6, 8],
    "sides": [1, 2],
    "position": [1, 2],
    "location": [1, 2],
    "flow_type": [1, 2],
    "solid_type": [1, 2, 3, 4, 5, 6],
}
RANGES = {
    "molecular_weight": (30, 3000), "time_hours": (1e-2, 1e5), "thickness": (1e-3, 2.0),
    "initial_concentration": (1e-4, 1.0), "phase_volume": (1e-6, 10.0),
    "surface_area": (1.0, 1e4), "air_saturation": (1e-8, 1e-2), "water_saturation": (1e-6, 1e-1),
    "vapor_pressure": (1e-6, 10.0), "melt_temperature": (1, 300),
    "octanol_water_coefficient": (1.0, 1e6), "surface_length": (1.0, 1e3),
    "air_velocity": (1.0, 1e3), "surface_height": (1.0, 1e3), "water_velocity": (10.0, 500.0),
    "plate_length": (1.0, 1e3), "pipe_diameter": (0.5, 100.0), "phase_saturation": (1e-4, 1.0),
}
# Given in about half the rows, else estimated.
ESTIMATED = {"diffusivity": (1e-14, 1e-5), "partition_coefficient": (1e-3, 1e3),
             "mass_transfer_coefficient": (1e-6, 1.0), "phase_diffusivity": (1e-14, 1e-5)}


def loguniform(rng, lo, hi, n):
    return 10 ** rng.uniform(np.log10(lo), np.log10(hi), n)


def scenarios(n, rng):
    modules = np.resize(np.array(korva.MODULES), n)
    columns = {"module": modules}
    for name, codes in CODES.items():
        columns[name] = rng.choice(codes, n).astype(float)
    for name, (lo, hi) in RANGES.items():
        columns[name] = loguniform(rng, lo, hi, n)
    for name, (lo, hi) in ESTIMATED.items():
        columns[name] = np.where(rng.random(n) < 0.5, loguniform(rng, lo, hi, n), 0.0)
    solid = np.isin(modules, ["MG31", "MG29"])
    columns["phase"] = np.where(solid, 3.0, rng.choice([1.0, 2.0], n))
    columns["polymer_saturation"] = columns["initial_concentration"]
    for m in korva.MODULES:
        unused = [f for f in columns if f != "module" and f not in korva.deck_fields(m)]
        rows = modules == m
        for f in unused:
            columns[f][rows] = np.nan
    return pandas.DataFrame(columns)


def timed(call, repeats):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        out = call()
        times.append(time.perf_counter() - start)
    return statistics.median(times), out


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    rng = np.random.default_rng(2024)
    frame = scenarios(n, rng)
    names = list(frame.columns)
    columns = [korva._column(frame[c].to_numpy()) for c in names]
    print(f"korva {korva.__version__}: {n} random scenarios, {os.cpu_count()} cores, "
          f"median of {repeats}")
    wall, out = timed(lambda: korva.evaluate_table(frame), repeats)
    inner, _ = timed(lambda: _korva.evaluate_table(names, columns, n, [], [], [], None, 0), repeats)
    counts = out["status"].value_counts().to_dict()
    print(f"all cores: {wall:.2f} s ({n / wall:,.0f} rows/s), in the extension {inner:.2f} s; "
          f"statuses {counts}")
    part = frame.iloc[: max(1, n // 10)]
    one, _ = timed(lambda: korva.evaluate_table(part, workers=1), repeats)
    print(f"one core: {one:.2f} s for {len(part)} rows ({len(part) / one:,.0f} rows/s)")


if __name__ == "__main__":
    main()
