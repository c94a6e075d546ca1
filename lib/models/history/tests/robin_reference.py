# Reference FM for history_test.cpp: one layer behind a surface resistance
# (sink), GAMMA1 for TAU1, then GAMMA2, computed independently with mpmath
# at 30 digits by eigenfunction expansion per stage and projection between
# stages (not the solver's method). In xi = x/l from the exposed face, the
# far face closed, c = 1 at the start:
#   stage k eigenfunctions cos(b (1 - xi)), b tan b = GAMMA_k;
#   uniform start: A_n = 2 sin b_n / (b_n + sin b_n cos b_n);
#   the profile at the end of stage 1 projected on stage 2's functions with
#   int_0^1 cos(a u) cos(b u) du in closed form;
#   FM = 1 - sum_n A_n exp(-b_n^2 s) sin(b_n) / b_n.
# Run: /usr/bin/python3 robin_reference.py
from mpmath import mp, mpf, sin, cos, tan, exp, pi, findroot

mp.dps = 30
N = 400


def roots(g):
    out = []
    for n in range(N):
        lo, hi = n * pi + mpf(10) ** -28, n * pi + pi / 2 - mpf(10) ** -28
        for _ in range(120):
            mid = (lo + hi) / 2
            if mid * tan(mid) < g:
                lo = mid
            else:
                hi = mid
        out.append((lo + hi) / 2)
    return out


def overlap(a, b):
    if abs(a - b) < mpf(10) ** -25:
        return mpf(1) / 2 + sin(2 * a) / (4 * a)
    return sin(a - b) / (2 * (a - b)) + sin(a + b) / (2 * (a + b))


def fm(coef, bs, s):
    return 1 - sum(c * exp(-b * b * s) * sin(b) / b for c, b in zip(coef, bs))


def history(g1, t1, g2, times):
    b1, b2 = roots(g1), roots(g2)
    a1 = [2 * sin(b) / (b + sin(b) * cos(b)) for b in b1]
    end = [a * exp(-b * b * t1) for a, b in zip(a1, b1)]
    a2 = [sum(e * overlap(b, c) for e, b in zip(end, b1)) / overlap(c, c) for c in b2]
    out = []
    for t in times:
        out.append(fm(a1, b1, t) if t <= t1 else fm(a2, b2, t - t1))
    return out


for g1, t1, g2, times in [(mpf(50), mpf('0.02'), mpf(2), [mpf('0.01'), mpf('0.02'), mpf('0.03'), mpf('0.1'), mpf('0.5')]),
                          (mpf('0.5'), mpf('0.3'), mpf(200), [mpf('0.3'), mpf('0.31'), mpf('0.4'), mpf(1), mpf(3)])]:
    for t, f in zip(times, history(g1, t1, g2, times)):
        print(f'    {{{mp.nstr(g1, 6)}, {mp.nstr(t1, 6)}, {mp.nstr(g2, 6)}, {mp.nstr(t, 6)}, {mp.nstr(f, 17)}}},')
