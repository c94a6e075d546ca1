# Reference values for piringer_test.cpp, computed independently with
# mpmath at 30 digits: Piringer's upper-bound D as the EU guidelines write
# it, the Arrhenius factor, and the EU Practical Guide's two worked examples
# (LDPE film 0.01 cm, 5000 mg/kg at density 0.945, 10 days at 5 C, one
# side, K_P/F 1, 6 dm2 per kg of olive oil taken as V = 1000 cm3 per
# 600 cm2) by the eigenvalue series of a well-mixed finite phase (Crank,
# The Mathematics of Diffusion, eq. 4.37), roots of tan q = -alpha q by
# bisection. Run: /usr/bin/python3 piringer_reference.py
from mpmath import mp, mpf, exp, pi, tan, cbrt

mp.dps = 30
R = mpf('8.314462618')


def piringer(ap, tau, m, celsius):
    t = mpf(celsius) + mpf('273.15')
    m = mpf(m)
    return mpf(10) ** 4 * exp(mpf(ap) - mpf(tau) / t - mpf('0.1351') * cbrt(m * m)
                              + mpf('0.003') * m - mpf(10454) / t)


def arrhenius(ref_c, use_c, ea_kj):
    return exp(-mpf(ea_kj) * 1000 / R * (1 / (mpf(use_c) + mpf('273.15'))
                                          - 1 / (mpf(ref_c) + mpf('273.15'))))


def crank(alpha, tau):
    s = mpf(0)
    for n in range(1, 5000):
        a, b = (n - mpf(1) / 2) * pi + mpf(10) ** -25, n * pi
        for _ in range(110):
            mid = (a + b) / 2
            if tan(mid) + alpha * mid > 0:
                b = mid
            else:
                a = mid
        q = (a + b) / 2
        term = 2 * alpha * (1 + alpha) * exp(-q * q * tau) / (1 + alpha + alpha ** 2 * q ** 2)
        s += term
        if term < mpf(10) ** -22:
            break
    return alpha / (1 + alpha) * (1 - s)


for name, ap, tau, m, c in [('LDPE', 11.5, 0, 531, 5), ('LDPE', 11.5, 0, 214, 5),
                            ('HDPE', 14.5, 1577, 300, 40), ('PET', 6.4, 1577, 150, 95),
                            ('PP', 13.1, 1577, 500, 25), ('PS', -1.0, 0, 100, 60),
                            ('PA6', 0.0, 0, 250, 121), ('PVC_PLASTICISED', 14.6, 0, 400, -20)]:
    print(f'    {{"{name}", {m}, {c}, {mp.nstr(piringer(ap, tau, m, c), 17)}}},')
print('arrhenius 23 -> 40 at 134.4:', mp.nstr(arrhenius(23, 40, '134.4'), 17),
      ' 365 d become', mp.nstr(365 / arrhenius(23, 40, '134.4'), 17), 'd')
print('arrhenius 25 -> 95 at 80:', mp.nstr(arrhenius(25, 95, 80), 17))
print('arrhenius 40 -> 5 at 60:', mp.nstr(arrhenius(40, 5, 60), 17))
l, c0 = mpf('0.01'), mpf(5000) * mpf('1e-6') * mpf('0.945')
alpha = mpf(1000) / (600 * l)
for m in (531, 214):
    tau = piringer(11.5, 0, m, 5) * 10 * 86400 / l ** 2
    print('example M', m, 'mg/dm2', mp.nstr(crank(alpha, tau) * c0 * l * 100000, 17))
