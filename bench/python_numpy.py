"""korva.fraction_migrated against the NumPy series a Python user would
write (bench/numpy_reference.py), in one session on the same points.

Points are log-uniform over two ranges: the module tests' (TAU 1.0E-08 to
1.0E+03, ALPHA 1.0E-03 to 1.0E+06, BETA 1.0E-03 to 1.0E+05, GAMMA 1.0E-04
to 1.0E+06) and a practical one (TAU 1.0E-03 to 10, ALPHA, BETA and GAMMA
1.0E-02 to 1.0E+03). For each model and range: NumPy in this process (one
core), korva on one core (its thread count 1), NumPy in 15 processes at
once (the points split in 15), korva on all cores; wall times, the median
of the repeats, and the ratios one core to one core and all cores to 15
processes.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_numpy.py [points] [repeats] [numpy-one-core-points] [models]

points (default 100000) for every timing; the one-process NumPy timing at
most numpy-one-core-points of them (default all), its time scaled to all;
models a comma-separated list (default all six).
"""

import multiprocessing
import os
import statistics
import sys
import time
import warnings

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import numpy_reference  # noqa: E402

import korva  # noqa: E402
from korva import _korva  # noqa: E402

PROCESSES = 15
RANGES = {
    "full": {"tau": (1e-8, 1e3), "alpha": (1e-3, 1e6), "beta": (1e-3, 1e5), "gamma": (1e-4, 1e6)},
    "practical": {"tau": (1e-3, 10), "alpha": (1e-2, 1e3), "beta": (1e-2, 1e3),
                  "gamma": (1e-2, 1e3)},
}
TAKES = {name: takes for name, (_, takes) in numpy_reference.MODELS.items()}


def points(model, n, ranges, rng):
    p = {"tau": None, "alpha": None, "beta": None, "gamma": None}
    for name in ("tau",) + TAKES[model]:
        lo, hi = ranges[name]
        p[name] = 10 ** rng.uniform(np.log10(lo), np.log10(hi), n)
    return p


def numpy_part(args):
    model, p = args
    with np.errstate(all="ignore"):
        return numpy_reference.fraction(model, p["tau"], p["alpha"], p["beta"], p["gamma"])


def split(p, parts):
    n = len(p["tau"])
    cuts = np.linspace(0, n, parts + 1).astype(int)
    return [{k: (None if v is None else v[a:b]) for k, v in p.items()}
            for a, b in zip(cuts[:-1], cuts[1:])]


def timed(run, repeats):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 100_000
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    one = min(n, int(sys.argv[3])) if len(sys.argv) > 3 else n
    models = sys.argv[4].split(",") if len(sys.argv) > 4 else list(TAKES)
    rng = np.random.default_rng(2020)
    print(f"korva {korva.__version__}: {n} points per model and range, {os.cpu_count()} cores, "
          f"median of {repeats}; NumPy on one core timed on {one} points")
    print(f"{'range':9} {'model':5} {'NumPy 1':>9} {'korva 1':>9} {'ratio':>7} "
          f"{'NumPy 15p':>10} {'korva all':>10} {'ratio':>7}")
    with multiprocessing.Pool(PROCESSES) as pool:
        for rname, ranges in RANGES.items():
            for model in models:
                p = points(model, n, ranges, rng)
                first = {k: (None if v is None else v[:one]) for k, v in p.items()}
                np1 = timed(lambda: numpy_part((model, first)), repeats) * n / one
                parts = [(model, q) for q in split(p, PROCESSES)]
                np15 = timed(lambda: pool.map(numpy_part, parts), repeats)

                def korva_run(threads):
                    with warnings.catch_warnings():
                        warnings.simplefilter("ignore", RuntimeWarning)
                        _korva.fraction_migrated(model, p["tau"], p["alpha"], p["beta"],
                                                 p["gamma"], threads)

                k1 = timed(lambda: korva_run(1), repeats)
                kall = timed(lambda: korva_run(0), repeats)
                print(f"{rname:9} {model:5} {np1:8.3f}s {k1:8.3f}s {np1 / k1:6.1f}x "
                      f"{np15:9.3f}s {kall:9.3f}s {np15 / kall:6.1f}x", flush=True)


if __name__ == "__main__":
    main()
