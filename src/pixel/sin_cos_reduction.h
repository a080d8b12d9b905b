// The reduction of sin and cos arguments by pi/2, shared by portableSin, portableCos and
// their vector lanes.
#pragma once

namespace portable_trig {
// pi/2 = P1 + P2 + P3 + P4 to 152 bits. P1..P3 have 33 significant bits, so k * Pi is exact
// for |k| < 2^20, and x - k * P1 is exact (Sterbenz) since it is far smaller than x.
inline constexpr double P1 = 1.5707963267341256, P2 = 6.077100506303966e-11;
inline constexpr double P3 = 2.0222662487111665e-21, P4 = 8.4784276603689e-32;
inline constexpr double TwoOverPi = 0.6366197723675814;
inline constexpr double ExactReductionLimit = 1.6e6;  // k stays below 2^20
}  // namespace portable_trig
