#!/usr/bin/env python3
"""Reference figures for the player flight model's aerodynamic and inertia
estimates, computed independently of the C++ code.

For the two record sets the tests use (variant 3 and the test-only type B) it
writes, one row a line:
  deriv,SET,MACH,FLAPS,STALL,<28 derivatives>   the estimate's formulas written
                                                again, at fixed flow angles
  inertia,SET,Ix,Iy,Iz,Xcg,Ycg,Zcg              the inertia estimate written again
  geometry,SET,SURFACE,AREA,CHORD,CENTRE        panel area, mean chord and the
                                                quarter-chord aerodynamic centre
                                                by numerical integration
Before writing, it checks its own copy against independent methods and stops
with a message when one disagrees:
  - numerical integration of each panel (area, chord, centre; the inertia's
    chordwise and spanwise centroids) against the closed forms, 1e-9;
  - a horseshoe vortex lattice (Prandtl-Glauert) against the lift slope
    (5 %), the aileron roll power (15 %) and the roll damping (20 %).

Usage: aeroref.py [--check] CSV
  without --check: writes CSV; with --check: compares the figures with CSV
  (relative 1e-12) and exits 1 on a difference. Python 3, no packages.
"""
import math
import sys

PI = math.pi
DEG = 57.29577951

# ---------------------------------------------------------------- records
# Planform: rootSpan, rootZ, rootTrailingX, rootLeadingX, tipSpan, tipZ,
# tipTrailingX, tipLeadingX, mass share. Controls: inner station, inner chord,
# outer station, outer chord. Body: afterbody, length, nose, mass centre x,
# radius, mass share.
RECORDS = {
    'v3': dict(
        wing=(0.0, -0.49, 2.45, 12.25, 6.78, 0.0, 4.5, 6.16, 0.25),
        tail=(1.96, -0.24, 0.0, 3.84, 4.46, -0.24, 0.46, 1.69, 0.02),
        fin=(-0.53, 0.0, 0.8, 7.0, 3.69, 0.0, 3.0, 4.8, 0.03),
        aileron=(4.52, 0.79, 5.92, 0.79), stabilator=(1.96, 3.84, 4.46, 1.23),
        rudder=(0.68, 1.45, 3.69, 1.45), flaperon=(2.03, 1.19, 4.52, 1.19),
        body=(16.55, 16.55 + 2.45, 2.45, 11.0, 0.73, 0.3), contents=0.14, empty=14970.0,
        engines=[((5.0, -1.0, 0.0), 0.13, 4.85, 1.2), ((5.0, 1.0, 0.0), 0.13, 4.85, 1.2)],
        downwash=0.75, clmax=0.9, cl0=0.0, flap=(0.5, 0.61086522), lef=(0.3, 0.5235987599999999),
        liftrate=-0.5, cd0=0.015, wave=(0.008, 0.85, 1.1), yawdamp=(-0.009, -0.4)),
    'B': dict(
        wing=(0.0, 0.3, 6.0, 8.0, 4.5, 0.1, 6.75, 7.75, 0.15),
        tail=(0.5, -0.1, 0.6, 2.0, 2.2, -0.1, 0.7, 1.4, 0.02),
        fin=(0.4, 0.0, 0.6, 2.4, 2.4, 0.0, 0.3, 1.2, 0.02),
        aileron=(3.0, 0.3, 4.2, 0.25), stabilator=(0.5, 0.45, 2.2, 0.25),
        rudder=(0.6, 0.5, 2.3, 0.3), flaperon=(0.6, 0.5, 2.9, 0.35),
        body=(8.0, 9.5, 1.5, 6.5, 0.6, 0.25), contents=0.1, empty=5000.0,
        engines=[((4.0, 0.0, 0.0), 0.26, 3.0, 0.9)],
        downwash=0.4, clmax=1.3, cl0=0.1, flap=(0.6, 0.6981317), lef=(0.2, 0.34906585),
        liftrate=-0.3, cd0=0.022, wave=(0.01, 0.8, 1.05), yawdamp=(-0.01, -0.3)),
}

# ---------------------------------------------------------------- charts
def chart(axes, values):
    n = 1
    for a in axes:
        assert len(a) >= 2 and all(a[i] < a[i + 1] for i in range(len(a) - 1))
        n *= len(a)
    assert n == len(values) and n <= 256
    return (axes, values)

ROLL_CONTROL_AXES = ([-0.69102, 0.0, 0.69102, 1.03653], [2.0, 4.0, 8.0], [0.0, 0.5])
ROLL_CUBIC = chart(ROLL_CONTROL_AXES, [
    -0.21, -0.24, -0.28, -0.2, -0.43, -0.46, -0.56, -0.55, -0.71, -0.74, -1.02, -1.07,
    -0.22, -0.24, -0.27, -0.26, -0.24, -0.36, -0.41, -0.46, -0.12, -0.58, -0.73, -0.75])
ROLL_SQUARE = chart(ROLL_CONTROL_AXES, [
    0.45, 0.52, 0.56, 0.46, 0.8, 0.91, 1.0, 0.92, 1.2, 1.37, 1.63, 1.56,
    0.51, 0.55, 0.58, 0.54, 0.72, 0.9, 0.92, 0.89, 0.8, 1.39, 1.46, 1.3])
ROLL_DAMPING = chart(([-20.0, 0.0, 20.0, 40.0, 60.0], [1.5, 3.5, 6.0, 10.0], [0.0, 0.25, 0.5]), [
    -0.13, -0.13, -0.13, -0.13, -0.12, -0.25, -0.255, -0.25, -0.235, -0.2,
    -0.36, -0.365, -0.355, -0.32, -0.26, -0.48, -0.49, -0.475, -0.42, -0.31,
    -0.135, -0.135, -0.135, -0.13, -0.12, -0.265, -0.27, -0.265, -0.245, -0.205,
    -0.38, -0.385, -0.375, -0.34, -0.27, -0.51, -0.52, -0.505, -0.44, -0.325,
    -0.14, -0.14, -0.14, -0.135, -0.125, -0.275, -0.28, -0.275, -0.255, -0.21,
    -0.395, -0.4, -0.39, -0.35, -0.275, -0.525, -0.535, -0.52, -0.455, -0.335])
SWEEP_ROLL = chart(([-0.349, 0.349, 0.698, 0.873, 1.047], [1.0, 2.0, 4.0, 8.0], [0.0, 0.5, 1.0]), [
    0.0011, -0.0011, -0.0024, -0.003, -0.0038, 0.0014, -0.0014, -0.003, -0.0039, -0.0052,
    0.0017, -0.0017, -0.0037, -0.0051, -0.0072, 0.0019, -0.0019, -0.0044, -0.0063, -0.01,
    0.001045, -0.001045, -0.00228, -0.00285, -0.00361, 0.00133, -0.00133, -0.00285, -0.003705, -0.00494,
    0.001615, -0.001615, -0.003515, -0.004845, -0.00684, 0.001805, -0.001805, -0.00418, -0.005985, -0.0095,
    0.00099, -0.00099, -0.00216, -0.0027, -0.00342, 0.00126, -0.00126, -0.0027, -0.00351, -0.00468,
    0.00153, -0.00153, -0.00333, -0.00459, -0.00648, 0.00171, -0.00171, -0.00396, -0.00567, -0.009])
ASPECT_ROLL = chart(([1.0, 2.0, 4.0, 8.0], [0.0, 0.5, 1.0]), [
    -0.0057, -0.0023, -0.0005, 0.0005, -0.008, -0.004, -0.0014, -0.0002, -0.0112, -0.006, -0.0026, -0.0009])
DIHEDRAL_ROLL = chart(([0.0, 2.0, 4.0, 6.0, 8.0], [0.0, 0.698, 1.047], [0.0, 0.5, 1.0]), [
    0.0, -9e-05, -0.000135, -0.000165, -0.00019, 0.0, -9.9e-05, -0.0001485, -0.0001815, -0.000209,
    0.0, -0.000108, -0.000162, -0.000198, -0.000228, 0.0, -9.9e-05, -0.0001485, -0.0001815, -0.000209,
    0.0, -0.0001089, -0.0001634, -0.0001997, -0.0002299, 0.0, -0.0001188, -0.0001782, -0.0002178, -0.0002508,
    0.0, -0.0001006, -0.0001509, -0.0001845, -0.0002124, 0.0, -0.0001107, -0.000166, -0.0002029, -0.0002337,
    0.0, -0.0001207, -0.0001811, -0.0002214, -0.0002549])
SWEEP_MACH = chart(([0.0, 0.4, 0.6, 0.8, 0.9], [2.0, 4.0, 6.0, 8.0, 10.0]), [
    1.0, 1.0, 1.0, 1.0, 0.99, 1.0, 1.02, 1.06, 1.09, 1.1, 1.0, 1.04, 1.12, 1.25, 1.33,
    1.0, 1.07, 1.18, 1.4, 1.57, 1.0, 1.09, 1.24, 1.55, 1.84])
DIHEDRAL_MACH = chart(([0.0, 0.2, 0.4, 0.6, 0.8, 0.95], [2.0, 10.0]), [
    1.0, 1.005, 1.01, 1.02, 1.035, 1.06, 1.0, 1.015, 1.06, 1.145, 1.325, 1.64])
FUSELAGE_ROLL = chart(([0.0, 0.4, 0.8, 1.2, 1.6], [0.0, 4.5, 5.0, 6.0, 8.0]), [
    1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.98, 0.91, 1.0, 1.0, 1.0, 0.94, 0.83,
    1.0, 1.0, 0.94, 0.83, 0.69, 1.0, 0.96, 0.87, 0.75, 0.59])


def lookup(c, *inputs):
    axes, values = c
    idx, frac = [], []
    for x, a in zip(inputs, axes):
        i = len(a) - 2
        while i > 0 and a[i] > x:
            i -= 1
        idx.append(i)
        frac.append((x - a[i]) / (a[i + 1] - a[i]))

    def value(offsets):
        pos, stride = 0, 1
        for i, o, a in zip(idx, offsets, axes):
            pos += (i + o) * stride
            stride *= len(a)
        return values[pos]

    # Interpolate along the first axis, then the second, then the third.
    def blend(level, fixed):
        if level < 0:
            return value(fixed)
        lo = blend(level - 1, fixed[:level] + [0] + fixed[level + 1:])
        hi = blend(level - 1, fixed[:level] + [1] + fixed[level + 1:])
        return lo + frac[level] * (hi - lo)
    return blend(len(axes) - 1, [0] * len(axes))

# ---------------------------------------------------------------- geometry
def chords(s):
    return s[3] - s[2], s[7] - s[6]


def surface(s, slope, f):
    cr, ct = chords(s)
    span = abs(s[4] - s[0])
    area = span * (cr + ct) / 2
    mean = (cr + ct) / 2

    def sweep(at):
        return math.atan2((s[3] - at * cr) - (s[7] - at * ct), span)
    pr, pt = s[3] - f * cr, s[7] - f * ct
    return dict(slope=slope, area=area, span=span, chord=mean, A=2 * area / mean ** 2, taper=ct / cr,
                le=sweep(0.0), half=sweep(0.5), quarter=sweep(0.25),
                ac=span / (6 * area) * (2 * cr * pr + cr * pt + ct * pr + 2 * ct * pt),
                dihedral=math.atan2(s[1] - s[5], span))


def chord_at(s, y):
    cr, ct = chords(s)
    return cr + (ct - cr) * (y - s[0]) / (s[4] - s[0])


def extended(s):
    k = s[4] / (s[4] - s[0])
    return (0.0, s[1], s[6] + (s[2] - s[6]) * k, s[7] + (s[3] - s[7]) * k) + tuple(s[4:])


def chord_ratio(s, c):
    return 0.5 * (c[1] / chord_at(s, c[0]) + c[3] / chord_at(s, c[2]))


def geometry(r, mach, stall):
    if stall:
        f = 0.35
    elif mach < 0.95:
        f = 0.25
    elif mach <= 1.05:
        f = 0.25 + 1.5 * (mach - 0.95)
    else:
        f = 0.40
    g = dict(wing=surface(r['wing'], 5.0, f), tail=surface(r['tail'], 6.0, f), fin=surface(r['fin'], 6.0, f))
    for k in ('wing', 'tail'):
        g[k]['area'] *= 2
        g[k]['span'] *= 2
    w = extended(r['wing'])
    g['aileron'] = chord_ratio(w, r['aileron'])
    g['flaperon'] = chord_ratio(w, r['flaperon'])
    g['stabilator'] = chord_ratio(r['tail'], r['stabilator'])
    g['rudder'] = chord_ratio(r['fin'], r['rudder'])
    return g

# ---------------------------------------------------------------- derivatives
BETA_FLOOR = math.sqrt(1 - 0.99 ** 2)


def beta_of(m):
    b = math.sqrt(1 - m * m) if abs(m) <= 1 else math.sqrt(m * m - 1)
    return max(b, BETA_FLOOR)


def helmbold(g, m):
    a, b = g['A'], beta_of(m)
    t = math.tan(g['half']) / b
    return 2 * PI * a / (2 + math.sqrt((a * b) ** 2 * (1 + t * t) + 4))


def wing_slope(g, m):
    return helmbold(g, min(m, 0.8) if m >= 0.8 else m)


def power(a, b):
    return 0.0 if a <= 0 else math.exp(b * math.log(a))


def span_factor(eta, taper):
    return 1 - power(1 - eta, 1.6 - 0.28 * taper)


def control_lift(planform, g, c, x, m):
    section = 0.5 * (0.85 * x / 0.13 + 5.1) * power(2 * x, 0.53)
    ratio = 1 + 0.15 * g['A'] / math.sin(math.acos(1 - x))
    share = span_factor(c[2] / planform[4], g['taper']) - span_factor(c[0] / planform[4], g['taper'])
    return helmbold(g, m) * section / g['slope'] * ratio * share


def tau(x):
    return 4 * 0.21 * (x - 0.15) + 0.19


def roll_control(g, x, c, m):
    b = beta_of(m)
    lb = math.atan2(math.tan(g['quarter']), b)
    eo, ei = c[2] / (g['span'] / 2), c[0] / (g['span'] / 2)
    c1 = lookup(ROLL_CUBIC, lb, b * g['A'], g['taper'])
    c2 = lookup(ROLL_SQUARE, lb, b * g['A'], g['taper'])
    return -tau(x) * ((c1 * eo ** 3 + c2 * eo ** 2) - (c1 * ei ** 3 + c2 * ei ** 2)) / b


def wave(r, m):
    rise, lo, hi = r['wave']
    if m <= lo:
        return 0.0
    if m >= hi:
        return rise
    return 0.5 * rise * (1 + math.sin(PI * (m - (lo + hi) / 2) / (hi - lo)))


def roll_damping(g, zr, b_ref, m):
    b = beta_of(m)
    lb = math.atan2(math.tan(g['quarter']), b) * DEG
    sg, z = math.sin(g['dihedral']), zr / b_ref
    return lookup(ROLL_DAMPING, lb, b * g['A'], g['taper']) / b * (1 - 4 * z * sg + 3 * (2 * z) ** 2 * sg * sg)


def derivatives(r, p):
    """The 28 derivatives at point p (the same fixed point the C++ test sets)."""
    m = p['mach']
    g = geometry(r, m, p['stall'])
    wing, tail, fin = g['wing'], g['tail'], g['fin']
    s, b, c, sh, sv = wing['area'], wing['span'], wing['chord'], tail['area'], fin['area']
    xcg = p['xcg']
    lw, lh, lv = wing['ac'] - xcg, tail['ac'] - xcg, fin['ac'] - xcg
    alpha, de = p['alpha'], r['downwash']
    d = {}
    d['wingLiftSlope'] = wing_slope(wing, m)
    d['tailLiftSlope'] = wing_slope(tail, m)
    d['totalLiftSlope'] = d['wingLiftSlope'] + d['tailLiftSlope'] * sh / s * (1 - de)
    d['liftRateCoefficient'] = r['liftrate']
    d['stabilatorLiftPower'] = control_lift(r['tail'], tail, r['stabilator'], g['stabilator'], m)
    d['flapLiftPerRadian'] = r['flap'][0] / r['flap'][1]
    d['leadingEdgeLiftPerRadian'] = r['lef'][0] / r['lef'][1]
    d['liftFor1g'] = p['mass'] * 9.81 / (p['q'] * s)
    d['maxLift'] = r['clmax'] + d['flapLiftPerRadian'] * p['flaps'] + d['leadingEdgeLiftPerRadian'] * p['lef']
    d['minLift'] = -r['clmax']
    d['zeroAlphaLift'] = d['flapLiftPerRadian'] * p['flaps'] + r['cl0']
    cl = d['wingLiftSlope'] * p['wingAlpha'] + d['zeroAlphaLift'] + d['liftRateCoefficient'] * p['alphaRate']
    if cl > d['maxLift']:
        cl = (d['maxLift'] * 4 / wing['A'] if wing['A'] >= 4 else d['maxLift']) * math.cos(p['wingAlpha'])
    if cl < d['minLift']:
        cl = d['minLift'] * math.cos(p['wingAlpha'])
    d['inducedDragFactor'] = 1 / (1.1 * PI * wing['A'])
    d['zeroLiftDrag'] = r['cd0'] + wave(r, m)
    d['sideForceSlope'] = -2.0
    rudder = control_lift(r['fin'], fin, r['rudder'], g['rudder'], m)
    d['rudderSideForce'] = rudder * sv / s
    cybv = -helmbold(fin, m) * sv / s
    hv = (r['fin'][0] + r['fin'][4]) / 2
    d['yawStability'] = lv * cybv / b
    d['yawDamping'] = (2 * cybv * (lv * math.cos(alpha) + hv * math.sin(alpha)) ** 2 / b ** 2
                       + r['yawdamp'][0] * cl * cl + r['yawdamp'][1] * d['zeroLiftDrag'])
    d['rudderYawPower'] = rudder * sv / s * lv / b
    mp = min(m, 0.9)
    L, A = wing['quarter'], wing['A']
    b2 = 1 - mp * mp * math.cos(L) ** 2
    if b2 <= 0:
        wing_term = 0.0
    else:
        B, X = math.sqrt(b2), lw / c
        t = A ** 3 * math.tan(L) ** 2
        wing_term = (-0.7 * wing['slope'] * math.cos(L) * A * (2 * X * X + 0.5 * X) / (A + 2 * math.cos(L))
                     * (t / (A * B + 6 * math.cos(L)) + 3 / B) / (t / (A + 6 * math.cos(L)) + 3))
    d['pitchDamping'] = wing_term - 2 * helmbold(tail, mp) * sh / s * ((xcg - tail['ac']) / c) ** 2
    d['pitchStability'] = (lh * d['tailLiftSlope'] * sh / s * (1 - de) + lw * d['wingLiftSlope']) / c
    d['stabilatorPitchPower'] = d['stabilatorLiftPower'] * sh / s * lh / c
    d['zeroAlphaPitch'] = lw * d['zeroAlphaLift'] / c
    zr = r['wing'][1]
    d['rollDamping'] = roll_damping(wing, zr, b, m)
    d['aileronRollPower'] = roll_control(wing, g['aileron'], r['aileron'], m)
    H, taper, rad, G = wing['half'], wing['taper'], r['body'][4], wing['dihedral']
    s1 = lookup(SWEEP_ROLL, H, A, taper)
    s2 = lookup(ASPECT_ROLL, A, taper)
    d1 = lookup(DIHEDRAL_ROLL, A, H, taper)
    kml = lookup(SWEEP_MACH, m * math.cos(H), A / math.cos(H))
    kmg = lookup(DIHEDRAL_MACH, m * math.cos(H), A / math.cos(H))
    kf = lookup(FUSELAGE_ROLL, (r['body'][1] - (r['wing'][6] + r['wing'][7]) / 2) / b, A / math.cos(H))
    wing_body = (cl * (s1 * DEG * kml * kf + s2 * DEG)
                 + G * (d1 * DEG ** 2 * kmg - 0.0005 * math.sqrt(A) * (2 * rad / b) ** 2 * DEG ** 2)
                 + 1.2 * math.sqrt(A) * (zr / b) * (4 * rad / b))
    d['dihedralEffect'] = wing_body + cybv * (hv * math.cos(alpha) + lv * math.sin(alpha)) / b
    d['rudderRollPower'] = 0.1 * tau(g['rudder']) / beta_of(m)
    d['flaperonRollPower'] = roll_control(wing, g['flaperon'], r['flaperon'], m)
    d['stabilatorRollPower'] = -2 * 0.1 * tau(g['stabilator']) / beta_of(m)
    return d


NAMES = ['wingLiftSlope', 'tailLiftSlope', 'totalLiftSlope', 'liftRateCoefficient', 'stabilatorLiftPower',
         'flapLiftPerRadian', 'leadingEdgeLiftPerRadian', 'liftFor1g', 'maxLift', 'minLift', 'zeroAlphaLift',
         'inducedDragFactor', 'zeroLiftDrag', 'sideForceSlope', 'rudderSideForce', 'yawStability', 'yawDamping',
         'rudderYawPower', 'pitchDamping', 'pitchStability', 'stabilatorPitchPower', 'zeroAlphaPitch',
         'rollDamping', 'aileronRollPower', 'dihedralEffect', 'rudderRollPower', 'flaperonRollPower',
         'stabilatorRollPower']

# ---------------------------------------------------------------- inertia
LB, INCH, CONV = 2.2, 39.37, 0.000292638


def panel(s):
    cr, ct = chords(s)
    taper = ct / cr
    yc_m = (s[4] - s[0]) / 3 * (1 + 2 * taper) / (1 + taper)
    m = (s[3] - s[7]) / cr
    xc = s[3] - cr / 3 * (m + taper + (1 + m * taper) / (1 + taper))
    return cr * INCH, ct * INCH, yc_m * INCH, yc_m, xc


def chordwise(s, w, k):
    cr, ct, _, _, _ = panel(s)
    d = (s[3] - s[7]) * INCH
    s1, s2, s3 = sorted([cr, d, d + ct])
    D = 2 * w / (s3 + s2 - s1)
    F = D * (s2 * s2 - s1 * s1 + s2 * s3 + s3 * s3) / 6
    G = s2 ** 3 - s1 ** 3 + s2 * s3 * s3 + s2 * s2 * s3 + s3 ** 3
    return k * (D * G / 12 - F * F / w)


def inertia(r):
    empty = r['empty']
    parts = []
    for key, k, (a, b, c) in (('wing', 0.703, (0.875, -0.775, 0.7788)), ('tail', 0.771, (0.0, 2.14, -1.182))):
        s = r[key]
        w = s[8] * empty * LB
        cr, ct, yc, _, xc = panel(s)
        B = 2 * s[4] * INCH
        x = 6 * yc * (cr + ct) / (B * (cr + 2 * ct))
        span = w * B * B * (a * x * x + b * x + c) * (cr + 3 * ct) / (cr + ct) / 24
        ch = chordwise(s, w, k)
        parts.append((s[8] * empty, (xc, 0.0, s[1]), (span * CONV, ch * CONV, (span + ch) * CONV)))
    s = r['fin']
    w = s[8] * empty * LB
    cr, ct, yc, yc_m, xc = panel(s)
    H = s[4] * INCH
    x = 3 * yc * (cr + ct) / (H * (cr + 2 * ct))
    span = w * H * H * (2.3625 * x - 1.1444) * (1 + 2 * cr * ct / (cr + ct) ** 2) / 18
    ch = chordwise(s, w, 0.771)
    parts.append((s[8] * empty, (xc, 0.0, s[0] + yc_m), (span * CONV, (span + ch) * CONV, ch * CONV)))
    after, _, _, mcx, rad, share = r['body']
    wb, we = share * empty * LB, r['contents'] * empty * LB
    d = 2 * rad * INCH
    x = wb * math.sqrt(d) / (we + wb)
    roll = (we + wb) * (0.1875 * x + 0.0625) * (d / 1.414) ** 2 / 4
    L, X = after * INCH, mcx * INCH
    x = 2 * abs(L / 2 - X) / L
    pitch = (wb + we) * (-1.128 * x + 0.99) * (PI * d * L / 1.414) * (L / d + 3 * d / (2 * L)) / 37.68
    parts.append(((share + r['contents']) * empty, (mcx, 0.0, 0.0), (roll * CONV, pitch * CONV, pitch * CONV)))
    for pos, share_e, length, dia in r['engines']:
        wn = share_e * empty * LB
        dd, ll = dia * INCH, length * INCH
        rl = 0.083 * wn * dd * dd
        pt = 0.061 * (0.75 * wn * dd * dd + wn * ll * ll)
        parts.append((share_e * empty, pos, (rl * CONV, pt * CONV, pt * CONV)))
    M = sum(p[0] for p in parts)
    S = [sum(p[0] * (abs(p[1][i]) if i == 1 else p[1][i]) for p in parts) for i in range(3)]
    J = [0.0, 0.0, 0.0]
    for m_, (x, y, z), (ix, iy, iz) in parts:
        J[0] += ix + m_ * (y * y + z * z)
        J[1] += iy + m_ * (z * z + x * x)
        J[2] += iz + m_ * (x * x + y * y)
    scale = empty / M
    I = [(J[0] - (S[1] ** 2 + S[2] ** 2) / M) * scale, (J[1] - (S[0] ** 2 + S[2] ** 2) / M) * scale,
         (J[2] - (S[0] ** 2 + S[1] ** 2) / M) * scale]
    cg = [sum(p[0] * p[1][i] for p in parts) / M * scale for i in range(3)]
    return I, cg

# ---------------------------------------------------------------- independent checks
class CheckFailed(Exception):
    pass


def require(ok, message):
    if not ok:
        raise CheckFailed(message)


def simpson(f, a, b, n=200):
    h = (b - a) / n
    return h / 3 * (f(a) + f(b) + sum((4 if i % 2 else 2) * f(a + i * h) for i in range(1, n)))


def integrated(s, f=0.25):
    """Area, mean chord, centre line at chord fraction f and the area centroid
    of one panel, by integrating its strips."""
    y0, y1 = s[0], s[4]
    lo, hi = min(y0, y1), max(y0, y1)

    def le(y):
        return s[3] + (s[7] - s[3]) * (y - y0) / (y1 - y0)

    def te(y):
        return s[2] + (s[6] - s[2]) * (y - y0) / (y1 - y0)

    area = simpson(lambda y: le(y) - te(y), lo, hi)
    chord = area / (hi - lo)
    centre = simpson(lambda y: (le(y) - te(y)) * (le(y) - f * (le(y) - te(y))), lo, hi) / area
    xc = simpson(lambda y: (le(y) ** 2 - te(y) ** 2) / 2, lo, hi) / area
    yc = simpson(lambda y: (le(y) - te(y)) * (y - y0), lo, hi) / area
    return area, chord, centre, xc, yc


def close(a, b, rel, what):
    require(abs(a - b) <= rel * max(abs(a), abs(b), 1e-300), '%s: %.12g against %.12g' % (what, a, b))


def check_panels():
    for name, r in RECORDS.items():
        for key in ('wing', 'tail', 'fin'):
            s = r[key]
            g = surface(s, 5.0, 0.25)
            area, chord, centre, xc, yc = integrated(s)
            what = '%s %s' % (name, key)
            close(g['area'], area, 1e-9, what + ' area')
            close(g['chord'], chord, 1e-9, what + ' mean chord')
            close(g['ac'], centre, 1e-9, what + ' aerodynamic centre')
            _, _, _, yc_m, pxc = panel(s)
            close(pxc, xc, 1e-9, what + ' chordwise centroid')
            close(yc_m, yc, 1e-9, what + ' spanwise centroid')


def solve(a, rhs_list):
    """Gaussian elimination with partial pivoting, several right-hand sides."""
    n = len(a)
    m = [row[:] + [rhs[i] for rhs in rhs_list] for i, row in enumerate(a)]
    k = len(rhs_list)
    for c in range(n):
        p = max(range(c, n), key=lambda i: abs(m[i][c]))
        m[c], m[p] = m[p], m[c]
        piv = m[c][c]
        for i in range(c + 1, n):
            f = m[i][c] / piv
            if f:
                ri, rc = m[i], m[c]
                for j in range(c, n + k):
                    ri[j] -= f * rc[j]
    x = [[0.0] * n for _ in range(k)]
    for c in range(n - 1, -1, -1):
        for r in range(k):
            v = m[c][n + r] - sum(m[c][j] * x[r][j] for j in range(c + 1, n))
            x[r][c] = v / m[c][c]
    return x


def segment_w(px, py, ax, ay, bx, by):
    """Normal velocity (per unit circulation) at a point of the plane from a
    straight vortex segment A->B lying in the plane (Biot-Savart)."""
    r1x, r1y, r2x, r2y = px - ax, py - ay, px - bx, py - by
    cross = r1x * r2y - r1y * r2x
    if abs(cross) < 1e-12:
        return 0.0
    r1, r2 = math.hypot(r1x, r1y), math.hypot(r2x, r2y)
    r0x, r0y = bx - ax, by - ay
    dot = r0x * (r1x / r1 - r2x / r2) + r0y * (r1y / r1 - r2y / r2)
    return cross / (cross * cross) * dot / (4 * PI)


def vortex_lattice(s, mach, span_panels=20, chord_panels=6):
    """Lift slope, rolling moment of unit antisymmetric aileron incidence and
    roll damping of the wing (both halves), flat, by horseshoe vortices on the
    Prandtl-Glauert stretched planform; unknowns on the right half, the left
    half as its mirror image (even or odd)."""
    beta = math.sqrt(1 - mach * mach)
    y0, y1 = s[0], s[4]
    le = lambda y: s[3] + (s[7] - s[3]) * (y - y0) / (y1 - y0)
    te = lambda y: s[2] + (s[6] - s[2]) * (y - y0) / (y1 - y0)
    # X runs aft, stretched by 1 / beta; cosine spacing across the span.
    edges = [y1 * (1 - math.cos(PI / 2 * i / span_panels)) for i in range(span_panels + 1)]
    panels = []
    for i in range(span_panels):
        ya, yb = edges[i], edges[i + 1]
        ym = (ya + yb) / 2
        for j in range(chord_panels):
            def x_at(y, frac):
                return -(le(y) - frac * (le(y) - te(y))) / beta
            fa = (j + 0.25) / chord_panels
            fc = (j + 0.75) / chord_panels
            panels.append(dict(ax=x_at(ya, fa), ay=ya, bx=x_at(yb, fa), by=yb,
                               cx=x_at(ym, fc), cy=ym, dy=yb - ya, y=ym))
    far = 1e4 * y1

    def horseshoe(p, q, mirror):
        # The right panel's horseshoe and its mirror image on the left.
        def one(ax, ay, bx, by):
            return (segment_w(p['cx'], p['cy'], ax + far, ay, ax, ay) + segment_w(p['cx'], p['cy'], ax, ay, bx, by)
                    + segment_w(p['cx'], p['cy'], bx, by, bx + far, by))
        right = one(q['ax'], q['ay'], q['bx'], q['by'])
        left = one(q['bx'], -q['by'], q['ax'], -q['ay'])
        return right + mirror * left
    n = len(panels)
    even = [[horseshoe(p, q, 1.0) for q in panels] for p in panels]
    odd = [[horseshoe(p, q, -1.0) for q in panels] for p in panels]
    b = 2 * y1
    area = 2 * integrated(s)[0]
    return dict(panels=panels, even=even, odd=odd, b=b, area=area, n=n)


def vlm_figures(s, mach, aileron_span, aileron_tau):
    v = vortex_lattice(s, mach)
    panels, b, area = v['panels'], v['b'], v['area']
    # Unit incidence everywhere: w = -V alpha at every control point.
    (lift,) = solve(v['even'], [[-1.0] * v['n']])
    cl_alpha = 2 * 2 * sum(g * p['dy'] for g, p in zip(lift, panels)) / area
    roll_rhs = [-(2 * p['y'] / b) for p in panels]
    ail_rhs = [-(aileron_tau if aileron_span[0] <= p['y'] <= aileron_span[2] else 0.0) for p in panels]
    roll, ail = solve(v['odd'], [roll_rhs, ail_rhs])

    def rolling(gammas):
        return -2 * 2 * sum(g * p['dy'] * p['y'] for g, p in zip(gammas, panels)) / (area * b)
    return cl_alpha, rolling(ail), rolling(roll)


def check_vortex_lattice():
    for name, r in RECORDS.items():
        for mach in (0.2, 0.6):
            g = geometry(r, mach, 0)
            wing = g['wing']
            x = g['aileron']
            cla, ail, clp = vlm_figures(r['wing'], mach, r['aileron'], tau(x))
            what = '%s at Mach %.1f' % (name, mach)
            close(cla, helmbold(wing, mach), 0.05, what + ': vortex-lattice lift slope against HelmboldLiftSlope')
            close(abs(ail), abs(roll_control(wing, x, r['aileron'], mach)), 0.15,
                  what + ': vortex-lattice aileron roll power against aileronRollPower')
            close(clp, roll_damping(wing, 0.0, wing['span'], mach), 0.20,
                  what + ': vortex-lattice roll damping against rollDamping (flat wing)')

# ---------------------------------------------------------------- the table
MACHS = [0.2, 0.5, 0.8, 0.9, 0.95, 0.99, 1.0, 1.02, 1.05, 1.2, 1.5, 2.0]


def point(r, mach, flaps, stall):
    _, cg = inertia(r)
    return dict(mach=mach, flaps=flaps, lef=0.5 * flaps, stall=stall, alpha=0.08,
                wingAlpha=0.6 if stall else 0.08, alphaRate=0.03, xcg=cg[0], mass=r['empty'] + 3000.0, q=30000.0)


def rows():
    out = []
    for name in ('v3', 'B'):
        r = RECORDS[name]
        for mach in MACHS:
            for flaps in (0.0, r['flap'][1]):
                for stall in (0, 1):
                    d = derivatives(r, point(r, mach, flaps, stall))
                    out.append(['deriv', name, repr(mach), repr(flaps), str(stall)] + [repr(d[k]) for k in NAMES])
        I, cg = inertia(r)
        out.append(['inertia', name] + [repr(v) for v in I + cg])
        for key in ('wing', 'tail', 'fin'):
            area, chord, centre, _, _ = integrated(r[key])
            out.append(['geometry', name, key, repr(area), repr(chord), repr(centre)])
    return out


def main(argv):
    check = '--check' in argv
    paths = [a for a in argv[1:] if a != '--check']
    if len(paths) != 1:
        sys.exit(__doc__)
    try:
        check_panels()
        check_vortex_lattice()
    except CheckFailed as e:
        sys.exit('aeroref: independent check failed: %s' % e)
    table = rows()
    if not check:
        with open(paths[0], 'w') as f:
            f.write('# written by tools/aeroref.py; the flight tests compare the estimates with it\n')
            for row in table:
                f.write(','.join(row) + '\n')
        return 0
    with open(paths[0]) as f:
        stored = [line.rstrip('\n').split(',') for line in f if not line.startswith('#')]
    if len(stored) != len(table):
        sys.exit('aeroref: %s has %d rows, the figures %d' % (paths[0], len(stored), len(table)))
    for want, got in zip(table, stored):
        for a, b in zip(want, got):
            try:
                x, y = float(a), float(b)
            except ValueError:
                if a != b:
                    sys.exit('aeroref: %s differs: %s against %s' % (paths[0], got, want))
                continue
            if abs(x - y) > 1e-12 * max(abs(x), abs(y)):
                sys.exit('aeroref: %s differs in row %s: %r against %r' % (paths[0], ','.join(got[:5]), b, a))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
