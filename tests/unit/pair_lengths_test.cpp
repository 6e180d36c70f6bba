// pair_lengths_test.cpp - how two circles lie, held to exact arithmetic (CGAL's MP_Float, exact
// for sums and products of doubles): the sign of (r1 + r2)^2 - |d|^2 that pairLengths gives, and
// the quick proof that a pair lies apart by more than the slack, which must never claim a pair
// that touches within it, and must decide the plain cases, around the boundaries it draws.

#include <gtest/gtest.h>

#include <CGAL/MP_Float.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>

#include "envelope/pair_lengths.h"

namespace {

using envelope::Circle;
using Exact = CGAL::MP_Float;

// The exact |d|^2 - (r1 + r2 + slack)^2: above 0 where the gap between the circles exceeds
// slack (>= 0).
Exact beyondSlack(const Circle& p, const Circle& q, double slack)
{
    const Exact dx = Exact(q.x) - Exact(p.x), dy = Exact(q.y) - Exact(p.y);
    const Exact reach = Exact(p.r) + Exact(q.r) + Exact(slack);
    return dx * dx + dy * dy - reach * reach;
}

int exactOutsideSign(const Circle& p, const Circle& q)
{
    const Exact dx = Exact(q.x) - Exact(p.x), dy = Exact(q.y) - Exact(p.y), sum = Exact(p.r) + Exact(q.r);
    return CGAL::sign(sum * sum - dx * dx - dy * dy);
}

// Pairs of a kind, made from a seed, with the slack they are tried against.
struct Pair {
    Circle p, q;
    double slack;
};

struct Kind {
    const char* name;
    Pair (*make)(std::mt19937_64&);
};

double uniform(std::mt19937_64& bits, double lo, double hi)
{
    return std::uniform_real_distribution<double>(lo, hi)(bits);
}

// The second circle at the distance r1 + r2 + gap along a random direction from the first.
Pair apartBy(std::mt19937_64& b, double scale, double offset, double gap, double slack)
{
    const double r1 = uniform(b, 0.01, 1) * scale, r2 = uniform(b, 0.01, 1) * scale,
                 turn = uniform(b, 0, 6.283185307179586);
    const double d = r1 + r2 + gap;
    const Circle p{offset + uniform(b, -scale, scale), offset + uniform(b, -scale, scale), r1};
    return {p, {p.x + d * std::cos(turn), p.y + d * std::sin(turn), r2}, slack};
}

const Kind kKinds[] = {
    // Gaps from below to a few times the slack, where the proof must draw its line.
    {"GapsAboutTheSlack",
     [](std::mt19937_64& b) {
         const double scale = std::ldexp(1.0, static_cast<int>(b() % 40) - 20), slack = 1e-14 * 2 * scale;
         return apartBy(b, scale, 0, slack * uniform(b, -1, 5), slack);
     }},
    // Apart, tangent or across by a few units in the last place, with no tolerance: only a gap
    // the rounding cannot close is apart.
    {"NearTangent",
     [](std::mt19937_64& b) {
         const double scale = uniform(b, 1e-3, 1e3);
         return apartBy(b, scale, 0, scale * 1e-16 * uniform(b, -8, 8), 0);
     }},
    // Unit circles at site coordinates: the rounding of the squares is of the offset's size.
    {"FarFromTheOrigin",
     [](std::mt19937_64& b) {
         const double offset = std::ldexp(1.0, 30 + static_cast<int>(b() % 12));
         return apartBy(b, 1, offset, uniform(b, -1e-3, 1), 1e-14 * offset);
     }},
    // Apart by their size or more, at any scale: the cases the proof is for.
    {"WellApart",
     [](std::mt19937_64& b) {
         const double scale = std::ldexp(1.0, static_cast<int>(b() % 600) - 300);
         return apartBy(b, scale, scale * uniform(b, -1e3, 1e3), scale * uniform(b, 0.5, 10), 1e-14 * 1e3 * scale);
     }},
};

class PairKind : public testing::TestWithParam<Kind> {};

TEST_P(PairKind, ApartBeyondTheSlackOnlyWhereExactlySo)
{
    std::mt19937_64 bits(20241226);
    const bool plain = std::string(GetParam().name) == "WellApart";
    for (int k = 0; k < 5000; ++k) {
        const Pair t = GetParam().make(bits);
        const envelope::PairLengths l = envelope::pairLengths(t.p, t.q);
        ASSERT_EQ(l.outsideSign, exactOutsideSign(t.p, t.q)) << k;
        const bool beyond = CGAL::sign(beyondSlack(t.p, t.q, t.slack)) > 0;
        if (envelope::surelyApartBeyond(t.p, t.q, t.slack)) {
            ASSERT_TRUE(beyond) << k;
            // As the pair's lengths decide it: apart, and no touch.
            ASSERT_EQ(l.outsideSign, -1) << k;
            ASSERT_GT(l.gap, t.slack) << k;
        } else if (plain) {
            ADD_FAILURE() << "a pair well apart not proved so: " << k;
        }
        // Beyond three times the slack with room for the rounding, the proof holds.
        if (!plain && CGAL::sign(beyondSlack(t.p, t.q, 3 * t.slack + 1e-13 * (t.p.r + t.q.r))) > 0 && t.slack > 0) {
            EXPECT_TRUE(envelope::surelyApartBeyond(t.p, t.q, t.slack)) << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PairLengths, PairKind, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

// The rows at the line itself: exactly tangent, an ulp either side, and a gap of the slack.
struct Row {
    const char* name;
    Circle p, q;
    double slack;
    bool apart;
};

const Row kRows[] = {
    {"TangentNoSlack", {0, 0, 1}, {2, 0, 1}, 0, false},
    {"AnUlpApartNoSlack", {0, 0, 1}, {std::nextafter(2.0, 3.0), 0, 1}, 0, false},
    {"AGapOfTheSlack", {0, 0, 1}, {2 + 1e-6, 0, 1}, 1e-6, false},
    {"AGapOfThreeSlacks", {0, 0, 1}, {2 + 3e-6, 0, 1}, 1e-6, true},
    {"Crossing", {0, 0, 1}, {1.5, 0, 1}, 0, false},
    {"Inside", {0, 0, 3}, {0.5, 0, 1}, 0, false},
    {"TinyWithSquaresInTheSubnormals", {0, 0, 1e-170}, {3e-170, 0, 1e-170}, 0, false},
};

class PairRow : public testing::TestWithParam<Row> {};

TEST_P(PairRow, IsApartBeyondTheSlackOrNot)
{
    const Row& r = GetParam();
    EXPECT_EQ(envelope::surelyApartBeyond(r.p, r.q, r.slack), r.apart);
    EXPECT_EQ(envelope::surelyApartBeyond(r.q, r.p, r.slack), r.apart);
}

INSTANTIATE_TEST_SUITE_P(PairLengths, PairRow, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
