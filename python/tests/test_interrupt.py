"""Ctrl-C during long work: the GIL is released, yet the work stops soon."""

import _thread
import threading
import time
import warnings

import numpy as np
import pytest

import korva
from korva import _korva

SCENARIO = dict(polymer_type=3, molecular_weight=100, thickness=0.1, sides=1, phase=1,
                phase_volume=1e-4, surface_area=100, partition_coefficient=1,
                mass_transfer_coefficient=1e-4)


def per_item(call, n):
    started = time.perf_counter()
    call(n)
    return (time.perf_counter() - started) / n


def interrupted(call, n, seconds=0.25):
    """The time until call(n), interrupted as Ctrl-C would after `seconds`,
    raised KeyboardInterrupt."""
    timer = threading.Timer(seconds, _thread.interrupt_main)
    started = time.perf_counter()
    timer.start()
    try:
        call(n)
        # Not seen during the work: it arrives as soon as the call returns.
        time.sleep(seconds + 5)
    except KeyboardInterrupt:
        return time.perf_counter() - started
    finally:
        timer.cancel()
    pytest.fail("no KeyboardInterrupt")


def uncertainty(n):
    """korva.uncertainty on n samples (rounded up to what the sampler takes)
    of MG17 with a time to reach: some microseconds a sample."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", UserWarning)
        korva.uncertainty("MG17", {"mass_transfer_coefficient": {"gsd": 2}}, samples=n,
                          time_to=[0.005], time_hours=24, **SCENARIO)


# Each call of n items, and enough items to tell its cost (on all cores,
# enough for every core).
CALLS = {
    "curve": (lambda n: korva.curve("MG17", np.geomspace(1e-6, 1e4, n), **SCENARIO), 2000),
    "time_to": (lambda n: korva.time_to("MG17", np.linspace(1e-4, 0.009, n), **SCENARIO), 2000),
    "fraction_migrated one thread":
        (lambda n: _korva.fraction_migrated("MG23", np.full(n, 1e-6), None, None, None, 1), 2000),
    "evaluate_table one thread": (lambda n: korva.evaluate_table(
        {k: [v] * n for k, v in SCENARIO.items()} | {"module": ["MG17"] * n, "time_hours": [24.0] * n},
        time_to=[0.005], workers=1), 2000),
    "uncertainty": (lambda n: uncertainty(n), 1 << 15),
    "fraction_migrated": (lambda n: korva.fraction_migrated("MG17", np.geomspace(1e-8, 1, n),
                                                            alpha=0.5, gamma=50.0), 200_000),
}


@pytest.mark.parametrize("name", CALLS)
def test_ctrl_c_stops_long_work(name):
    call, sample = CALLS[name]
    # Work of about four seconds, stopped after a quarter of one: it ends
    # long before the work would (a loaded machine leaves room to spare).
    n = int(4.0 / per_item(call, sample))
    took = interrupted(call, n)
    assert took < 2.0, f"{name}: {took:.2f} s for about 4 s of work"
