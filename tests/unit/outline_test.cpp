// outline_test.cpp - the outline of all the discs at once: which circles show and how they
// chain into loops, on small sets whose answer is known; the exact checks hold larger ones
// against the exact union.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "envelope/outline.h"

namespace {

using envelope::Circle;
using envelope::kPi;

struct Case {
    const char* name;
    std::vector<Circle> circles;
    // Each loop as the sources of its arcs in order, its sign, and the area enclosed by all of
    // them (0: not checked).
    std::vector<std::vector<std::size_t>> loops;
    std::vector<bool> holes;
    double area = 0;
    // The parent of each loop, -1 for none (empty: not checked).
    std::vector<int> parents = {};
};

double lensArea(double r, double d)
{
    return 2 * r * r * std::acos(d / (2 * r)) - d / 2 * std::sqrt(4 * r * r - d * d);
}

std::vector<Circle> ring(int n, double at, double r)
{
    std::vector<Circle> cs;
    for (int k = 0; k < n; ++k)
        cs.push_back({at * std::cos(2 * kPi * k / n), at * std::sin(2 * kPi * k / n), r});
    return cs;
}

const double nan = std::nan("");

const std::vector<Case> kCases = {
    {"one circle", {{1, 2, 2}}, {{0}}, {false}, 4 * kPi},
    {"two crossing", {{0, 0, 1}, {1, 0, 1}}, {{0, 1}}, {false}, 2 * kPi - lensArea(1, 1)},
    {"one inside another", {{1, 0, 1}, {0, 0, 5}}, {{1}}, {false}, 25 * kPi},
    {"identical: the first stands", {{0, 0, 1}, {0, 0, 1}, {3, 0, 1}}, {{0}, {2}}, {false, false}, 2 * kPi},
    {"one centre: the largest", {{0, 0, 1}, {0, 0, 3}, {0, 0, 2}, {0, 0, 3}}, {{1}}, {false}, 9 * kPi},
    {"apart", {{0, 0, 1}, {5, 0, 1}}, {{0}, {1}}, {false, false}, 2 * kPi, {-1, -1}},
    {"tangent from outside", {{0, 0, 1}, {2, 0, 1}}, {{0}, {1}}, {false, false}, 2 * kPi, {-1, -1}},
    {"tangent from inside", {{0, 0, 2}, {1, 0, 1}}, {{0}}, {false}, 4 * kPi},
    {"three in a row", {{0, 0, 1}, {1.5, 0, 1}, {3, 0, 1}}, {{0, 1, 2, 1}}, {false}, 0},
    {"no part: zero, negative, not finite",
     {{0, 0, 0}, {0, 0, -1}, {nan, 0, 1}, {0, HUGE_VAL, 1}, {0, 0, HUGE_VAL}},
     {},
     {},
     0},
    {"a ring with a hole",
     ring(8, 3, 1.5),
     {{0, 7, 6, 5, 4, 3, 2, 1}, {0, 1, 2, 3, 4, 5, 6, 7}},
     {true, false},
     0,
     {1, -1}},
    {"an island in the ring's hole",
     [] {
         std::vector<Circle> cs = ring(8, 3, 1.5);
         cs.push_back({0.1, 0, 0.5});
         return cs;
     }(),
     {{0, 7, 6, 5, 4, 3, 2, 1}, {0, 1, 2, 3, 4, 5, 6, 7}, {8}},
     {true, false, false},
     0,
     {1, -1, 0}},
    // More than a thousand circles through the origin, centres (m² - k², 2mk) of radius m² + k²
    // for 1 <= k < m <= 17 in the eight octants: every power test is degenerate. The union
    // reaches 2 max(u · c) along each direction u, so the circles whose centres make the hull
    // of the centres show, the last eight: (33, 544) and its turns and mirrors.
    {"circles through one point",
     [] {
         std::vector<Circle> cs;
         for (int m = 2; m <= 17; ++m)
             for (int k = 1; k < m; ++k) {
                 const double a = m * m - k * k, b = 2 * m * k, r = m * m + k * k;
                 for (const auto& [x, y] :
                      {std::pair{a, b}, {b, a}, {-a, b}, {-b, a}, {a, -b}, {b, -a}, {-a, -b}, {-b, -a}})
                     cs.push_back({x, y, r});
             }
         return cs;
     }(),
     {{1080, 1082, 1083, 1087, 1086, 1084, 1085, 1081}},
     {false}},
};

// A test name of a case's own name: its letters and digits, the rest as underscores.
std::string caseName(const char* name)
{
    std::string id;
    for (const char* p = name; *p != '\0'; ++p)
        id += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return id;
}

class Shapes : public testing::TestWithParam<Case> {};

TEST_P(Shapes, ShowTheRightCirclesInClosedLoops)
{
    const Case& c = GetParam();
    const envelope::Outline out = envelope::outlineOf(c.circles);
    ASSERT_EQ(out.loops.size(), c.loops.size());
    for (const envelope::Loop& loop : out.loops)
        EXPECT_TRUE(loop.closed);
    double area = 0;
    for (std::size_t k = 0; k < out.loops.size(); ++k) {
        const envelope::Loop& loop = out.loops[k];
        std::vector<std::size_t> sources;
        for (const envelope::OutlineArc& a : loop.arcs)
            sources.push_back(a.source.value());
        EXPECT_EQ(sources, c.loops[k]) << "loop " << k;
        EXPECT_EQ(loop.hole(), c.holes[k]) << "loop " << k;
        if (!c.parents.empty()) {
            EXPECT_EQ(loop.parent.has_value() ? static_cast<int>(*loop.parent) : -1, c.parents[k]) << "loop " << k;
        }
        area += loop.area;
        // Each arc ends where the next begins, the same point, which lies at the end's angle
        // on its circle and at the start's on the next.
        for (std::size_t j = 0; j < loop.arcs.size(); ++j) {
            const envelope::OutlineArc& a = loop.arcs[j];
            const envelope::OutlineArc& b = loop.arcs[(j + 1) % loop.arcs.size()];
            EXPECT_TRUE(a.end.x == b.start.x && a.end.y == b.start.y) << "arc " << j;
            const double e = a.arc.whole() ? 0 : a.arc.end * kPi / 180;
            const double s = b.arc.whole() ? 0 : b.arc.start * kPi / 180;
            EXPECT_NEAR(a.end.x, a.circle.x + a.circle.r * std::cos(e), 1e-12) << "arc " << j;
            EXPECT_NEAR(a.end.y, a.circle.y + a.circle.r * std::sin(e), 1e-12) << "arc " << j;
            EXPECT_NEAR(b.start.x, b.circle.x + b.circle.r * std::cos(s), 1e-12) << "arc " << j;
            EXPECT_NEAR(b.start.y, b.circle.y + b.circle.r * std::sin(s), 1e-12) << "arc " << j;
        }
    }
    if (c.area != 0) {
        EXPECT_NEAR(area, c.area, 1e-12 * c.area);
    }
}

// Where the arcs are many the loops work their ends out again rather than keep them from the
// chaining: the same doubles either way.
TEST_P(Shapes, AreTheSameWithTheEndsWorkedOutAgain)
{
    const Case& c = GetParam();
    envelope::OutlineSettings again;
    again.keptEnds = 0;
    const envelope::Outline kept = envelope::outlineOf(c.circles), worked = envelope::outlineOf(c.circles, again);
    ASSERT_EQ(kept.loops.size(), worked.loops.size());
    for (std::size_t k = 0; k < kept.loops.size(); ++k) {
        const envelope::Loop &a = kept.loops[k], &b = worked.loops[k];
        ASSERT_EQ(a.arcs.size(), b.arcs.size()) << "loop " << k;
        EXPECT_TRUE(a.area == b.area && a.closed == b.closed && a.parent == b.parent) << "loop " << k;
        for (std::size_t j = 0; j < a.arcs.size(); ++j) {
            const envelope::OutlineArc &p = a.arcs[j], &q = b.arcs[j];
            EXPECT_TRUE(p.source == q.source && p.arc.start == q.arc.start && p.arc.end == q.arc.end
                        && p.start.x == q.start.x && p.start.y == q.start.y && p.end.x == q.end.x && p.end.y == q.end.y)
                << "loop " << k << ", arc " << j;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Outline, Shapes, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return caseName(info.param.name); });

// A circle a hundred-millionth of the size of another that crosses it is cut as it would be
// at equal sizes: the small one keeps the cap outside the large one, about 5.1 degrees, and
// the large one is split around it.
TEST(Outline, CutsATinyCircleCrossingAHugeOne)
{
    const std::vector<Circle> cs = {{0.00000000006123233934565658, 999999.99001, 0.01}, {0, 0, 1000000}};
    const envelope::Outline out = envelope::outlineOf(cs);
    ASSERT_EQ(out.loops.size(), 1u);
    ASSERT_EQ(out.loops[0].arcs.size(), 2u);
    const envelope::Arc small = out.loops[0].arcs[0].arc, huge = out.loops[0].arcs[1].arc;
    // The law of cosines in long double: the half of the small circle's cut, seen from its
    // centre toward the large one's; y² - big² taken as (y - big)(y + big), whose first factor
    // is exact, else its rounding alone would move the angle by 5e-9 degrees.
    const long double x = cs[0].x, y = cs[0].y, r = cs[0].r, big = cs[1].r;
    const long double covered = std::acos(((y - big) * (y + big) + x * x + r * r) / (2 * std::sqrt(x * x + y * y) * r));
    EXPECT_NEAR(small.end - small.start, static_cast<double>(360 - 2 * covered * 180 / std::acos(-1.0L)), 1e-12);
    EXPECT_NEAR((small.start + small.end) / 2, 90, 1e-6);
    EXPECT_GT(huge.end - huge.start, 359.99999);
    EXPECT_LT(huge.end - huge.start, 360);
    EXPECT_TRUE(out.contacts.empty());
}

// Touching is a length against the magnitudes: two settings of the tolerance, one build.
TEST(Outline, TouchingFollowsTheTolerance)
{
    // Crossing by 1e-13 of the radii, a half-chord of 2.2e-7: a cut at the default, a touch at a
    // looser tolerance.
    const std::vector<Circle> cs = {{0, 0, 1}, {2 - 1e-13, 0, 1}};
    const envelope::Outline cut = envelope::outlineOf(cs);
    ASSERT_EQ(cut.loops.size(), 1u);
    EXPECT_TRUE(cut.contacts.empty());
    envelope::OutlineSettings loose;
    loose.touching = 1e-6;
    const envelope::Outline touch = envelope::outlineOf(cs, loose);
    ASSERT_EQ(touch.loops.size(), 2u);
    ASSERT_EQ(touch.contacts.size(), 1u);
    EXPECT_FALSE(touch.contacts[0].exact);
}

struct TouchCase {
    const char* name;
    std::vector<Circle> circles;
    std::size_t loops, arcs;  // arcs of the first loop
    int contacts;             // -1: none, 0: within the tolerance, 1: exact
};

// How two circles lie is decided on their numbers exactly, and touching by the tolerance only
// where the half-chord of the crossing, or the gap, is no longer than it: a crossing that shows
// is cut however shallow it is.
const TouchCase kRows[] = {
    // Tangent in the reals, overlapping by an ulp in doubles: a half-chord of 2.6e-7.
    {"an ulp of overlap", {{-20, 34.64101615137754, 20}, {-40, 0, 20}}, 1, 2, -1},
    // Overlapping by 1.75e-8, a half-chord of 1.87e-7, beyond 1e-14 of 1.1e7.
    {"a shallow lens at site coordinates",
     {{10000000, 10000000, 1000000}, {10988059.900056945, 10154070.22392865, 0.000001}},
     1,
     2,
     -1},
    {"tangent from outside", {{0, 0, 1}, {2, 0, 1}}, 2, 1, 1},
    {"apart by an ulp", {{0, 0, 1}, {std::nextafter(2.0, 3.0), 0, 1}}, 2, 1, 0},
    {"tangent from inside", {{0, 0, 2}, {1, 0, 1}}, 1, 1, 1},
    {"inside by an ulp", {{0, 0, 2}, {std::nextafter(1.0, 0.0), 0, 1}}, 1, 1, 0},
    // Out by an ulp from inside: a lens of half-chord 3e-8 shows.
    {"out by an ulp from inside", {{0, 0, 2}, {std::nextafter(1.0, 2.0), 0, 1}}, 1, 2, -1},
};

class Touching : public testing::TestWithParam<TouchCase> {};

TEST_P(Touching, IsDecidedOnTheNumbersGiven)
{
    const TouchCase& r = GetParam();
    const envelope::Outline out = envelope::outlineOf(r.circles);
    ASSERT_EQ(out.loops.size(), r.loops);
    EXPECT_EQ(out.loops[0].arcs.size(), r.arcs);
    ASSERT_EQ(out.contacts.size(), r.contacts < 0 ? 0u : 1u);
    if (r.contacts >= 0) {
        EXPECT_EQ(out.contacts[0].exact, r.contacts == 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Outline, Touching, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<TouchCase>& info) { return caseName(info.param.name); });

}  // namespace
