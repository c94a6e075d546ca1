"""fraction_migrated: the models over NumPy arrays."""

import re
import threading
import time
import warnings

import numpy as np
import pytest

import korva
from korva import _korva

# The model values each model takes, and a point inside each model.
TAKES = {
    "MG23": {},
    "MG26": {"alpha": 0.5},
    "MG20": {"gamma": 50.0},
    "MG17": {"alpha": 0.5, "gamma": 50.0},
    "MG31": {"beta": 2.0},
    "MG29": {"alpha": 0.5, "beta": 2.0},
}


def one_by_one(model, tau, **values):
    """The same points, one scalar call each."""
    arrays = np.broadcast_arrays(np.asarray(tau, float), *[np.asarray(v, float) for v in values.values()])
    out = np.empty(arrays[0].shape)
    for index in np.ndindex(out.shape):
        out[index] = korva.fraction_migrated(
            model, float(arrays[0][index]),
            **{k: float(a[index]) for k, a in zip(values, arrays[1:])})
    return out


@pytest.mark.parametrize("model", TAKES)
def test_scalars_in_scalar_out(model):
    fm = korva.fraction_migrated(model, 0.01, **TAKES[model])
    assert isinstance(fm, np.float64) and np.ndim(fm) == 0
    assert 0 < fm < 1
    zero_d = korva.fraction_migrated(model, np.array(0.01), **TAKES[model])
    assert isinstance(zero_d, np.float64) and zero_d == fm


@pytest.mark.parametrize("model", TAKES)
def test_broadcasting(model):
    tau = np.array([1e-5, 1e-3, 0.1, 3.0])
    names = list(TAKES[model])
    # Each model value along its own axis: (4,), (3, 1), (2, 1, 1) ...
    values = {name: np.linspace(0.2, 5.0, 3 - i).reshape((3 - i,) + (1,) * (i + 1))
              for i, name in enumerate(names)}
    fm = korva.fraction_migrated(model, tau, **values)
    assert fm.shape == np.broadcast_shapes(tau.shape, *[v.shape for v in values.values()])
    assert fm.dtype == np.float64
    np.testing.assert_array_equal(fm, one_by_one(model, tau, **values))
    # FM rises with TAU in every model.
    assert np.all(np.diff(fm, axis=-1) > 0)


def test_shapes_that_do_not_broadcast():
    with pytest.raises(ValueError, match=r"could not be broadcast together with shapes \(3,\) \(4,\)"):
        korva.fraction_migrated("MG26", np.ones(3), alpha=np.ones(4))


def test_views_and_strides():
    base = np.geomspace(1e-4, 1.0, 24).reshape(4, 6)
    for view in [base[::-1, ::2], base.T, base[:, 3], np.broadcast_to(base[0], (5, 6))]:
        np.testing.assert_array_equal(korva.fraction_migrated("MG23", view),
                                      korva.fraction_migrated("MG23", np.ascontiguousarray(view)))


@pytest.mark.parametrize("dtype", [np.float16, np.float32, np.float64, np.longdouble,
                                   np.int8, np.int16, np.int32, np.int64,
                                   np.uint8, np.uint16, np.uint32, np.uint64])
def test_real_dtypes_are_taken_as_float64(dtype):
    tau = np.array([1, 2, 3], dtype=dtype)
    alpha = np.array([1, 2, 3], dtype=dtype)[::-1]
    np.testing.assert_array_equal(
        korva.fraction_migrated("MG26", tau / np.array(100, dtype=dtype), alpha=alpha),
        korva.fraction_migrated("MG26", (tau / np.array(100, dtype=dtype)).astype(np.float64),
                                alpha=alpha.astype(np.float64)))


def test_python_sequences_and_numbers():
    np.testing.assert_array_equal(korva.fraction_migrated("MG23", [0.01, 1]),
                                  korva.fraction_migrated("MG23", np.array([0.01, 1.0])))
    assert korva.fraction_migrated("MG23", 1) == korva.fraction_migrated("MG23", 1.0)


@pytest.mark.parametrize("tau", [
    True, np.array([True, False]), np.array([1 + 1j]), 1j, "0.1", np.array(["0.1"]),
    [0.1, None], np.array([np.datetime64("2020-01-01")]), object(),
])
def test_other_dtypes_are_refused(tau):
    with pytest.raises(TypeError, match="^tau: "):
        korva.fraction_migrated("MG23", tau)


@pytest.mark.parametrize("model, given, error", [
    ("MG23", {"alpha": 1.0}, "alpha: MG23's model has no ALPHA; leave it None"),
    ("MG26", {"gamma": 1.0, "alpha": 1.0}, "gamma: MG26's model has no GAMMA; leave it None"),
    ("MG26", {}, "alpha: MG26's model needs ALPHA"),
    ("MG17", {"alpha": 1.0}, "gamma: MG17's model needs GAMMA"),
    ("MG29", {"alpha": 1.0}, "beta: MG29's model needs BETA"),
    ("MG31", {"beta": 1.0, "gamma": None, "alpha": [1.0]}, "alpha: MG31's model has no ALPHA"),
])
def test_model_values_each_model_takes(model, given, error):
    with pytest.raises(korva.InputError, match="^" + error) as e:
        korva.fraction_migrated(model, 0.01, **given)
    assert e.value.field == error.split(":")[0]


def test_model_names():
    with pytest.raises(korva.InputError, match="^model: 'MG99' is not a module") as e:
        korva.fraction_migrated("MG99", 0.01)
    assert e.value.field == "model"
    assert korva.fraction_migrated("mg23", 0.01) == korva.fraction_migrated("MG23", 0.01)


def test_points_outside_the_model_are_nan_with_a_warning():
    tau = np.array([[0.01, -1.0], [0.0, np.inf]])
    with pytest.warns(RuntimeWarning, match=r"3 of 4 points are outside MG23's model and gave NaN; "
                                            r"the first, at index \(0, 1\): TAU -1 "):
        fm = korva.fraction_migrated("MG23", tau)
    assert fm[0, 0] == korva.fraction_migrated("MG23", 0.01)
    assert np.isnan(fm.flat[1:]).all()


@pytest.mark.parametrize("model, values, why", [
    ("MG20", {"gamma": -1.0}, "GAMMA -1 is not a finite number of 0 or more"),
    ("MG26", {"alpha": np.inf}, "ALPHA inf is not a finite number of 0 or more"),
    ("MG29", {"alpha": 0.0, "beta": 1.0},
     "BETA 1.00E+00, ALPHA 0.00E+00 and TAU 1.00E-02 are outside the model"),  # the model's own
])
def test_model_values_outside_the_model(model, values, why):
    with pytest.warns(RuntimeWarning, match="1 of 2 points .* gave NaN; the first, at index \\(1,\\): " + re.escape(why)):
        fm = korva.fraction_migrated(model, [0.01, 0.01], **{k: [1.0, v] for k, v in values.items()})
    assert not np.isnan(fm[0]) and np.isnan(fm[1])


def test_beta_zero_is_no_uptake_in_both_solid_models():
    # Nothing crosses into a solid with BETA 0: each model's limit, FM 0,
    # without a warning (MG29 gave NaN with one while MG31 gave 0).
    tau = np.logspace(-8, 3, 12)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        mg31 = korva.fraction_migrated("MG31", tau, beta=0.0)
        mg29 = korva.fraction_migrated("MG29", tau, alpha=[[1e-3], [1.0], [1e6]], beta=0.0)
    assert (mg31 == 0).all() and (mg29 == 0).all() and mg29.shape == (3, 12)


def test_the_fraction_rises_with_time_for_a_huge_beta():
    # MG31 at BETA 5.72E+09 fell by 4.8E-09 where its series gave way to
    # another form; the fraction a program gets rises (to the rounding next
    # to 1, some units of 2^-53).
    fm = korva.fraction_migrated("MG31", np.logspace(-1, 5, 601), beta=5.72e9)
    assert (np.diff(fm) >= -1e-14).all() and fm[-1] <= 1


def test_nan_operands_give_nan_silently():
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        fm = korva.fraction_migrated("MG26", [0.01, np.nan, 0.01], alpha=[1.0, 1.0, np.nan])
    assert not np.isnan(fm[0]) and np.isnan(fm[1:]).all()


def test_a_warning_turned_into_an_error_raises():
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(RuntimeWarning):
            korva.fraction_migrated("MG23", -1.0)


def test_empty_arrays():
    fm = korva.fraction_migrated("MG26", np.empty((0, 3)), alpha=1.0)
    assert fm.shape == (0, 3) and fm.dtype == np.float64


@pytest.mark.parametrize("model", TAKES)
def test_the_same_result_on_any_number_of_threads(model):
    rng = np.random.default_rng(5)
    n = 20_000
    tau = 10 ** rng.uniform(-6, 1, n)
    values = {k: 10 ** rng.uniform(-1, 1, n) for k in TAKES[model]}
    one = _korva.fraction_migrated(model, tau, values.get("alpha"), values.get("beta"),
                                   values.get("gamma"), 1)
    np.testing.assert_array_equal(korva.fraction_migrated(model, tau, **values), one)
    np.testing.assert_array_equal(
        _korva.fraction_migrated(model, tau, values.get("alpha"), values.get("beta"),
                                 values.get("gamma"), 7), one)


def test_the_gil_is_released():
    # One thread computes for a while on one core; the main thread must run
    # all the time meanwhile, with no gap anywhere near the computation's length.
    # MG29 points cost microseconds each (an inversion apiece); the count is
    # doubled until one call takes 0.1 s on this machine, then made four times that.
    def run(n):
        ones = np.ones(n)
        return _korva.fraction_migrated("MG29", np.full(n, 0.1), ones, ones, None, 1)
    n = 1000
    while True:
        started = time.perf_counter()
        run(n)
        if time.perf_counter() - started > 0.1:
            break
        n *= 2
    n *= 4
    done = []
    worker = threading.Thread(target=lambda: done.append(run(n)))
    last = time.perf_counter()
    gap = 0.0
    worker.start()
    begun = last
    while worker.is_alive():
        now = time.perf_counter()
        gap = max(gap, now - last)
        last = now
    took = time.perf_counter() - begun
    # Held, the GIL would stop the main thread for the whole computation;
    # half of it leaves room for a loaded machine's scheduling.
    assert done and took > 0.1
    assert gap < took / 2
