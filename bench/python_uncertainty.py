"""Timing of korva.uncertainty: the EU Practical Guide's example 1 (MG26, the
food and its limit) with D log-normal (gsd 3) and K_P/F log-uniform over a
decade, at 2^17 and 2^20 samples; a three-layer wall (a core between two
skins, the skins' and the core's D log-normal) at 2^17. Each on all cores
(the default) and on one; medians of the repeats, wall time, the DataFrame
included.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_uncertainty.py [repeats]
"""

import os
import statistics
import sys
import time

import korva

EU1 = dict(diffusivity=3.28e-11, molecular_weight=531, thickness_um=100, time_days=10, sides=1,
           phase="water", phase_volume_l=1, surface_area_dm2=6, partition_coefficient_polymer_food=1,
           initial_concentration_mg_kg=5000, polymer_density_g_cm3=0.945, sml_mg_kg=6)
EU1_SPREADS = {"diffusivity": {"gsd": 3},
               "partition_coefficient_polymer_food": {"min": 10 ** -0.5, "max": 10 ** 0.5}}
WALL = dict(layer1_thickness=0.002, layer1_diffusivity=1e-12, layer2_thickness=0.02,
            layer2_diffusivity=1e-10, layer2_initial_concentration=1e-4, layer3_thickness=0.002,
            layer3_diffusivity=1e-12, phase_volume_l=1, surface_area_dm2=6, time_days=30)
WALL_SPREADS = {"layer1_diffusivity": {"gsd": 3}, "layer2_diffusivity": {"gsd": 3},
                "layer3_diffusivity": {"gsd": 3}}

CASES = [
    ("MG26, EU example 1", "MG26", EU1_SPREADS, EU1, 1 << 17),
    ("MG26, EU example 1", "MG26", EU1_SPREADS, EU1, 1 << 20),
    ("LAMINATE, three layers", "LAMINATE", WALL_SPREADS, WALL, 1 << 17),
]


def timed(module, spreads, fields, samples, workers, repeats):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        korva.uncertainty(module, spreads, samples=samples, workers=workers, **fields)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    korva.uncertainty("MG26", EU1_SPREADS, samples=1024, **EU1)  # imports, first threads
    print(f"{os.cpu_count()} cores, load {os.getloadavg()[0]:.1f}")
    for name, module, spreads, fields, samples in CASES:
        every = timed(module, spreads, fields, samples, None, repeats)
        line = f"{name:24} {samples:>8} samples: {every:7.3f} s on all cores"
        if samples <= 1 << 17:
            one = timed(module, spreads, fields, samples, 1, repeats)
            line += f", {one:7.3f} s on one ({samples / one:,.0f} samples/s)"
        print(line)


if __name__ == "__main__":
    main()
