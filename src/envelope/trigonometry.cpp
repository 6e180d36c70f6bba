// trigonometry.cpp - sine, cosine, tangent and arc tangent in double-double arithmetic: a
// value is an unevaluated sum hi + lo with |lo| at most half a unit in the last place of hi.
// The constants are the nearest doubles to the exact values and to their remainders. Quick
// evaluations from tables answer where their error bound shows the rounding sure, the long
// series the rest.

#include "envelope/trigonometry.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace envelope {

namespace {

// std::bit_cast, which the browser's standard library (emscripten's libc++) lacks.
template <class To, class From> To bitCast(const From& from)
{
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

struct Double2 {
    double hi = 0, lo = 0;
};

// The sum and its rounding error, exactly (Knuth).
[[gnu::always_inline]] constexpr Double2 twoSum(double a, double b)
{
    const double s = a + b;
    const double bPart = s - a;
    return {s, (a - (s - bPart)) + (b - bPart)};
}

// The same where |a| >= |b| (Dekker).
[[gnu::always_inline]] constexpr Double2 quickTwoSum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

// The product and its rounding error, exactly, by splitting each factor into halves of 26
// bits (Dekker): no fused multiply-add, which not every build has.
[[gnu::always_inline]] constexpr Double2 twoProduct(double a, double b)
{
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    const double ta = kSplitter * a, tb = kSplitter * b;
    const double aHigh = ta - (ta - a), aLow = a - aHigh;
    const double bHigh = tb - (tb - b), bLow = b - bHigh;
    const double p = a * b;
    return {p, ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow};
}

[[gnu::always_inline]] constexpr Double2 operator+(Double2 a, Double2 b)
{
    Double2 s = twoSum(a.hi, b.hi);
    const Double2 t = twoSum(a.lo, b.lo);
    s.lo += t.hi;
    s = quickTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return quickTwoSum(s.hi, s.lo);
}

[[gnu::always_inline]] constexpr Double2 operator-(Double2 a)
{
    return {-a.hi, -a.lo};
}
[[gnu::always_inline]] constexpr Double2 operator-(Double2 a, Double2 b)
{
    return a + -b;
}

[[gnu::always_inline]] constexpr Double2 operator*(Double2 a, Double2 b)
{
    Double2 p = twoProduct(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return quickTwoSum(p.hi, p.lo);
}

[[gnu::always_inline]] constexpr Double2 operator*(Double2 a, double b)
{
    Double2 p = twoProduct(a.hi, b);
    p.lo += a.lo * b;
    return quickTwoSum(p.hi, p.lo);
}

// Three steps of long division, each quotient digit's remainder exact.
constexpr Double2 operator/(Double2 a, Double2 b)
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

constexpr SinCos2 sinCosSeries(Double2 x)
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
constexpr SinCos2 turned(SinCos2 v, long quarters)
{
    switch (static_cast<unsigned long>(quarters) & 3) {  // the remainder of 4, of negatives too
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

// degrees = 360 n + 90 quarters + rest exactly, |rest| <= 45: the remainder of 360 (none to
// take below a turn), then rest = d - 90 quarters within a factor of two of 90 quarters
// (Sterbenz), so the subtraction is exact. quarters is d / 90 rounded halfway away from
// zero, as lround has it: the truncation's remainder is exact below 4.
struct ReducedDegrees {
    long quarters;
    double rest;
};
ReducedDegrees reducedDegrees(double degrees)
{
    const double d = std::fabs(degrees) < 360 ? degrees : std::fmod(degrees, 360.0);
    const double v = d / 90;
    const auto whole = static_cast<long>(v);
    const double fraction = v - static_cast<double>(whole);
    const long q = whole + (fraction >= 0.5 ? 1 : fraction <= -0.5 ? -1 : 0);
    return {q, d - 90.0 * static_cast<double>(q)};
}

constexpr SinCos2 kNotANumber{{std::numeric_limits<double>::quiet_NaN(), 0},
                              {std::numeric_limits<double>::quiet_NaN(), 0}};

SinCos2 sinCosOfDegrees(double degrees)
{
    if (!std::isfinite(degrees))
        return kNotANumber;
    const ReducedDegrees d = reducedDegrees(degrees);
    if (d.rest == 0)
        return turned({{0, 0}, {1, 0}}, d.quarters);
    return turned(sinCosSeries(kRadiansPerDegree * d.rest), d.quarters);
}

// x = q pi/2 + r with pi/2 to three doubles, good for the few turns the search reaches;
// beyond a billion, where no angle of the engine lies, the answer is not a number.
struct ReducedRadians {
    long quarters;
    Double2 rest;
};
ReducedRadians reducedRadians(double x)
{
    const double q = std::nearbyint(x / kHalfPi2.hi);
    const Double2 high = twoProduct(q, kHalfPi2.hi), low = twoProduct(q, kHalfPi2.lo);
    return {static_cast<long>(q), ((twoSum(x, -high.hi) - Double2{high.lo, 0}) - low) - Double2{q * kHalfPiThird, 0}};
}

bool radiansInReach(double x)
{
    return std::fabs(x) <= 1e9;  // false for NaN too
}

SinCos2 sinCosOfRadians(double x)
{
    if (!radiansInReach(x))
        return kNotANumber;
    const ReducedRadians r = reducedRadians(x);
    return turned(sinCosSeries(r.rest), r.quarters);
}

// atan(y / x) for 0 <= y <= x: atan(k/32) + atan(u), u = (y - x k/32) / (x + y k/32), |u| <= 1/64,
// whose series beyond its fifth term lies below 1e-18 of it. k/32 has six bits, so its
// products with x and y are exact as double-doubles, and one division is left.
constexpr Double2 arcTangent(double y, double x)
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

// The quick evaluations. Each gives hi + lo within a bound of the exact value, a few times
// 2^-64 of it, from a table and short polynomials in doubles. Where every number within the
// bound of hi + lo rounds to hi, hi is the correctly rounded value, and the same double as the
// series give: the exact value then lies at least three quarters of the bound (the error being
// at most a quarter of it) from any halfway point, far beyond the series' 1e-30. Elsewhere, a
// few calls in a thousand, the series decide; so do the arguments whose parts could fall into
// the subnormals.

// Whether every number within relativeBound · |v.hi| of v.hi + v.lo rounds to v.hi, for v as
// quickTwoSum leaves it (v.hi the rounded sum). The half unit on the side of v.lo is a power
// of two, so the test in doubles errs only towards no.
bool roundsSurely(Double2 v, double relativeBound)
{
    const double a = std::fabs(v.hi);
    if (!(a >= 0x1p-900 && a <= std::numeric_limits<double>::max()))
        return false;
    const auto bits = bitCast<std::uint64_t>(a);
    constexpr std::uint64_t kExponent = 0x7ff0000000000000, kFraction = 0x000fffffffffffff;
    double halfUnit = bitCast<double>((bits & kExponent) - (std::uint64_t{53} << 52));
    // Below a power of two, towards zero, the doubles lie twice as close.
    if ((bits & kFraction) == 0 && !(v.lo != 0 && std::signbit(v.lo) == std::signbit(v.hi)))
        halfUnit *= 0.5;
    return std::fabs(v.lo) + relativeBound * a < halfUnit;
}

// What the quick evaluations are held to, relative to the value. The sine and cosine: at most
// about 2^-65.3 (mostly the rounding of sin a · (cos x - 1) below); the arc tangent: 2^-64.2
// (mostly that of atan(u) - u); the tangent: the two errors of its sine and cosine. Each bound
// leaves a factor of four or more above the analysis; a tighter one would only save a few of
// the calls that fall back.
constexpr double kSinCosBound = 0x1p-63;
constexpr double kArcTangentBound = 0x1p-62;
constexpr double kTangentBound = 0x1p-62;

// sin a, cos a at the nodes a of a table, and each times the table's unit (in radians) of
// the offsets from them, so that cos a · x = cos a · unit · t needs one exact product.
struct SinCosNode {
    Double2 sin, cos, sinTimesUnit, cosTimesUnit;
};

// Nodes every half degree to 45 (the reduced degrees), offsets in degrees.
constexpr std::array<SinCosNode, 91> kSinCosOfHalfDegrees = [] {
    std::array<SinCosNode, 91> nodes{};
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        const SinCos2 v = sinCosSeries(kRadiansPerDegree * (static_cast<double>(k) / 2));
        nodes[k] = {v.sin, v.cos, v.sin * kRadiansPerDegree, v.cos * kRadiansPerDegree};
    }
    return nodes;
}();

// Nodes every 1/128 to a little past pi/4 (the reduced radians), offsets in radians.
constexpr std::array<SinCosNode, 102> kSinCosOf128ths = [] {
    std::array<SinCosNode, 102> nodes{};
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        const SinCos2 v = sinCosSeries({static_cast<double>(k) / 128, 0});
        nodes[k] = {v.sin, v.cos, v.sin, v.cos};
    }
    return nodes;
}();

// sin and cos of a + x from the node at a, for 0 <= a, |x| <= 1/229 (a quarter degree or 1/256),
// where x = unit · (tHigh + tLow) and xApprox is x to a few units of rounding:
//   sin(a + x) = sin a + cos a · x + cos a · (sin x - x) + sin a · (cos x - 1)
//   cos(a + x) = cos a - sin a · x - sin a · (sin x - x) + cos a · (cos x - 1).
// The first two terms are summed exactly, the rest (below 1e-5 of the value) in doubles. The
// first term is the larger unless a is 0, when sin a is 0 and the sum is exact anyway.
[[gnu::always_inline]] inline SinCos2 sinCosNear(const SinCosNode& node, double tHigh, double tLow, double xApprox)
{
    const double z = xApprox * xApprox;
    // The series of sin x - x and cos x - 1: the next terms lie below 2^-75 of the value.
    const double sinRest = xApprox * z * (-1.0 / 6 + z * (1.0 / 120 - z * (1.0 / 5040)));
    const double cosRest = z * (-0.5 + z * (1.0 / 24 - z * (1.0 / 720)));
    const Double2 cosX = twoProduct(node.cosTimesUnit.hi, tHigh), sinX = twoProduct(node.sinTimesUnit.hi, tHigh);
    const Double2 s = quickTwoSum(node.sin.hi, cosX.hi), c = quickTwoSum(node.cos.hi, -sinX.hi);
    const double sinLow = (node.sin.hi * cosRest + node.cos.hi * sinRest)
        + (s.lo + node.sin.lo + cosX.lo + node.cosTimesUnit.lo * tHigh + node.cosTimesUnit.hi * tLow);
    const double cosLow = (node.cos.hi * cosRest - node.sin.hi * sinRest)
        + (c.lo + node.cos.lo - sinX.lo - node.sinTimesUnit.lo * tHigh - node.sinTimesUnit.hi * tLow);
    return {quickTwoSum(s.hi, sinLow), quickTwoSum(c.hi, cosLow)};
}

// The integer nearest to 0 <= v < 2^51, exactly (halfway to the even one): v + 2^52 rounds
// to an integer. Adding a half and truncating would round up from an ulp below a half, where
// the offset from the node would no longer be exact.
[[gnu::always_inline]] inline double nearestInteger(double v)
{
    return (v + 0x1p52) - 0x1p52;
}

[[gnu::always_inline]] inline SinCos2 withSineNegated(SinCos2 v, bool negated)
{
    return negated ? SinCos2{-v.sin, v.cos} : v;
}

// The quick sine and cosine of rest degrees, 2^-900 <= |rest| <= 45 (rest exact), from the
// node nearest to |rest|; the offset from it is exact, a multiple of the last place of |rest|
// no larger than |rest|.
SinCos2 sinCosOfRestDegreesQuickly(double rest)
{
    const double a = std::fabs(rest);
    const double k = nearestInteger(2 * a);
    const double t = a - k / 2;
    return withSineNegated(
        sinCosNear(kSinCosOfHalfDegrees[static_cast<std::size_t>(k)], t, 0, t * kRadiansPerDegree.hi), rest < 0);
}

// The same for rest radians, |rest.hi| <= pi/4 and a little more, as the reduction leaves it.
SinCos2 sinCosOfRestRadiansQuickly(Double2 rest)
{
    const bool negative = rest.hi < 0;
    const Double2 a = negative ? -rest : rest;
    const double k = nearestInteger(128 * a.hi);
    const double t = a.hi - k / 128;
    return withSineNegated(sinCosNear(kSinCosOf128ths[static_cast<std::size_t>(k)], t, a.lo, t + a.lo), negative);
}

bool quickInReach(double rest)
{
    return std::fabs(rest) >= 0x1p-900;
}

// The quick sine and cosine of the whole argument, turned back by its quarters; false where
// the series answer: NaN and the infinities, the exact values of the quarter turns, the
// rests within reach of the subnormals, the radians beyond reach.
bool sinCosOfDegreesQuickly(double degrees, SinCos2& v)
{
    if (!std::isfinite(degrees))
        return false;
    const ReducedDegrees d = reducedDegrees(degrees);
    if (!quickInReach(d.rest))
        return false;
    v = turned(sinCosOfRestDegreesQuickly(d.rest), d.quarters);
    return true;
}

bool sinCosOfRadiansQuickly(double x, SinCos2& v)
{
    if (!radiansInReach(x))
        return false;
    const ReducedRadians r = reducedRadians(x);
    if (!quickInReach(r.rest.hi))
        return false;
    v = turned(sinCosOfRestRadiansQuickly(r.rest), r.quarters);
    return true;
}

// atan(k / 64) for k = 0..64, for the quick arc tangent.
constexpr std::array<Double2, 65> kArcTangentOf64ths = [] {
    std::array<Double2, 65> values{};
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = arcTangent(static_cast<double>(k), 64);
    return values;
}();

// v split into halves of 26 and 27 bits, whose products with a number of 7 bits are exact
// (Veltkamp).
[[gnu::always_inline]] inline Double2 halves(double v)
{
    const double t = 134217729.0 * v;  // 2^27 + 1
    const double high = t - (t - v);
    return {high, v - high};
}

// atan(across / along) quickly, 2^-250 <= across <= along <= 2^250: atan(c) + atan(u) with
// c = k/64 and u = (across - c along) / (along + c across), |u| <= 1/128; the numerator and
// the denominator to double-doubles from the exact products of c with the halves, their
// quotient refined once, and atan(u) - u by its series to u^9 (the next term below 2^-70 of u).
Double2 arcTangentQuickly(double across, double along)
{
    const auto k = static_cast<std::size_t>(across / along * 64 + 0.5);
    const double c = static_cast<double>(k) / 64;
    const Double2 alongHalves = halves(along), acrossHalves = halves(across);
    const Double2 n = twoSum(across, -(c * alongHalves.hi)), d = twoSum(along, c * acrossHalves.hi);
    const Double2 numerator = twoSum(n.hi, n.lo - c * alongHalves.lo);
    const Double2 denominator = quickTwoSum(d.hi, d.lo + c * acrossHalves.lo);
    const double inverse = 1 / denominator.hi;
    const double u = numerator.hi * inverse;
    const Double2 p = twoProduct(u, denominator.hi);
    const double uLow = (((numerator.hi - p.hi) - p.lo) + numerator.lo - u * denominator.lo) * inverse;
    const double w = u * u;
    const double rest = u * w * (-1.0 / 3 + w * (1.0 / 5 + w * (-1.0 / 7 + w * (1.0 / 9))));
    const Double2 node = kArcTangentOf64ths[k];
    const Double2 s = quickTwoSum(node.hi, u);
    return quickTwoSum(s.hi, rest + (s.lo + node.lo + uLow));
}

// a - b for |a| > |b|, a and b as quickTwoSum leaves them.
[[gnu::always_inline]] inline Double2 lessBy(Double2 a, Double2 b)
{
    const Double2 s = quickTwoSum(a.hi, -b.hi);
    return quickTwoSum(s.hi, s.lo + (a.lo - b.lo));
}

// The angle of (x, y) quickly, in radians, as angleOf turns it; false where the numbers lie
// outside the quick one's reach (infinities, NaN, both zero, beyond 2^250 or below 2^-250
// but 0). A zero y with a positive x gives the zero of y's sign.
bool angleQuickly(double y, double x, Double2& angle)
{
    double across = std::fabs(y), along = std::fabs(x);
    const bool steep = across > along;
    if (steep)
        std::swap(across, along);
    Double2 a{0, 0};
    if (across >= 0x1p-250 && along <= 0x1p250)
        a = arcTangentQuickly(across, along);
    else if (!(across == 0 && along > 0 && along <= std::numeric_limits<double>::max()))
        return false;
    if (steep)
        a = lessBy(kHalfPi2, a);
    if (std::signbit(x))
        a = lessBy(kPi2, a);
    angle = std::signbit(y) ? -a : a;
    return true;
}

[[gnu::always_inline]] inline Double2 inDegrees(Double2 radians)
{
    Double2 p = twoProduct(radians.hi, kDegreesPerRadian.hi);
    p.lo += radians.hi * kDegreesPerRadian.lo + radians.lo * kDegreesPerRadian.hi;
    return quickTwoSum(p.hi, p.lo);
}

// The quotient of a and b (each as quickTwoSum leaves it) to about 2^-104 beyond their own
// errors: one quotient in doubles, its remainder exact (Sterbenz) and divided once more.
Double2 quotientQuickly(Double2 a, Double2 b)
{
    const double q = a.hi / b.hi;
    const Double2 p = twoProduct(q, b.hi);
    return quickTwoSum(q, (((a.hi - p.hi) - p.lo) + a.lo - q * b.lo) / b.hi);
}

SinCos sinCosRounded(SinCos2 v)
{
    // Plus zero: the exact zeros of the quarter turns come out as +0 whichever way they turned.
    return {v.sin.hi + 0.0, v.cos.hi + 0.0};
}

double tangentRounded(SinCos2 v)
{
    if (v.cos.hi == 0)
        return std::copysign(HUGE_VAL, v.sin.hi);
    return (v.sin / v.cos).hi;
}

double inDegreesRounded(Double2 radians)
{
    // A zero keeps its sign, which the product's error term would lose.
    return radians.hi == 0 ? radians.hi : (radians * kDegreesPerRadian).hi;
}

}  // namespace

SinCos sinCosDegrees(double degrees)
{
    SinCos2 v;
    if (sinCosOfDegreesQuickly(degrees, v) && roundsSurely(v.sin, kSinCosBound) && roundsSurely(v.cos, kSinCosBound))
        return sinCosRounded(v);
    return bySeries::sinCosDegrees(degrees);
}

double tanDegrees(double degrees)
{
    SinCos2 v;
    if (sinCosOfDegreesQuickly(degrees, v)) {
        const Double2 t = quotientQuickly(v.sin, v.cos);
        if (roundsSurely(t, kTangentBound))
            return t.hi;
    }
    return bySeries::tanDegrees(degrees);
}

double atan2Degrees(double y, double x)
{
    Double2 a;
    if (angleQuickly(y, x, a)) {
        if (a.hi == 0)
            return a.hi;
        const Double2 degrees = inDegrees(a);
        if (roundsSurely(degrees, kArcTangentBound))
            return degrees.hi;
    }
    return bySeries::atan2Degrees(y, x);
}

double sinRadians(double x)
{
    SinCos2 v;
    if (sinCosOfRadiansQuickly(x, v) && roundsSurely(v.sin, kSinCosBound))
        return v.sin.hi;
    return bySeries::sinRadians(x);
}

double cosRadians(double x)
{
    SinCos2 v;
    if (sinCosOfRadiansQuickly(x, v) && roundsSurely(v.cos, kSinCosBound))
        return v.cos.hi;
    return bySeries::cosRadians(x);
}

double atan2Radians(double y, double x)
{
    Double2 a;
    if (angleQuickly(y, x, a) && (a.hi == 0 || roundsSurely(a, kArcTangentBound)))
        return a.hi;
    return bySeries::atan2Radians(y, x);
}

namespace bySeries {

SinCos sinCosDegrees(double degrees)
{
    return sinCosRounded(sinCosOfDegrees(degrees));
}

double tanDegrees(double degrees)
{
    return tangentRounded(sinCosOfDegrees(degrees));
}

double atan2Degrees(double y, double x)
{
    return inDegreesRounded(angleOf(y, x));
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

}  // namespace bySeries

}  // namespace envelope
