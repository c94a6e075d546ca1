"""30-digit reference values of the fraction migrated, for the exact-value
tests of the six models (lib/models/*/tests).

Each value is the numerical inverse of the model's Laplace transform as its
header defines it, computed by mpmath at 40 digits with de Hoog's method and
checked against mpmath's Talbot inversion (a different method) to 1.0E-30
relative (see reference()); a point where they disagree is not written. Nothing here
shares code or method with the C++ (whose exact values come from closed
forms, the short-time forms and a fixed Talbot contour in long double).

    /usr/bin/python3 lib/models/fmreference.py MG26 > table.inc

prints the C++ table rows {TAU, ALPHA, BETA, GAMMA, FM} (NaN: the model
has no such value) of a fixed random sweep: the module tests' ranges (TAU
1.0E-08..1.0E+03, ALPHA 1.0E-03..1.0E+06, BETA 1.0E-03..1.0E+05, GAMMA
1.0E-04..1.0E+06) and far outside them (TAU 1.0E-300..1.0E+40 and the
model values 1.0E-40..1.0E+25, as the models' extreme-value sweeps).
"""

import random
import sys

import mpmath as mp

mp.mp.dps = 40


def transform(model, alpha, beta, gamma):
    """FM's transform in s, as the model's header gives it."""
    a = mp.mpf(alpha) if alpha is not None else None
    b = mp.mpf(beta) if beta is not None else None
    g = mp.mpf(gamma) if gamma is not None else None

    def fbar(s):
        q = mp.sqrt(s)
        t = mp.tanh(q)
        if model == "MG23":
            return t / (s * q)
        if model == "MG26":
            return a * t / (s * (t + a * q))
        if model == "MG20":
            return g * t / (s * q * (q * t + g))
        if model == "MG17":
            return g / (s * (s + g * q / t + g / a))
        if model == "MG31":
            return b * t / (s * q * (t + b))
        if model == "MG29":
            ap = mp.mpf("1.00001") * a  # a' = 1.00001 ALPHA, the model's own
            bt = b * mp.tanh(q * ap / b)
            return bt * t / (s * q * (t + bt))
        raise ValueError(model)

    return fbar


def reference(model, tau, alpha=None, beta=None, gamma=None):
    """The value by two inversion methods that agree to 1.0E-30, or None.

    de Hoog's continued fraction breaks down (a zero divisor) where the
    transform is 1/s to the working precision (FM is 1 to 40 digits at a
    long TAU): both inversions are then made again at 80 digits.
    """
    fbar = transform(model, alpha, beta, gamma)
    for dps in (40, 80):
        with mp.workdps(dps):
            t = mp.mpf(tau)
            try:
                v = mp.invertlaplace(fbar, t, method="dehoog")
            except ZeroDivisionError:
                continue
            w = mp.invertlaplace(fbar, t, method="talbot")
            if abs(v - w) > mp.mpf("1e-30") * abs(v):
                return None
            return v
    return None


TAKES = {"MG23": (), "MG26": ("alpha",), "MG20": ("gamma",), "MG17": ("alpha", "gamma"),
         "MG31": ("beta",), "MG29": ("alpha", "beta")}
RANGES = {"tau": (-8, 3), "alpha": (-3, 6), "beta": (-3, 5), "gamma": (-4, 6)}
FAR = {"tau": (-300, 40), "alpha": (-40, 25), "beta": (-40, 25), "gamma": (-40, 25)}


def points(model, n, ranges, rng):
    for _ in range(n):
        p = {"alpha": None, "beta": None, "gamma": None}
        for name in ("tau",) + TAKES[model]:
            lo, hi = ranges[name]
            p[name] = float(f"{10 ** rng.uniform(lo, hi):.3e}")
        yield p


def cell(v):
    return "kN" if v is None else repr(v)


def main():
    model = sys.argv[1]
    near = int(sys.argv[2]) if len(sys.argv) > 2 else 160
    far = int(sys.argv[3]) if len(sys.argv) > 3 else 40
    rng = random.Random(f"{model} exact fm")
    sets = [("in the test ranges", list(points(model, near, RANGES, rng))),
            ("far outside", list(points(model, far, FAR, rng)))]
    if model == "MG31":  # the long end of its series of images, BETA to 1E+12
        sets.append(("TAU 10..50, BETA 1.0E-03..1.0E+12",
                     list(points(model, 60, {"tau": (1, 1.7), "beta": (-3, 12)}, rng))))
    for title, pts in sets:
        print(f"    // {title}")
        for p in pts:
            fm = reference(model, p["tau"], p["alpha"], p["beta"], p["gamma"])
            if fm is None:
                print(f"    // skipped (the two inversions disagree): {p}", file=sys.stderr)
                continue
            text = mp.nstr(fm, 20, min_fixed=1, max_fixed=0)
            if abs(fm) < mp.mpf("1e-320"):  # below every double: 0, said so
                text = f"0.0 /* {mp.nstr(fm, 5)}, below the doubles */"
            print(f"    {{{cell(p['tau'])}, {cell(p['alpha'])}, {cell(p['beta'])}, "
                  f"{cell(p['gamma'])}, {text}}},")


if __name__ == "__main__":
    main()
