// sin, cos and atan2 that give the same bits on every platform: they use only IEEE-754
// double +, -, x, / and exact operations (comparisons, sign and exponent handling), never
// the C library's rounding. Results are the correctly rounded value of the exact function
// (evaluated to about 100 bits in double-double arithmetic), so they match glibc wherever
// glibc rounds correctly.
#pragma once

// For |x| < 1.6e6 the argument is reduced by pi/2 held to 152 bits, enough for correct
// rounding. A larger finite x is first replaced by fmod(x, 2 pi rounded to double), an
// exact operation: the result is defined and deterministic, but off from sin x by about
// |x| * 4e-17. +-inf and NaN give NaN; sin(+-0) = +-0, cos(+-0) = 1.
double portableSin(double x);
double portableCos(double x);

// The angle of (x, y) in [-pi, pi], with the C library's special cases: atan2(+-0, +0 or
// x > 0) = +-0, atan2(+-0, -0 or x < 0) = +-pi, atan2(y, +-0) = +-pi/2 for y != 0, the
// infinities give multiples of pi/4, and a NaN argument gives NaN.
double portableAtan2(double y, double x);
