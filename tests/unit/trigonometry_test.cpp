// trigonometry_test.cpp - the engine's own sine, cosine, tangent and arc tangent against MPFR's
// correctly rounded values at 400 bits, the exact values of the quarter and eighth turns, and
// the quick evaluations against the double-double series they fall back on.

#include <gtest/gtest.h>

#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "envelope/trigonometry.h"

namespace {

using envelope::atan2Degrees;
using envelope::sinCosDegrees;

// f(x) in MPFR at 400 bits, x first turned from degrees where asked, rounded once to a double.
double reference(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), double x, bool degrees)
{
    mpfr_t v, pi;
    mpfr_inits2(400, v, pi, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(v, x, MPFR_RNDN);
    if (degrees) {
        mpfr_const_pi(pi, MPFR_RNDN);
        mpfr_mul(v, v, pi, MPFR_RNDN);
        mpfr_div_ui(v, v, 180, MPFR_RNDN);
    }
    f(v, v, MPFR_RNDN);
    const double r = mpfr_get_d(v, MPFR_RNDN);
    mpfr_clears(v, pi, static_cast<mpfr_ptr>(nullptr));
    return r;
}

double referenceAtan2(double y, double x, bool degrees)
{
    mpfr_t a, b, pi;
    mpfr_inits2(400, a, b, pi, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(a, y, MPFR_RNDN);
    mpfr_set_d(b, x, MPFR_RNDN);
    mpfr_atan2(a, a, b, MPFR_RNDN);
    if (degrees) {
        mpfr_const_pi(pi, MPFR_RNDN);
        mpfr_mul_ui(a, a, 180, MPFR_RNDN);
        mpfr_div(a, a, pi, MPFR_RNDN);
    }
    const double r = mpfr_get_d(a, MPFR_RNDN);
    mpfr_clears(a, b, pi, static_cast<mpfr_ptr>(nullptr));
    return r;
}

std::string bits(double v)
{
    char s[40];
    std::snprintf(s, sizeof s, "%a", v);
    return s;
}

TEST(Trigonometry, GivesTheExactValuesOfTheTurnsExactly)
{
    struct Case {
        double degrees, sin, cos;
    };
    const Case cases[] = {{0, 0, 1},     {30, 0.5, NAN},   {90, 1, 0},    {150, 0.5, NAN}, {180, 0, -1},
                          {-90, -1, 0},  {270, -1, 0},     {360, 0, 1},   {-540, 0, -1},   {1e15, NAN, NAN},
                          {720.0, 0, 1}, {-30, -0.5, NAN}, {60, NAN, 0.5}};
    for (const Case& c : cases) {
        const envelope::SinCos v = sinCosDegrees(c.degrees);
        if (!std::isnan(c.sin)) {
            EXPECT_EQ(bits(v.sin), bits(c.sin)) << c.degrees;
        }
        if (!std::isnan(c.cos)) {
            EXPECT_EQ(bits(v.cos), bits(c.cos)) << c.degrees;
        }
    }
    EXPECT_EQ(envelope::tanDegrees(45), 1);
    EXPECT_EQ(envelope::tanDegrees(-45), -1);
    struct Angle {
        double y, x, degrees;
    };
    const Angle angles[]
        = {{1, 1, 45},      {0, -1, 180},   {-0.0, -1, -180}, {1, 0, 90},        {-1, 0, -90},        {0, 1, 0},
           {-0.0, 1, -0.0}, {-2, -2, -135}, {3, -3, 135},     {HUGE_VAL, 1, 90}, {1, -HUGE_VAL, 180}, {0, 0, 0}};
    for (const Angle& a : angles)
        EXPECT_EQ(bits(atan2Degrees(a.y, a.x)), bits(a.degrees)) << a.y << " " << a.x;
    EXPECT_TRUE(std::isnan(sinCosDegrees(NAN).sin));
    EXPECT_TRUE(std::isnan(atan2Degrees(NAN, 1)));
}

// Arguments of every size the engine meets: angles within a few turns and far beyond, the
// tiny differences of coordinates a hair apart, and ratios from 1e-280 to 1e280.
TEST(Trigonometry, RoundsAsMpfrDoesAtFourHundredBits)
{
    std::mt19937_64 random(22);
    std::uniform_real_distribution<double> turns(-720, 720), unit(-1, 1), exponent(-140, 140);
    for (int k = 0; k < 20000; ++k) {
        const double d = k % 10 == 0 ? turns(random) * 1e9 : k % 10 == 1 ? unit(random) * 1e-9 : turns(random);
        const envelope::SinCos v = sinCosDegrees(d);
        ASSERT_EQ(bits(v.sin), bits(reference(mpfr_sin, d, true))) << "sin " << bits(d);
        ASSERT_EQ(bits(v.cos), bits(reference(mpfr_cos, d, true))) << "cos " << bits(d);
        ASSERT_EQ(bits(envelope::tanDegrees(d / 4)), bits(reference(mpfr_tan, d / 4, true))) << "tan " << bits(d / 4);
        const double r = d * 3.141592653589793 / 180;
        if (std::fabs(r) < 100) {
            ASSERT_EQ(bits(envelope::sinRadians(r)), bits(reference(mpfr_sin, r, false))) << "sin " << bits(r);
            ASSERT_EQ(bits(envelope::cosRadians(r)), bits(reference(mpfr_cos, r, false))) << "cos " << bits(r);
        }
        const double y = unit(random) * (k % 3 == 0 ? std::pow(10.0, exponent(random)) : 1);
        const double x = unit(random) * (k % 5 == 0 ? std::pow(10.0, exponent(random)) : 1);
        ASSERT_EQ(bits(atan2Degrees(y, x)), bits(referenceAtan2(y, x, true))) << bits(y) << " " << bits(x);
        ASSERT_EQ(bits(envelope::atan2Radians(y, x)), bits(referenceAtan2(y, x, false))) << bits(y) << " " << bits(x);
    }
}

// The quick evaluations answer with the series' very doubles, on arguments of every kind and
// on those where a fault would show: next to the tables' nodes and halfway between them, with
// values next to powers of two (where the spacing of the doubles halves), tiny rests of the
// quarter turns, ratios next to the arc tangent's nodes, all four quadrants and their edges.
TEST(Trigonometry, AnswersQuicklyWithTheSeriesDoubles)
{
    namespace series = envelope::bySeries;
    const auto same
        = [](double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); };
    std::mt19937_64 random(24);
    std::uniform_real_distribution<double> turns(-720, 720), unit(-1, 1), exponent(-300, 300);
    std::uniform_int_distribution<int> node(0, 90), quarter(-8, 8), ulps(-6, 6), power(1, 12);
    const auto nudged = [&](double v) {
        for (int n = ulps(random); n != 0; n += n > 0 ? -1 : 1)
            v = std::nextafter(v, n > 0 ? HUGE_VAL : -HUGE_VAL);
        return v;
    };
    std::vector<double> degrees;
    for (int k = 0; k < 40000; ++k) {
        const double q = 90.0 * quarter(random);
        const double half = node(random) / 2.0;
        // sin or cos next to 2^-p: the angle from the series' own arc tangent.
        const double p = std::ldexp(1.0, -power(random)), other = std::sqrt(1 - p * p);
        degrees.insert(degrees.end(),
                       {turns(random), turns(random) * 1e12, nudged(q + half), q + half + 0.25 + unit(random) * 1e-9,
                        q + unit(random) * std::pow(10.0, -exponent(random) / 10),
                        nudged(q + series::atan2Degrees(p, other)), nudged(q + series::atan2Degrees(other, p))});
    }
    for (const double d : degrees) {
        const envelope::SinCos quick = sinCosDegrees(d), slow = series::sinCosDegrees(d);
        ASSERT_TRUE(same(quick.sin, slow.sin) && same(quick.cos, slow.cos)) << bits(d);
        ASSERT_TRUE(same(envelope::tanDegrees(d), series::tanDegrees(d))) << bits(d);
        const double r = d * 3.141592653589793 / 180;
        ASSERT_TRUE(same(envelope::sinRadians(r), series::sinRadians(r))
                    && same(envelope::cosRadians(r), series::cosRadians(r)))
            << bits(r);
        const double n = nudged(std::trunc(r) + node(random) / 128.0 + (node(random) % 2) / 256.0);
        ASSERT_TRUE(same(envelope::sinRadians(n), series::sinRadians(n))
                    && same(envelope::cosRadians(n), series::cosRadians(n)))
            << bits(n);
    }
    for (int k = 0; k < 100000; ++k) {
        const double along = unit(random) * std::pow(2.0, exponent(random)), scale = std::fabs(along);
        const double ratio = k % 4 == 0 ? unit(random)
            : k % 4 == 1                ? nudged((node(random) % 65 + (k % 8 == 1 ? 0.5 : 0)) / 64)
            : k % 4 == 2                ? unit(random) * std::pow(2.0, exponent(random))
                                        : 0;
        // Angles next to a power of two, in degrees or in radians.
        const double target = std::ldexp(1.0, power(random) - 5) * (k % 8 == 3 ? 1 : 3.141592653589793 / 180);
        const double across = k % 4 == 3 ? nudged(scale * std::sin(target)) : scale * ratio;
        const double alongNow = k % 4 == 3 ? scale * std::cos(target) : along;
        const double zero = std::copysign(0.0, across);
        for (const auto& [y, x] :
             {std::pair{across, alongNow}, std::pair{alongNow, -across}, std::pair{-across, -alongNow},
              std::pair{zero, alongNow}, std::pair{alongNow, zero}}) {
            ASSERT_TRUE(same(atan2Degrees(y, x), series::atan2Degrees(y, x))) << bits(y) << " " << bits(x);
            ASSERT_TRUE(same(envelope::atan2Radians(y, x), series::atan2Radians(y, x))) << bits(y) << " " << bits(x);
        }
    }
}

}  // namespace
