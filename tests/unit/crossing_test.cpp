// crossing_test.cpp - the closed formula of a crossing keeps its angles exact near a
// tangency, and finds none where the circles do not cross.

#include <gtest/gtest.h>

#include <cmath>

#include "envelope/crossing.h"

namespace {

using envelope::Circle;

double ulpsAway(double v, int ulps)
{
    for (; ulps > 0; --ulps)
        v = std::nextafter(v, HUGE_VAL);
    for (; ulps < 0; ++ulps)
        v = std::nextafter(v, -HUGE_VAL);
    return v;
}

// The half angle between the crossings of two circles, by the closed formula and in long
// double from the law of cosines, at distances a few units in the last place inside the
// tangent one: a half chord of only some ulps' worth of the radius, where acos of a number
// near 1 keeps no digit of it.
TEST(ClosedFormula, TheClosedFormulaStaysExactNearATangency)
{
    struct Pair {
        double r1, r2;
        bool inside;
    };
    for (const Pair& p : {Pair{1, 1, false}, Pair{10, 0.25, false}, Pair{7.5, 2.5, true}, Pair{0.3, 100, true}})
        for (int ulps : {1, 4, 1000, 1000000}) {
            const double tangent = p.inside ? std::fabs(p.r1 - p.r2) : p.r1 + p.r2;
            const double o = ulpsAway(tangent, p.inside ? ulps : -ulps);
            const Circle stored{0, 0, p.r1}, added{o, 0, p.r2};
            const envelope::CrossingHalves h = envelope::crossingHalves(stored, added, o);
            // The exact angles from the factored form in long double: for these inputs each
            // factor is exact in it, so only the last roundings remain.
            const long double r1 = p.r1, r2 = p.r2, d = o, degrees = 180 / std::acos(-1.0L);
            const long double chord = std::sqrt((r1 + r2 - d) * (d - r1 + r2) * (d + r1 - r2) * (d + r1 + r2));
            const long double along1 = d * d + r1 * r1 - r2 * r2, along2 = d * d - r1 * r1 + r2 * r2;
            const double halves[] = {h.onStored, h.onAdded, h.apartOnStored, h.apartOnAdded};
            const long double exact[] = {std::atan2(chord, along1) * degrees, std::atan2(chord, along2) * degrees,
                                         2 * std::atan2(chord, std::fabs(along1)) * degrees,
                                         2 * std::atan2(chord, std::fabs(along2)) * degrees};
            // As exact as an angle of 180 degrees can be written (2.8e-14), give or take a
            // few roundings: a search or acos would miss by 1e-9 degrees or more.
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(halves[k], static_cast<double>(exact[k]), 1e-12)
                    << p.r1 << " " << p.r2 << " " << ulps << " angle " << k;
            EXPECT_GT(h.apartOnStored, 0) << "crossing circles never touch";
        }
}

TEST(ClosedFormula, CirclesThatDoNotCrossByTheFormulaTouch)
{
    // A distance just past the sum: the formula finds no crossing, and the pair touches.
    const double o = ulpsAway(3, 1);
    const envelope::CrossingHalves h = envelope::crossingHalves({0, 0, 1}, {o, 0, 2}, o);
    EXPECT_EQ(h.apartOnStored, 0);
    EXPECT_EQ(h.apartOnAdded, 0);
    // Just inside: the stored circle sees both crossings at its far side.
    const double inner = ulpsAway(1, -1);
    const envelope::CrossingHalves in = envelope::crossingHalves({0, 0, 1}, {inner, 0, 2}, inner);
    EXPECT_EQ(in.onStored, 180);
    EXPECT_EQ(in.apartOnStored, 0);
}

}  // namespace
