#!/usr/bin/env python3
"""Independent check of the MG29 golden listings (run by hand when a
listing is approved or re-approved; needs mpmath).

For every NAME.INP here it recomputes, without the C++ code, the estimates
(single-precision correlation constants), TAU, ALPHA, BETA and the fraction
migrated (mpmath's own Laplace inversion at 30 digits of the transform
BETA*T*tanh q / (s q (tanh q + BETA*T)), T = tanh(q ALPHA'/BETA),
ALPHA' = 1.00001 ALPHA), and compares each value line of NAME.LIS with it
(equal to the printed 3 digits, or off by one in the last digit).
Prints one line per checked value and exits non-zero on a mismatch.
"""
import glob
import math
import os
import struct
import sys

import mpmath

mpmath.mp.dps = 30


def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def real(field):
    field = field[:10].replace(' ', '')
    if not field:
        return 0.0
    return float(field)


def dpcalc(mw, cat):
    x = math.log10(mw)
    rules = {
        2: [(1.375, -0.94, -4.53), (2.31, -1.58, -3.64), (None, -3.49, 0.76)],
        3: [(1.83, -1.4, -5.12), (2.55, -2.01, -4.01), (None, -4.22, 1.61)],
        4: [(2.05, -2.0, -4.5), (None, -4.0, -0.4)],
        5: [(1.625, -4.0, -2.5), (1.825, -10.4, 7.95), (None, -11.104, 9.88)],
        6: [(1.43, -7.8, 1.7), (None, -9.41, 4.16)],
    }
    silicone = [(1.5, -0.384, -4.12), (2.125, -1.31, -2.73), (None, -2.73, 0.0)]
    for top, a, b in rules.get(cat, silicone):
        if top is None or x <= f32(top):
            return 10 ** (f32(a) * x + f32(b))


def fm(beta, alpha, tau):
    ap = mpmath.mpf(1.00001) * alpha
    beta = mpmath.mpf(beta)

    def fbar(s):
        q = mpmath.sqrt(s)
        t = mpmath.tanh(q * ap / beta)
        tq = mpmath.tanh(q)
        return beta * t * tq / (s * q * (tq + beta * t))

    return float(mpmath.invertlaplace(fbar, tau, method='talbot'))


def model(lines):
    poly = int(lines[1][:2] or 0)
    mw, d, hrs, thick = (real(v) for v in lines[2:6])
    sides = int(lines[6][:2])
    c0 = real(lines[7])
    phase = int(lines[8][:2])
    vol, area, k, psat, asat, wsat, phsat, vp, melt, kow = (
        real(v) for v in lines[9:19])
    solid = int(lines[19][:2])
    ds = real(lines[20])
    out = []
    if poly == 0 and d == 0:
        return out, None
    if d == 0:
        d = dpcalc(mw, poly)
        out.append(('ESTD. DIFFUSION COEFFICIENT IN POLYMER (CM2/S)', d))
    if k == 0:
        if psat == 0:
            psat = c0
        if phase == 2:
            if wsat == 0:
                kowterm = f32(f32(-1.123) * math.log10(kow))
                wsat = f32(10.0) ** (math.log10(mw) + kowterm -
                                     f32(0.0099) * melt - f32(2.067))
                out.append(('ESTD. SATUR. CONC. OF MIGRANT IN WATER (G/CM3)',
                            wsat))
            ext = wsat
        elif phase == 3:
            ext = phsat
        else:
            if asat == 0:
                asat = vp / 760 * mw * f32(40.626) * f32(1.0e-6)
                out.append(('ESTD. SATUR. CONC. OF MIGRANT IN AIR (G/CM3)',
                            asat))
            ext = asat
        k = ext / psat
        out.append(('ESTIMATED PARTITION COEFFICIENT', k))
    if ds == 0:
        ds = dpcalc(mw, solid)
        out.append(('ESTD. DIFFUSION COEFFICIENT IN POLYMER (CM2/S)', ds))
    l = thick / 2 if sides == 2 else thick
    tau = d * hrs * 3600 / l / l
    if area <= 0 or vol <= 0 or k <= 0:
        return out, 'error'
    alpha = vol * 1e6 * k / area / l
    beta = math.sqrt(ds / d) * k
    out += [('TAU', tau), ('ALPHA', alpha), ('BETA', beta)]
    f = fm(beta, alpha, tau)
    if f < 1e-4:
        return out, 'advice'
    out.append(('FRACTION MIGRATED', f))
    return out, None


def printed(v):
    s = '%.2E' % v
    m, e = s.split('E')
    return float(m), int(e)


def agrees(text, v):
    m, e = printed(v)
    mant, exp = text.replace('E', ' ').replace('-', ' -').replace('+', ' ').split()
    if int(exp) != e:
        return abs(float(text) - v) <= 0.0101 * abs(v)
    return abs(float(mant) - m) <= 0.0100001


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    bad = 0
    for inp in sorted(glob.glob(os.path.join(here, '*.INP'))):
        name = os.path.basename(inp)[:-4]
        lines = open(inp, newline='').read().split('\r\n')
        lis = open(inp[:-4] + '.LIS', newline='').read().split('\r\n')
        out, end = model(lines)
        # The output values follow the input echo: match them in order.
        start = next((i for i, ln in enumerate(lis) if 'OUTPUT VALUES' in ln), 0)
        shown = [(ln[6:59].rstrip(), ln[59:69].strip()) for ln in lis[start:]
                 if len(ln) >= 69 and ln[59:69].strip()[:1].isdigit()]
        for (label, v), (plabel, ptext) in zip(out, shown):
            ok = label == plabel and agrees(ptext, v)
            bad += not ok
            print('%-10s %-48s %-10s %.6e %s' % (name, label, ptext, v,
                                                 'ok' if ok else 'MISMATCH'))
        if len(shown) != len(out):
            print('%-10s %d value lines expected, %d shown' %
                  (name, len(out), len(shown)))
            bad += 1
        text = '\r\n'.join(lis)
        if end == 'advice':
            ok = 'MIGRATION IS VERY CLOSE TO ZERO' in text
            print('%-10s advice block %s' % (name, 'ok' if ok else 'MISSING'))
            bad += not ok
        if end == 'error':
            ok = 'ERROR:' in text
            print('%-10s error report %s' % (name, 'ok' if ok else 'MISSING'))
            bad += not ok
    sys.exit(1 if bad else 0)


if __name__ == '__main__':
    main()
