// trigonometry.h - the engine's own sine, cosine, tangent and arc tangent, so that the answer
// is the same double on every build: the C libraries round these differently, by a unit in the
// last place now and then, which the written digits and the chaining of loops show.
//
// Each is worked out in double-double arithmetic (pairs of doubles holding about 106 bits)
// from IEEE additions, subtractions, multiplications and divisions alone, and rounded once
// at the end: correctly rounded wherever the exact value lies farther than about 1e-30 of
// itself from a halfway point between two doubles, which no test has met, and the value is not
// below 1e-290, where the parts' low halves would lose their places. The engine is
// built without contraction into fused multiply-adds, which would change the roundings.
// Most calls are answered more quickly, from tables of the same series and short polynomials
// in doubles with an error bound: only where the bound shows that the rounding is sure, and
// then with the very double of the series.
//
// The degree forms reduce their argument exactly (a remainder of 360, then of 90), so that
// sinCosDegrees(180) is (0, -1) and atan2Degrees(1, 1) is 45, exactly.
#pragma once

namespace envelope {

struct SinCos {
    double sin = 0, cos = 1;
};

SinCos sinCosDegrees(double degrees);
double tanDegrees(double degrees);
// The angle of (x, y) from the positive x axis, in -180..180, the signs of zeros as the C
// library's atan2 takes them.
double atan2Degrees(double y, double x);

// The radian forms, for the default engine's crossing search, whose recorded traces were
// taken with the C library's functions on radians (which round as these do on them).
double sinRadians(double x);
double cosRadians(double x);
double atan2Radians(double y, double x);

// The same by the double-double series alone, which the functions above fall back on where
// their quick evaluation cannot be sure of the rounding; the tests hold the two to the same
// doubles.
namespace bySeries {
SinCos sinCosDegrees(double degrees);
double tanDegrees(double degrees);
double atan2Degrees(double y, double x);
double sinRadians(double x);
double cosRadians(double x);
double atan2Radians(double y, double x);
}  // namespace bySeries

}  // namespace envelope
