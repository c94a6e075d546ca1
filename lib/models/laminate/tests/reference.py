#!/usr/bin/python3
"""Reference values for the laminate's tests, at 30 digits and more.

Independent of the C++ model: the transform comes from one linear system
for the whole wall (two exponential amplitudes per layer, and per solid
receiver, bound by the interface, face and phase conditions), solved by
mpmath's LU decomposition, and mpmath's own Talbot inversion turns it into
FM(t). Each value is confirmed by a second inversion at a higher
precision (its own contour and node count) and left out where the two
disagree.

In layer i (x from its phase side, 0..l_i) the Laplace-transformed
concentration is c0_i/s + A_i exp(-q_i x) + B_i exp(-q_i (l_i - x)),
q_i = sqrt(s/D_i). K_i C_i and D_i C_i' are continuous at each inner
interface, C_n' = 0 at the far face of the last layer, and the release
rate F = D_1 C_1'(0) meets the external phase: a sink (K_1 C_1(0) = 0, or
F = h K_1 C_1(0)), a well-mixed phase of V/A = a (a s C_p = F and
K_1 C_1(0) = C_p, or F = h (K_1 C_1(0) - C_p)), or a solid receiver
(K = 1, D_s, closed at l_s or semi-infinite; F = -D_s C_s'(0), and
K_1 C_1(0) = C_s(0), or F = h (K_1 C_1(0) - C_s(0))). FM's transform is
F / (s sum c0_i l_i); FM-final less FM has FM-final/s less that.

Tables: random stacks of 2 to 6 layers over every phase (FM at 30 digits,
confirmed at 45 to 1E-20); functional barriers at delays 3 to 13; a phase
that takes up more than its final share; walls next to equilibrium (what
is left, from its own transform at 80 digits, confirmed at 100 to 1E-15);
random stacks into a finite phase long after equilibrium (FM by direct
inversion, to set beside FM-final); thin films that hold much, before or
behind a core; and the one-layer models' own transforms in their
dimensionless groups (30 digits, confirmed at 45 to 1E-20).

Usage: /usr/bin/python3 reference.py > reference_cases.h  (about five
minutes on 8 cores)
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
    """FM-final at the working precision: the phase's share of the
    capacity, V/A or l_s against sum l/K."""
    cap = sum(mpf(l) / mpf(K) for (l, _, K, _) in layers)
    if phase['kind'] == MIXED:
        return mpf(phase['a']) / (mpf(phase['a']) + cap)
    if phase['kind'] == SOLID and phase.get('ls') is not None:
        return mpf(phase['ls']) / (mpf(phase['ls']) + cap)
    return mpf(1)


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
    """FM at t (30 digits), or None where a 45-digit inversion disagrees."""
    layers, phase, t = args
    a = fm(layers, phase, t, 30)
    b = fm(layers, phase, t, 45)
    ok = abs(a - b) <= mpf('1e-20') * abs(b) or abs(a - b) < mpf('1e-40')
    return b if ok else None


def leftpoint(args):
    """FM-final less FM at t, from its own transform at 80 digits, or None
    where a 100-digit inversion disagrees beyond 1E-15 relative."""
    layers, phase, t = args
    vals = []
    for dps in (80, 100):
        with mp.workdps(dps):
            fin = final(layers, phase)
            f = lambda s: fin / s - release(s, layers, phase)
            vals.append(mpmath.invertlaplace(f, mpf(t), method='talbot'))
    a, b = vals
    return b if abs(a - b) <= mpf('1e-15') * abs(b) else None


# The one-layer models' own transforms, in their dimensionless groups.
def onelayer(args):
    a, b = onelayerat(args, 30), onelayerat(args, 45)
    return b if abs(a - b) <= mpf('1e-20') * abs(b) else None


def onelayerat(args, dps):
    model, tau, alpha, beta, gamma = args
    with mp.workdps(dps):
        a, b, g = mpf(alpha), mpf(beta), mpf(gamma)

        def fbar(s):
            q = mpmath.sqrt(s)
            th = mpmath.tanh(q)
            if model == 'MG23':
                return th / (s * q)
            if model == 'MG26':
                return a * th / (s * (th + a * q))
            if model == 'MG20':
                return g * th / (s * q * (q * th + g))
            if model == 'MG17':
                return g / (s * (s + g * q / th + g / a))
            if model == 'MG31':
                return b * th / (s * q * (th + b))
            T = mpmath.tanh(q * mpf('1.00001') * a / b)  # MG29, a' = 1.00001 ALPHA
            return b * T * th / (s * q * (th + b * T))

        return mpmath.invertlaplace(fbar, mpf(tau), method='talbot')


def barriercases(rng):
    """Virgin layers before a loaded core, at times where their delay
    b = sum l/sqrt(D t) runs from 3 to 13 (FM from about 1E-03 down to
    below 1E-30)."""
    cases = []
    for k in range(12):
        front = [(logu(rng, 1e-3, 0.05), logu(rng, 1e-14, 1e-9), logu(rng, 1e-2, 1e2), 0.0)
                 for _ in range(1 + k % 2)]
        core = (logu(rng, 0.01, 0.5), logu(rng, 1e-10, 1e-7), logu(rng, 1e-2, 1e2),
                logu(rng, 1e-3, 1.0))
        kind = [SINK, MIXED, SOLID][k % 3]
        phase = {'kind': kind}
        if kind == MIXED:
            phase['a'] = logu(rng, 1e-2, 1e2)
        if kind == SOLID:
            phase['Ds'] = logu(rng, 1e-12, 1e-8)
            phase['ls'] = logu(rng, 0.01, 1.0)
        if k % 4 == 3:
            phase['h'] = logu(rng, 1e-6, 1e-3)
        layers = front + [core]
        root = sum(l / math.sqrt(D) for (l, D, _, _) in front)  # b sqrt(t)
        times = [(root / b) ** 2 for b in (13, 11, 9, 7, 5, 3)]
        cases.append((layers, phase, times))
    return cases


def overshoot():
    """A thin loaded skin over a virgin core that holds far more: the
    well-mixed phase takes up more than its final share first, and the
    core draws it back."""
    layers = [(0.01, 1e-8, 1.0, 1.0), (0.3, 1e-10, 0.01, 0.0)]
    phase = {'kind': MIXED, 'a': 0.05}
    times = [10 ** (k / 2) for k in range(4, 24)]
    return layers, phase, times


def latecases(rng):
    """Walls next to equilibrium: times 0.3 to 30 of the slowest own time."""
    cases = []
    for k in range(8):
        n = 1 + k % 3
        layers = [(logu(rng, 1e-3, 0.1), logu(rng, 1e-12, 1e-8), logu(rng, 0.1, 10),
                   0.0 if (i == 0 and k % 2) else logu(rng, 1e-2, 1.0)) for i in range(n)]
        if all(c == 0 for (_, _, _, c) in layers):
            layers[-1] = layers[-1][:3] + (0.1,)
        kind = [SINK, MIXED, SOLID, MIXED][k % 4]
        phase = {'kind': kind}
        if kind == MIXED:
            phase['a'] = logu(rng, 1e-2, 1e1)
        if kind == SOLID:
            phase['Ds'] = logu(rng, 1e-11, 1e-8)
            phase['ls'] = logu(rng, 0.01, 0.3)
        if k >= 4:
            phase['h'] = logu(rng, 1e-6, 1e-4)
        own = [l * l / D for (l, D, _, _) in layers]
        if kind == SOLID:
            own.append(phase['ls'] ** 2 / phase['Ds'])
        T = max(own)
        cases.append((layers, phase, [c * T for c in (0.3, 1, 3, 10, 30)]))
    return cases


def equilibriumcases(rng):
    """Random stacks of virgin and loaded layers into a finite phase, long
    after their slowest own time (l^2/D, and the phase's l_s^2/D_s or
    (V/A + sum l/K)/h) and ten times that: FM by direct inversion, a
    plateau to set beside FM-final."""
    cases = []
    for k in range(16):
        n = 2 + k % 4
        layers = [(logu(rng, 1e-3, 0.1), logu(rng, 1e-12, 1e-8), logu(rng, 1e-2, 1e2),
                   0.0 if rng.random() < 0.4 else logu(rng, 1e-3, 1.0)) for _ in range(n)]
        layers[k % n] = layers[k % n][:3] + (0.05,)
        phase = {'kind': MIXED, 'a': logu(rng, 1e-2, 1e1)} if k % 2 else \
            {'kind': SOLID, 'Ds': logu(rng, 1e-11, 1e-8), 'ls': logu(rng, 1e-2, 0.3)}
        if k % 4 == 1:
            phase['h'] = logu(rng, 1e-5, 1e-3)
        own = [l * l / D for (l, D, _, _) in layers]
        if phase['kind'] == SOLID:
            own.append(phase['ls'] ** 2 / phase['Ds'])
        if 'h' in phase:
            own.append((phase.get('a', 0) + sum(l / K for (l, _, K, _) in layers)) / phase['h'])
        T = 1e4 * max(own)
        cases.append((layers, phase, [T, 10 * T]))
    return cases


def filmcases(rng):
    """A film far thinner than the migrant's path through it in the time
    (l 1E-06..1E-05 cm, D 1E-07..1E-06) that still holds much (K
    1E-05..1E-04), before or behind a core: l/sqrt(D t) down to 1E-08."""
    cases = []
    for k in range(8):
        film = (logu(rng, 1e-6, 1e-5), logu(rng, 1e-7, 1e-6), logu(rng, 1e-5, 1e-4),
                0.0 if k % 2 else logu(rng, 1e-4, 1e-2))
        core = (logu(rng, 0.01, 0.2), logu(rng, 1e-11, 1e-9), logu(rng, 0.1, 10),
                logu(rng, 1e-3, 1.0))
        layers = [film, core] if k < 4 else [core, film]
        kind = [SINK, MIXED, SOLID, MIXED][k % 4]
        phase = {'kind': kind}
        if kind == MIXED:
            phase['a'] = logu(rng, 1e-2, 1.0)
        if kind == SOLID:
            phase['Ds'] = logu(rng, 1e-11, 1e-9)
            phase['ls'] = logu(rng, 0.01, 0.3)
        T = core[0] ** 2 / core[1]
        cases.append((layers, phase, [c * T for c in (1e-3, 1e-2, 0.1, 1, 3)]))
    return cases


def onelayerpoints(rng):
    pts = []
    for model in ('MG23', 'MG26', 'MG20', 'MG17', 'MG31', 'MG29'):
        for _ in range(20):
            pts.append((model, logu(rng, 1e-8, 1e3), logu(rng, 1e-3, 1e6),
                        logu(rng, 1e-3, 1e5), logu(rng, 1e-4, 1e6)))
    return pts


def cpp(x):
    """A double's literal; 0 for a value below the doubles."""
    x = float(x)
    return repr(x) if x != 0 else '0.0'


def num(x):
    if abs(x) < mpf('1e-300'):
        return '0.0'
    return mpmath.nstr(x, 20, min_fixed=-1, max_fixed=-1)


KINDS = {SINK: 'PhaseKind::sink', MIXED: 'PhaseKind::mixed', SOLID: 'PhaseKind::solid'}


def writecases(out, name, cases, values):
    """A table as three flat arrays: the layers, the points, and the walls
    (kind, V/A, h, l_s, D_s; their layers and points by first index and
    count)."""
    layers, points, walls = [], [], []
    k = 0
    for (ls, phase, times) in cases:
        first_layer, first_point = len(layers), len(points)
        layers.extend(ls)
        for t in times:
            v = values[k]
            k += 1
            if v is not None:
                points.append((t, v))
        walls.append((first_layer, len(ls), phase, first_point, len(points) - first_point))
    out.write('inline constexpr ReferenceLayer k%sLayers[] = {\n' % name)
    for L in layers:
        out.write('    {%s, %s, %s, %s},\n' % tuple(cpp(v) for v in L))
    out.write('};\ninline constexpr ReferencePoint k%sPoints[] = {\n' % name)
    for (t, v) in points:
        out.write('    {%s, %s},\n' % (cpp(t), num(v)))
    out.write('};\ninline constexpr ReferenceWall k%s[] = {\n' % name)
    for (fl, nl, phase, fp, np_) in walls:
        out.write('    {%d, %d, %s, %s, %s, %s, %s, %d, %d},\n' % (
            fl, nl, KINDS[phase['kind']], cpp(phase.get('a', 0.0)),
            cpp(phase['h']) if 'h' in phase else 'kInf',
            cpp(phase['ls']) if 'ls' in phase else 'kInf',
            cpp(phase.get('Ds', 0.0)), fp, np_))
    out.write('};\n\n')


def main():
    rng = random.Random(20240521)
    stacks = [randomcase(rng) for _ in range(120)]
    barriers = barriercases(rng)
    late = latecases(rng)
    ones = onelayerpoints(rng)
    equilibrium = equilibriumcases(rng)
    films = filmcases(rng)
    fmcases = [('Stacks', stacks), ('Barriers', barriers),
               ('Overshoot', [overshoot()]), ('Equilibrium', equilibrium),
               ('Films', films)]
    jobs = [(L, P, t) for (_, cs) in fmcases for (L, P, ts) in cs for t in ts]
    leftjobs = [(L, P, t) for (L, P, ts) in late for t in ts]
    with multiprocessing.Pool(8) as pool:
        fmvalues = pool.map(point, jobs, chunksize=1)
        leftvalues = pool.map(leftpoint, leftjobs, chunksize=1)
        onevalues = pool.map(onelayer, ones, chunksize=1)
    out = sys.stdout
    out.write('// Generated by reference.py (mpmath\'s Talbot inversion of an\n'
              '// independent transform, each value confirmed at a higher\n'
              '// precision): do not edit by hand.\n'
              '#pragma once\n\n#include <limits>\n\n'
              '#include "models/laminate/wall.h"\n\n'
              'namespace reference {\n\n'
              'using korva::laminate::PhaseKind;\n'
              'inline constexpr double kInf = std::numeric_limits<double>::infinity();\n\n'
              'struct ReferenceLayer {\n  double thickness, diffusivity, partition, initial_concentration;\n};\n'
              'struct ReferencePoint {\n  double seconds, value;\n};\n'
              'struct ReferenceWall {\n'
              '  int first_layer, layers;\n'
              '  PhaseKind kind;\n'
              '  double volume_per_area, mass_transfer, solid_thickness, solid_diffusivity;\n'
              '  int first_point, points;\n};\n'
              'struct OneLayerPoint {\n'
              '  const char* model;\n  double tau, alpha, beta, gamma, fm;\n};\n\n'
              '// FM at each point (Stacks, Barriers, Overshoot, Equilibrium, Films)\n'
              '// and FM-final less FM (Late).\n')
    k = 0
    for name, cs in fmcases:
        n = sum(len(ts) for (_, _, ts) in cs)
        writecases(out, name, cs, fmvalues[k:k + n])
        k += n
    writecases(out, 'Late', late, leftvalues)
    out.write('inline constexpr OneLayerPoint kOneLayer[] = {\n')
    for (m, tau, a, b, g), v in zip(ones, onevalues):
        if v is not None:
            out.write('    {"%s", %s, %s, %s, %s, %s},\n' % (m, cpp(tau), cpp(a), cpp(b), cpp(g), num(v)))
    out.write('};\n\n}  // namespace reference\n')


if __name__ == '__main__':
    main()
