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


def seconds_of(call, make, n):
    args = make(n)
    started = time.perf_counter()
    call(*args)
    return time.perf_counter() - started


def sized(call, make, n, seconds=4.0):
    """Items for about `seconds` of work: n doubled until one call (its
    arguments made beforehand) takes 0.1 s, so that a stall of the machine
    while timing cannot make the work much shorter than it seems."""
    while (took := seconds_of(call, make, n)) < 0.1:
        n *= 2
    return max(n, int(n * seconds / took))


def interrupted(call, args, seconds=0.25):
    """The time until call(*args), interrupted as Ctrl-C would after
    `seconds`, raised KeyboardInterrupt; None where the work ended first."""
    sent = threading.Event()

    def ctrl_c():
        _thread.interrupt_main()
        sent.set()

    timer = threading.Timer(seconds, ctrl_c)
    started = time.perf_counter()
    try:
        timer.start()
        call(*args)
        timer.cancel()
        timer.join()
        if not sent.is_set():
            return None
        # Sent as the work ended: it is taken at the next bytecodes.
        for _ in range(5000):
            time.sleep(0.001)
    except KeyboardInterrupt:
        return time.perf_counter() - started
    pytest.fail("no KeyboardInterrupt")


def uncertainty(n):
    """korva.uncertainty on n samples (rounded up to what the sampler takes)
    of MG17 with a time to reach: some microseconds a sample."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", UserWarning)
        korva.uncertainty("MG17", {"mass_transfer_coefficient": {"gsd": 2}}, samples=n,
                          time_to=[0.005], time_hours=24, **SCENARIO)


# Each call, the arguments of n items made apart (not timed), and enough
# items to tell its cost (on all cores, enough for every core).
SCENARIO_TABLE = lambda n: ({k: [v] * n for k, v in SCENARIO.items()}  # noqa: E731
                            | {"module": ["MG17"] * n, "time_hours": [24.0] * n},)
CALLS = {
    "curve": (lambda t: korva.curve("MG17", t, **SCENARIO),
              lambda n: (np.geomspace(1e-6, 1e4, n),), 2000),
    "time_to": (lambda f: korva.time_to("MG17", f, **SCENARIO),
                lambda n: (np.linspace(1e-4, 0.009, n),), 2000),
    # MG17's points cost microseconds each on one thread (MG23's, with its
    # early-time form, some nanoseconds: seconds of them would fill memory).
    "fraction_migrated one thread":
        (lambda tau, a: _korva.fraction_migrated("MG17", tau, a, None, a * 100, 1),
         lambda n: (np.geomspace(1e-8, 1, n), np.full(n, 0.5)), 2000),
    "evaluate_table one thread": (lambda t: korva.evaluate_table(t, time_to=[0.005], workers=1),
                                  SCENARIO_TABLE, 2000),
    "uncertainty": (uncertainty, lambda n: (n,), 1 << 15),
    "fraction_migrated": (lambda tau: korva.fraction_migrated("MG17", tau, alpha=0.5, gamma=50.0),
                          lambda n: (np.geomspace(1e-8, 1, n),), 200_000),
}


@pytest.mark.parametrize("name", CALLS)
def test_ctrl_c_stops_long_work(name):
    call, make, sample = CALLS[name]
    # Work of about four seconds, stopped after a quarter of one: it ends
    # long before the work would (a loaded machine leaves room to spare).
    n = sized(call, make, sample)
    for _ in range(3):
        took = interrupted(call, make(n))
        if took is not None:
            break
        n *= 2  # the work ended before Ctrl-C: more of it
    assert took is not None, f"{name}: the work ended before Ctrl-C three times"
    assert took < 2.0, f"{name}: {took:.2f} s for about 4 s of work"
