// trigonometry.cpp - sine, cosine, tangent and arc tangent in double-double arithmetic: a
// value is an unevaluated sum hi + lo with |lo| at most half a unit in the last place of hi.
// The constants are the nearest doubles to the exact values and to their remainders.

#include "envelope/trigonometry.h"

#include <cmath>
#include <limits>
#include <utility>

namespace envelope {

namespace {

struct Double2 {
    double hi = 0, lo = 0;
};

// The sum and its rounding error, exactly (Knuth).
[[gnu::always_inline]] inline Double2 twoSum(double a, double b)
{
    const double s = a + b;
    const double bPart = s - a;
    return {s, (a - (s - bPart)) + (b - bPart)};
}

// The same where |a| >= |b| (Dekker).
[[gnu::always_inline]] inline Double2 quickTwoSum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

// The product and its rounding error, exactly, by splitting each factor into halves of 26
// bits (Dekker): no fused multiply-add, which not every build has.
[[gnu::always_inline]] inline Double2 twoProduct(double a, double b)
{
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    const double ta = kSplitter * a, tb = kSplitter * b;
    const double aHigh = ta - (ta - a), aLow = a - aHigh;
    const double bHigh = tb - (tb - b), bLow = b - bHigh;
    const double p = a * b;
    return {p, ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow};
}

[[gnu::always_inline]] inline Double2 operator+(Double2 a, Double2 b)
{
    Double2 s = twoSum(a.hi, b.hi);
    const Double2 t = twoSum(a.lo, b.lo);
    s.lo += t.hi;
    s = quickTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return quickTwoSum(s.hi, s.lo);
}

[[gnu::always_inline]] inline Double2 operator-(Double2 a)
{
    return {-a.hi, -a.lo};
}
[[gnu::always_inline]] inline Double2 operator-(Double2 a, Double2 b)
{
    return a + -b;
}

[[gnu::always_inline]] inline Double2 operator*(Double2 a, Double2 b)
{
    Double2 p = twoProduct(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return quickTwoSum(p.hi, p.lo);
}

[[gnu::always_inline]] inline Double2 operator*(Double2 a, double b)
{
    Double2 p = twoProduct(a.hi, b);
    p.lo += a.lo * b;
    return quickTwoSum(p.hi, p.lo);
}

// Three steps of long division, each quotient digit's remainder exact.
Double2 operator/(Double2 a, Double2 b)
{
    const double q1 = a.hi / b.hi;
    Double2 r = a - b * q1;
    const double q2 = r.hi / b.hi;
    r = r - b * q2;
    const double q3 = r.hi / b.hi;
    return quickTwoSum(q1, q2) + Double2{q3, 0};
}

constexpr Double2 kRadiansPerDegree{0.017453292519943295, 2.9486522708701687e-19};
constexpr Double2 kDegreesPerRadian{57.29577951308232, -1.9878495670576283e-15};
constexpr Double2 kPi2{3.141592653589793, 1.2246467991473532e-16};
constexpr Double2 kHalfPi2{1.5707963267948966, 6.123233995736766e-17};
constexpr double kHalfPiThird = -1.4973849048591698e-33;  // pi/2 - kHalfPi2.hi - kHalfPi2.lo

// 1/n! for n = 0..29, and 1/(2n + 1) for n = 0..9.
constexpr Double2 kInverseFactorial[30] = {
    {1.0, 0.0},
    {1.0, 0.0},
    {0.5, 0.0},
    {0.16666666666666666, 9.25185853854297e-18},
    {0.041666666666666664, 2.3129646346357427e-18},
    {0.008333333333333333, 1.1564823173178714e-19},
    {0.001388888888888889, -5.300543954373577e-20},
    {0.0001984126984126984, 1.7209558293420705e-22},
    {2.48015873015873e-05, 2.1511947866775882e-23},
    {2.7557319223985893e-06, -1.858393274046472e-22},
    {2.755731922398589e-07, 2.3767714622250297e-23},
    {2.505210838544172e-08, -1.448814070935912e-24},
    {2.08767569878681e-09, -1.20734505911326e-25},
    {1.6059043836821613e-10, 1.2585294588752098e-26},
    {1.1470745597729725e-11, 2.0655512752830745e-28},
    {7.647163731819816e-13, 7.03872877733453e-30},
    {4.779477332387385e-14, 4.399205485834081e-31},
    {2.8114572543455206e-15, 1.6508842730861433e-31},
    {1.5619206968586225e-16, 1.1910679660273754e-32},
    {8.22063524662433e-18, 2.2141894119604265e-34},
    {4.110317623312165e-19, 1.4412973378659527e-36},
    {1.9572941063391263e-20, -1.3643503830087908e-36},
    {8.896791392450574e-22, -7.911402614872376e-38},
    {3.868170170630684e-23, -8.843177655482344e-40},
    {1.6117375710961184e-24, -3.6846573564509766e-41},
    {6.446950284384474e-26, -1.9330404233703465e-42},
    {2.4795962632247976e-27, -1.2953730964765229e-43},
    {9.183689863795546e-29, 1.4303150396787322e-45},
    {3.279889237069838e-30, 1.5117542744029879e-46},
    {1.1309962886447716e-31, 1.0498015412959506e-47},
};
constexpr Double2 kInverseOdd[10] = {
    {1.0, 0.0},
    {0.3333333333333333, 1.850371707708594e-17},
    {0.2, -1.1102230246251566e-17},
    {0.14285714285714285, 7.93016446160826e-18},
    {0.1111111111111111, 6.1679056923619804e-18},
    {0.09090909090909091, -2.523234146875356e-18},
    {0.07692307692307693, -4.270088556250602e-18},
    {0.06666666666666667, 9.251858538542971e-19},
    {0.058823529411764705, 8.163404592832033e-19},
    {0.05263157894736842, 2.921639538487254e-18},
};

// atan(k / 32) for k = 0..32: the arc tangent's table, so that what is left to the series
// is at most 1/64.
constexpr Double2 kArcTangentOf32nds[33] = {
    {0.0, 0.0},
    {0.031239833430268277, -1.188442711587748e-18},
    {0.06241880999595735, -1.5490756308295046e-18},
    {0.09347678115858947, -6.2844725995420954e-18},
    {0.12435499454676144, -3.1253241424539383e-18},
    {0.15499674192394097, 9.585415594114324e-18},
    {0.18534794999569476, 4.180692268843079e-18},
    {0.21535769969773805, 4.738160130078733e-19},
    {0.24497866312686414, 1.0698755618734451e-17},
    {0.2741674511196588, 8.261353575163773e-18},
    {0.3028848683749714, -1.1010827903001369e-17},
    {0.3310960767041321, -7.952610375793799e-18},
    {0.35877067027057225, -2.4623815582638635e-17},
    {0.38588266939807375, 2.378822732491941e-17},
    {0.4124104415973873, -1.587652227770689e-17},
    {0.43833655985795783, -2.494277030626541e-17},
    {0.4636476090008061, 2.2698777452961687e-17},
    {0.48833395105640554, -1.1373236189329585e-17},
    {0.5123894603107377, -2.5462781472855804e-17},
    {0.5358112379604637, -4.0637956834825575e-18},
    {0.5585993153435624, -5.4556305485916264e-18},
    {0.5807563535676704, -1.441464378193067e-17},
    {0.6022873461349642, 2.950430737228402e-17},
    {0.6231993299340659, 2.672403885140095e-17},
    {0.6435011087932844, 1.5834785051444286e-17},
    {0.6632029927060933, -3.076054864429649e-17},
    {0.6823165548747481, 6.943223671560008e-18},
    {0.7008544078844502, -1.987626234335816e-17},
    {0.7188299996216245, -2.1478388444456983e-17},
    {0.7362574289814281, 3.473937648299457e-17},
    {0.7531512809621944, -2.4256934659182068e-17},
    {0.7695264804056583, -3.704991905602721e-17},
    {0.7853981633974483, 3.061616997868383e-17},
};

// The sine and cosine of x, |x| <= pi/4 (a little more is harmless), by their series in x^2:
// the terms beyond the ninth lie below 1e-18 of the sum and are summed in doubles.
struct SinCos2 {
    Double2 sin, cos;
};

SinCos2 sinCosSeries(Double2 x)
{
    const Double2 z = x * x;
    double sinTail = 0, cosTail = 0;
    for (int k = 14; k >= 9; --k) {
        const double sign = k % 2 == 0 ? 1 : -1;
        sinTail = sign * kInverseFactorial[2 * k + 1].hi + z.hi * sinTail;
        cosTail = sign * kInverseFactorial[2 * k].hi + z.hi * cosTail;
    }
    Double2 s{sinTail, 0}, c{cosTail, 0};
    for (int k = 8; k >= 0; --k) {
        const bool even = k % 2 == 0;
        s = (even ? kInverseFactorial[2 * k + 1] : -kInverseFactorial[2 * k + 1]) + z * s;
        c = (even ? kInverseFactorial[2 * k] : -kInverseFactorial[2 * k]) + z * c;
    }
    return {x * s, c};
}

// The pair turned by a quarter turn `quarters` times.
SinCos2 turned(SinCos2 v, long quarters)
{
    switch (((quarters % 4) + 4) % 4) {
    case 1:
        return {v.cos, -v.sin};
    case 2:
        return {-v.sin, -v.cos};
    case 3:
        return {-v.cos, v.sin};
    default:
        return v;
    }
}

// d = 90q + r exactly: d lies within a turn after the remainder of 360, and r = d - 90q within
// a factor of two of 90q (Sterbenz), so the subtraction is exact.
SinCos2 sinCosOfDegrees(double degrees)
{
    if (!std::isfinite(degrees))
        return {{std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    const double d = std::fmod(degrees, 360.0);
    const long q = std::lround(d / 90);
    const double r = d - 90.0 * static_cast<double>(q);
    if (r == 0)
        return turned({{0, 0}, {1, 0}}, q);
    return turned(sinCosSeries(kRadiansPerDegree * r), q);
}

// x = q pi/2 + r with pi/2 to three doubles, good for the few turns the search reaches;
// beyond a billion, where no angle of the engine lies, the answer is not a number.
SinCos2 sinCosOfRadians(double x)
{
    if (!std::isfinite(x) || std::fabs(x) > 1e9)
        return {{std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    const double q = std::nearbyint(x / kHalfPi2.hi);
    const Double2 high = twoProduct(q, kHalfPi2.hi), low = twoProduct(q, kHalfPi2.lo);
    const Double2 r = ((twoSum(x, -high.hi) - Double2{high.lo, 0}) - low) - Double2{q * kHalfPiThird, 0};
    return turned(sinCosSeries(r), static_cast<long>(q));
}

// atan(y / x) for 0 <= y <= x: atan(k/32) + atan(u), u = (y - x k/32) / (x + y k/32), |u| <= 1/64,
// whose series beyond its fifth term lies below 1e-18 of it. k/32 has six bits, so its
// products with x and y are exact as double-doubles, and one division is left.
Double2 arcTangent(double y, double x)
{
    const int k = static_cast<int>(y / x * 32 + 0.5);
    const double c = k / 32.0;
    const Double2 u = (Double2{y, 0} - twoProduct(x, c)) / (Double2{x, 0} + twoProduct(y, c));
    const Double2 w = u * u;
    double tail = 0;
    for (int n = 9; n >= 5; --n)
        tail = (n % 2 == 0 ? 1 : -1) * kInverseOdd[n].hi + w.hi * tail;
    Double2 sum{tail, 0};
    for (int n = 4; n >= 0; --n)
        sum = (n % 2 == 0 ? kInverseOdd[n] : -kInverseOdd[n]) + w * sum;
    return kArcTangentOf32nds[k] + u * sum;
}

// The angle of (x, y) in radians, -pi..pi, as double-double; the zeros and infinities as the
// C library's atan2 takes them.
Double2 angleOf(double y, double x)
{
    if (std::isnan(x) || std::isnan(y))
        return {std::numeric_limits<double>::quiet_NaN(), 0};
    if (std::isinf(x) || std::isinf(y))
        return angleOf(std::isinf(y) ? std::copysign(1.0, y) : std::copysign(0.0, y),
                       std::isinf(x) ? std::copysign(1.0, x) : std::copysign(0.0, x));
    double across = std::fabs(y), along = std::fabs(x);
    const bool steep = across > along;
    if (steep)
        std::swap(across, along);
    Double2 a{0, 0};
    if (along != 0) {
        // Both by one power of two, exactly, so that the products' parts neither overflow nor
        // vanish; a part that vanishes so would not reach the last place anyway.
        const int e = std::ilogb(along);
        a = arcTangent(std::ldexp(across, -e), std::ldexp(along, -e));
    }
    if (steep)
        a = kHalfPi2 - a;
    if (std::signbit(x))
        a = kPi2 - a;
    return std::signbit(y) ? -a : a;
}

}  // namespace

SinCos sinCosDegrees(double degrees)
{
    const SinCos2 v = sinCosOfDegrees(degrees);
    // Plus zero: the exact zeros of the quarter turns come out as +0 whichever way they turned.
    return {v.sin.hi + 0.0, v.cos.hi + 0.0};
}

double tanDegrees(double degrees)
{
    const SinCos2 v = sinCosOfDegrees(degrees);
    if (v.cos.hi == 0)
        return std::copysign(HUGE_VAL, v.sin.hi);
    return (v.sin / v.cos).hi;
}

double atan2Degrees(double y, double x)
{
    const Double2 a = angleOf(y, x);
    // A zero keeps its sign, which the product's error term would lose.
    return a.hi == 0 ? a.hi : (a * kDegreesPerRadian).hi;
}

double sinRadians(double x)
{
    return sinCosOfRadians(x).sin.hi;
}
double cosRadians(double x)
{
    return sinCosOfRadians(x).cos.hi;
}
double atan2Radians(double y, double x)
{
    return angleOf(y, x).hi;
}

}  // namespace envelope
