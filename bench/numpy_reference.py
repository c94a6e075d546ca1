"""The fraction migrated of the six models as a Python user would write it
in an afternoon with NumPy: each model's series, vectorised over the points,
100 terms, the roots of the eigenvalue equations by vectorised Newton (or,
for MG29's two interleaved families of poles, bisection between them).
The yardstick of bench/python_numpy.py; not a part of korva.

fraction(model, tau, alpha=None, beta=None, gamma=None) takes 1-D arrays of
one length and returns FM as an array.
"""

import numpy as np
from scipy.special import erfc

TERMS = 100
CHUNK = 20_000  # points per block: 100 terms each, a few MB


def mg23(tau):
    b = (2 * np.arange(1, TERMS + 1) - 1) * np.pi / 2
    return 1 - (2 / b**2 * np.exp(-np.outer(tau, b**2))).sum(axis=1)


def newton(f, df, x, lo, hi, steps=50):
    """Newton's method on every element at once, kept inside (lo, hi),
    until every step is below 1.0E-14 of its root."""
    for _ in range(steps):
        step = f(x) / df(x)
        x = np.clip(x - step, lo, hi)
        if np.all(np.abs(step) <= 1e-14 * np.abs(x)):
            break
    return x


def mg26_roots(alpha):
    # tan q = -ALPHA q: q_n in ((n - 1/2) pi, n pi); g = ALPHA q cos q + sin q.
    a = alpha[:, None]
    n = np.arange(1, TERMS + 1)
    lo, hi = (n - 0.5) * np.pi, n * np.pi
    x = np.broadcast_to(n * np.pi - 0.1, (len(alpha), TERMS)).copy()
    return newton(lambda q: a * q * np.cos(q) + np.sin(q),
                  lambda q: a * np.cos(q) - a * q * np.sin(q) + np.cos(q), x,
                  lo + 1e-15 * lo, hi)


def mg26(tau, alpha):
    q = mg26_roots(alpha)
    a = alpha[:, None]
    w = (1 + a) / a**2
    return alpha / (1 + alpha) - (2 * np.exp(-q**2 * tau[:, None]) / (q**2 + w)).sum(axis=1)


def mg20(tau, gamma):
    # b tan b = GAMMA: b_n in ((n - 1) pi, (n - 1/2) pi); g = b sin b - GAMMA cos b.
    g = gamma[:, None]
    n = np.arange(1, TERMS + 1)
    lo, hi = (n - 1) * np.pi, (n - 0.5) * np.pi
    x = np.broadcast_to((n - 0.75) * np.pi, (len(gamma), TERMS)).copy()
    b = newton(lambda b: b * np.sin(b) - g * np.cos(b),
               lambda b: np.sin(b) + b * np.cos(b) + g * np.sin(b), x, lo + 1e-300, hi)
    w = 2 * g**2 / (b**2 * (b**2 + g**2 + g))
    return 1 - (w * np.exp(-b**2 * tau[:, None])).sum(axis=1)


def mg17(tau, alpha, gamma):
    # tan x = GAMMA x / (x^2 - c), c = GAMMA/ALPHA: x_n in ((n - 1) pi, n pi);
    # g = (x^2 - c) sin x - GAMMA x cos x.
    a, g = alpha[:, None], gamma[:, None]
    c = g / a
    n = np.arange(1, TERMS + 1)
    lo, hi = (n - 1) * np.pi, n * np.pi
    x = np.broadcast_to((n - 0.5) * np.pi, (len(alpha), TERMS)).copy()
    x = newton(lambda x: (x**2 - c) * np.sin(x) - g * x * np.cos(x),
               lambda x: 2 * x * np.sin(x) + (x**2 - c) * np.cos(x) - g * np.cos(x)
               + g * x * np.sin(x), x, lo + 1e-300, hi)
    den = (x**2 / g - 1 / a) ** 2 + x**2 + x**2 / g + 1 / a
    return alpha / (1 + alpha) - (2 * np.exp(-x**2 * tau[:, None]) / den).sum(axis=1)


def mg31(tau, beta):
    b = beta[:, None]
    n = np.arange(1, TERMS + 1)
    x = n / np.sqrt(tau[:, None])
    q = (1 - b) / (1 + b)
    p = 2 * b / (1 + b) * q ** (n - 1)
    g = np.exp(-x**2) - x * np.sqrt(np.pi) * erfc(x)
    f0 = 2 * beta / (1 + beta) * np.sqrt(tau / np.pi)
    return f0 * (1 - (p * g).sum(axis=1))


def mg29(tau, alpha, beta):
    # tan x + b tan(x/r) = 0, r = b/a': one root between each two poles of
    # the merged families (k + 1/2) pi and (k + 1/2) pi r; bisection on
    # g = sin x cos(x/r) + b sin(x/r) cos x, which has no poles.
    ap = 1.00001 * alpha[:, None]
    b = beta[:, None]
    r = b / ap
    k = np.arange(TERMS + 1)
    poles = np.sort(np.concatenate([np.broadcast_to((k + 0.5) * np.pi, (len(alpha), TERMS + 1)),
                                    (k + 0.5) * np.pi * r], axis=1), axis=1)[:, :TERMS + 1]
    lo, hi = poles[:, :-1], poles[:, 1:]

    def g(x):
        return np.sin(x) * np.cos(x / r) + b * np.sin(x / r) * np.cos(x)

    glo = g(lo)
    for _ in range(55):  # from a bracket below pi wide to the last bits
        mid = 0.5 * (lo + hi)
        gm = g(mid)
        left = np.sign(gm) == np.sign(glo)
        lo = np.where(left, mid, lo)
        glo = np.where(left, gm, glo)
        hi = np.where(left, hi, mid)
    x = 0.5 * (lo + hi)
    u = np.tan(x)
    den = ap + 1 + (ap / b**2 + 1) * u**2
    feq = ap[:, 0] / (ap[:, 0] + 1)
    return feq - (2 * u**2 * np.exp(-x**2 * tau[:, None]) / (den * x**2)).sum(axis=1)


MODELS = {"MG23": (mg23, ()), "MG26": (mg26, ("alpha",)), "MG20": (mg20, ("gamma",)),
          "MG17": (mg17, ("alpha", "gamma")), "MG31": (mg31, ("beta",)),
          "MG29": (mg29, ("alpha", "beta"))}


def fraction(model, tau, alpha=None, beta=None, gamma=None):
    f, takes = MODELS[model]
    given = {"alpha": alpha, "beta": beta, "gamma": gamma}
    out = np.empty(len(tau))
    for s in range(0, len(tau), CHUNK):
        e = min(len(tau), s + CHUNK)
        out[s:e] = f(tau[s:e], *(given[name][s:e] for name in takes))
    return out
