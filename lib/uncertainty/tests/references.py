#!/usr/bin/python3
"""Reference values of the uncertainty tests, printed as C++ table rows.

Each value is computed here from its definition, independently of the C++
code: quantiles by solving the distribution function for the probability
with mpmath at 60 digits (ncdf, betainc), percentiles by NumPy itself.
Run with Debian's /usr/bin/python3 (python3-mpmath, python3-numpy).
"""
import mpmath as mp
import numpy as np

mp.mp.dps = 60


def phi_inv(p):
    """x with ncdf(x) = p for an exact p in (0, 1), solved in logarithms
    from the nearer tail so that every digit counts."""
    p = mp.mpf(p)
    if p > 0.5:
        return -phi_inv(1 - p)
    if p == 0.5:
        return mp.mpf(0)
    x0 = -mp.sqrt(-2 * mp.log(p))
    return mp.findroot(lambda x: mp.log(mp.ncdf(x)) - mp.log(p), x0, tol=mp.mpf(10) ** -50)


def d(x):
    return mp.nstr(x, 20, min_fixed=0, max_fixed=0)


print("// normal quantile {p, Phi^-1(p)}")
for p in [1e-300, 1e-100, 1e-30, 2.0 ** -53, 1e-10, 1e-5, 0.001, 0.01, 0.025, 0.05,
          0.1, 0.2, 0.3, 0.4, 0.45, 0.49, 0.4999999, 0.5, 0.51, 0.75, 0.9, 0.975,
          0.999, 1 - 1e-10, 1 - 2.0 ** -53]:
    print("{%r, %s}," % (p, d(phi_inv(p))))

us = [2.0 ** -53, 1e-6, 0.05, 0.3, 0.5, 0.95, 1 - 1e-6, 1 - 2.0 ** -53]

print("// log-normal {median, gsd, u, x = median gsd^Phi^-1(u)}")
for m, g in [(2.5e-9, 3.0), (1.0, 10.0), (1e3, 1.0001)]:
    for u in us:
        x = mp.mpf(m) * mp.power(mp.mpf(g), phi_inv(u))
        print("{%r, %r, %r, %s}," % (m, g, u, d(x)))

print("// log-uniform {min, max, u, x = min (max/min)^u}")
for lo, hi in [(1e-3, 1e2), (0.5, 0.5000001), (1e-12, 1e12)]:
    for u in us:
        x = mp.mpf(lo) * mp.power(mp.mpf(hi) / mp.mpf(lo), mp.mpf(u))
        print("{%r, %r, %r, %s}," % (lo, hi, u, d(x)))

print("// normal cut at 0 {mean, sd, u, x with P(X <= x | X > 0) = u}")
for mu, s in [(1.0, 0.5), (1.0, 3.0), (1e-3, 1.0), (10.0, 1.0), (1.0, 1e-3)]:
    for u in us:
        mu_, s_ = mp.mpf(mu), mp.mpf(s)
        a = mp.ncdf(-mu_ / s_)
        z = phi_inv(a + mp.mpf(u) * (1 - a))
        print("{%r, %r, %r, %s}," % (mu, s, u, d(mu_ + s_ * z)))

print("// Student t {df, t with P(T <= t) = 0.975}")
for df in [3, 7, 15, 31]:
    nu = mp.mpf(df)
    cdf = lambda t: 1 - mp.betainc(nu / 2, mp.mpf(1) / 2, 0, nu / (nu + t * t), regularized=True) / 2
    print("{%d, %s}," % (df, d(mp.findroot(lambda t: cdf(t) - mp.mpf("0.975"), 2))))

print("// NumPy percentiles of kPercentileData {p, value}")
data = np.array([3.5, -1.25, 7.0, 0.1, 2.2, 2.2, 9.75, -4.0, 1e-3, 5.5, 6.125])
for p in [0, 5, 12.5, 33.3, 50, 90, 95, 99.9, 100]:
    print("{%r, %r}," % (p, float(np.percentile(data, p))))
