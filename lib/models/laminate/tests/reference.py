#!/usr/bin/python3
"""Reference fractions migrated out of layered walls, at 30 digits.

Independent of the C++ model: the transform comes from one linear system
for the whole wall (two exponential amplitudes per layer, and per solid
receiver, bound by the interface, face and phase conditions), solved by
mpmath's LU decomposition; mpmath's own Talbot inversion at 30 digits
turns it into FM(t), and a second inversion at 45 digits (a different
contour and node count) confirms it: a point is kept only where the two
agree to 1E-20 relative.

In layer i (x from its phase side, 0..l_i) the Laplace-transformed
concentration is c0_i/s + A_i exp(-q_i x) + B_i exp(-q_i (l_i - x)),
q_i = sqrt(s/D_i). K_i C_i and D_i C_i' are continuous at each inner
interface, C_n' = 0 at the far face of the last layer, and the release
rate F = D_1 C_1'(0) meets the external phase: a sink (K_1 C_1(0) = 0, or
F = h K_1 C_1(0)), a well-mixed phase of V/A = a (a s C_p = F and
K_1 C_1(0) = C_p, or F = h (K_1 C_1(0) - C_p)), or a solid receiver
(K = 1, D_s, closed at l_s or semi-infinite; F = -D_s C_s'(0), and
K_1 C_1(0) = C_s(0), or F = h (K_1 C_1(0) - C_s(0))). FM's transform is
F / (s sum c0_i l_i).

Usage: reference.py > reference_cases.h   (about ten minutes on 8 cores)
"""
import math
import multiprocessing
import random
import sys

import mpmath
from mpmath import mp, mpf

SINK, MIXED, SOLID = 'sink', 'mixed', 'solid'


def release(s, layers, phase):
    """F(s)/(s M0): FM's transform. layers: (l, D, K, c0); phase: dict."""
    n = len(layers)
    solid = phase['kind'] == SOLID
    size = 2 * n + (2 if solid else 0)
    A = mpmath.matrix(size, size)
    rhs = mpmath.matrix(size, 1)
    q = [mpmath.sqrt(s / mpf(D)) for (_, D, _, _) in layers]
    E = [mpmath.exp(-q[i] * mpf(layers[i][0])) for i in range(n)]
    row = 0
    # the last layer's far face is closed: -A E + B = 0
    A[row, 2 * n - 2] = -E[n - 1]
    A[row, 2 * n - 1] = 1
    row += 1
    for i in range(n - 1):
        Ki, Kj = mpf(layers[i][2]), mpf(layers[i + 1][2])
        Di, Dj = mpf(layers[i][1]), mpf(layers[i + 1][1])
        ci, cj = mpf(layers[i][3]), mpf(layers[i + 1][3])
        # K_i C_i(l_i) = K_j C_j(0)
        A[row, 2 * i] = Ki * E[i]
        A[row, 2 * i + 1] = Ki
        A[row, 2 * i + 2] = -Kj
        A[row, 2 * i + 3] = -Kj * E[i + 1]
        rhs[row] = (Kj * cj - Ki * ci) / s
        row += 1
        # D_i C_i'(l_i) = D_j C_j'(0)
        A[row, 2 * i] = -Di * q[i] * E[i]
        A[row, 2 * i + 1] = Di * q[i]
        A[row, 2 * i + 2] = Dj * q[i + 1]
        A[row, 2 * i + 3] = -Dj * q[i + 1] * E[i + 1]
        row += 1
    K1, D1, c1 = mpf(layers[0][2]), mpf(layers[0][1]), mpf(layers[0][3])
    # U = K1 C1(0) = K1 c1/s + K1 (A1 + B1 E1); F = D1 q1 (-A1 + B1 E1)
    U = {0: K1, 1: K1 * E[0]}
    U0 = K1 * c1 / s
    Fc = {0: -D1 * q[0], 1: D1 * q[0] * E[0]}
    h = phase.get('h')
    if phase['kind'] == SINK:
        if h is None:  # U = 0
            for k, v in U.items():
                A[row, k] = v
            rhs[row] = -U0
        else:  # F - h U = 0
            for k in (0, 1):
                A[row, k] = Fc[k] - mpf(h) * U[k]
            rhs[row] = mpf(h) * U0
        row += 1
    elif phase['kind'] == MIXED:
        a = mpf(phase['a'])
        if h is None:  # U - F/(a s) = 0
            for k in (0, 1):
                A[row, k] = U[k] - Fc[k] / (a * s)
            rhs[row] = -U0
        else:  # F (1 + h/(a s)) - h U = 0
            h = mpf(h)
            for k in (0, 1):
                A[row, k] = Fc[k] * (1 + h / (a * s)) - h * U[k]
            rhs[row] = h * U0
        row += 1
    else:
        Ds = mpf(phase['Ds'])
        qs = mpmath.sqrt(s / Ds)
        ls = phase.get('ls')
        Es = 0 if ls is None else mpmath.exp(-qs * mpf(ls))
        a_s, b_s = 2 * n, 2 * n + 1
        # far face: closed (-A E + B = 0) or nothing coming back (B = 0)
        A[row, a_s] = -Es
        A[row, b_s] = 1
        row += 1
        # F = -Ds Cs'(0) = Ds qs (A - B Es)
        for k in (0, 1):
            A[row, k] = Fc[k]
        A[row, a_s] = -Ds * qs
        A[row, b_s] = Ds * qs * Es
        row += 1
        # U - Cs(0) = 0, or F - h (U - Cs(0)) = 0
        if h is None:
            for k in (0, 1):
                A[row, k] = U[k]
            A[row, a_s] = -1
            A[row, b_s] = -Es
            rhs[row] = -U0
        else:
            h = mpf(h)
            for k in (0, 1):
                A[row, k] = Fc[k] - h * U[k]
            A[row, a_s] = h
            A[row, b_s] = h * Es
            rhs[row] = h * U0
        row += 1
    x = mpmath.lu_solve(A, rhs)
    F = Fc[0] * x[0] + Fc[1] * x[1]
    m0 = sum(mpf(l) * mpf(c) for (l, _, _, c) in layers)
    return F / (s * m0)


def fm(layers, phase, t, dps):
    with mp.workdps(dps):
        v = mpmath.invertlaplace(lambda s: release(s, layers, phase), mpf(t),
                                 method='talbot')
        return v


def final(layers, phase):
    cap = sum(l / K for (l, _, K, _) in layers)
    if phase['kind'] == MIXED:
        return phase['a'] / (phase['a'] + cap)
    if phase['kind'] == SOLID and phase.get('ls') is not None:
        return phase['ls'] / (phase['ls'] + cap)
    return 1.0


def logu(rng, lo, hi):
    return 10 ** rng.uniform(math.log10(lo), math.log10(hi))


def randomcase(rng):
    n = rng.randint(2, 6)
    layers = []
    for _ in range(n):
        c0 = 0.0 if rng.random() < 0.4 else logu(rng, 1e-3, 1.0)
        layers.append((logu(rng, 1e-4, 1.0), logu(rng, 1e-16, 1e-6),
                       logu(rng, 1e-3, 1e3), c0))
    if all(c == 0 for (_, _, _, c) in layers):
        l, D, K, _ = layers[rng.randrange(n)]
        i = rng.randrange(n)
        layers[i] = layers[i][:3] + (logu(rng, 1e-3, 1.0),)
    kind = rng.choice([SINK, SINK, MIXED, MIXED, SOLID, SOLID])
    phase = {'kind': kind}
    if kind != SOLID or rng.random() < 0.25:
        if rng.random() < 0.5:
            phase['h'] = logu(rng, 1e-9, 1e-2)
    if kind == MIXED:
        phase['a'] = logu(rng, 1e-3, 1e3)
    if kind == SOLID:
        phase['Ds'] = logu(rng, 1e-16, 1e-6)
        if rng.random() < 0.7:
            phase['ls'] = logu(rng, 1e-4, 10.0)
    # times over the whole course: from a thousandth of the fastest
    # layer's own time to ten times the slowest one's
    own = [l * l / D for (l, D, _, _) in layers]
    if kind == SOLID and 'ls' in phase:
        own.append(phase['ls'] ** 2 / phase['Ds'])
    lo, hi = math.log10(min(own) * 1e-3), math.log10(max(own) * 10)
    times = sorted(10 ** rng.uniform(lo, hi) for _ in range(5))
    return layers, phase, times


def point(args):
    layers, phase, t = args
    a = fm(layers, phase, t, 30)
    b = fm(layers, phase, t, 45)
    ok = abs(a - b) <= 1e-20 * abs(b) or abs(a - b) < mpf('1e-40')
    return (mpmath.nstr(b, 20, min_fixed=-1, max_fixed=-1) if ok else None)


def cpp(x):
    return repr(float(x))


def main():
    rng = random.Random(20240521)
    cases = [randomcase(rng) for _ in range(120)]
    jobs = [(layers, phase, t) for (layers, phase, times) in cases
            for t in times]
    with multiprocessing.Pool(8) as pool:
        values = pool.map(point, jobs, chunksize=1)
    out = sys.stdout
    out.write('// Generated by reference.py (mpmath Talbot inversion of an\n'
              '// independent transform at 30 digits, confirmed at 45): do\n'
              '// not edit by hand.\n'
              '#pragma once\n\n#include <vector>\n\n'
              '#include "models/laminate/wall.h"\n\n'
              'struct ReferencePoint {\n  double seconds, fm;\n};\n'
              'struct ReferenceCase {\n'
              '  korva::laminate::Wall wall;\n'
              '  std::vector<ReferencePoint> points;\n};\n\n'
              'inline const std::vector<ReferenceCase>& referencecases() {\n'
              '  using namespace korva::laminate;\n'
              '  constexpr double inf = std::numeric_limits<double>::infinity();\n'
              '  static const std::vector<ReferenceCase> cases = {\n')
    k = 0
    for (layers, phase, times) in cases:
        ls = ', '.join('{%s, %s, %s, %s}' % tuple(cpp(v) for v in L)
                       for L in layers)
        kind = {'sink': 'PhaseKind::sink', 'mixed': 'PhaseKind::mixed',
                'solid': 'PhaseKind::solid'}[phase['kind']]
        ph = '{%s, %s, %s, %s, %s}' % (
            kind, cpp(phase.get('a', 0.0)),
            cpp(phase['h']) if 'h' in phase else 'inf',
            cpp(phase['ls']) if 'ls' in phase else 'inf',
            cpp(phase.get('Ds', 0.0)))
        pts = []
        for t in times:
            v = values[k]
            k += 1
            if v is not None:
                pts.append('{%s, %s}' % (cpp(t), v))
        out.write('      {{{%s}, %s},\n       {%s}},\n' % (ls, ph, ', '.join(pts)))
    out.write('  };\n  return cases;\n}\n')


if __name__ == '__main__':
    main()
