"""Timing of korva.fraction_migrated: one million random points per model.

Points are log-uniform over the ranges the module tests cover: TAU 1.0E-08
to 1.0E+03, ALPHA 1.0E-03 to 1.0E+06, BETA 1.0E-03 to 1.0E+05, GAMMA
1.0E-04 to 1.0E+06. Each model is timed on all cores (the default) and on
one core; medians of the repeats, wall time.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_fraction.py [points] [repeats]
"""

import os
import statistics
import sys
import time
import warnings

import numpy as np

import korva
from korva import _korva

RANGES = {"tau": (1e-8, 1e3), "alpha": (1e-3, 1e6), "beta": (1e-3, 1e5), "gamma": (1e-4, 1e6)}
TAKES = {"MG23": (), "MG26": ("alpha",), "MG20": ("gamma",), "MG17": ("alpha", "gamma"),
         "MG31": ("beta",), "MG29": ("alpha", "beta")}


def points(model, n, rng):
    out = {"tau": None, "alpha": None, "beta": None, "gamma": None}
    for name in ("tau",) + TAKES[model]:
        lo, hi = RANGES[name]
        out[name] = 10 ** rng.uniform(np.log10(lo), np.log10(hi), n)
    return out


def timed(model, p, threads, repeats):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", RuntimeWarning)
            fm = _korva.fraction_migrated(model, p["tau"], p["alpha"], p["beta"], p["gamma"], threads)
        times.append(time.perf_counter() - start)
    return statistics.median(times), int(np.isnan(fm).sum())


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    cores = os.cpu_count()
    rng = np.random.default_rng(2024)
    print(f"korva {korva.__version__}: {n} random points per model, {cores} cores, "
          f"median of {repeats}")
    print(f"{'model':6} {'all cores':>10} {'one core':>10} {'per core':>14} {'speed-up':>8} {'NaN':>5}")
    for model in TAKES:
        p = points(model, n, rng)
        wall, nan = timed(model, p, 0, repeats)
        one, _ = timed(model, p, 1, repeats)
        print(f"{model:6} {wall:9.3f}s {one:9.2f}s {n / one:10.0f} pt/s {one / wall:7.1f}x {nan:5d}")


if __name__ == "__main__":
    main()
