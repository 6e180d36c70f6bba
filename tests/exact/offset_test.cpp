// offset_test.cpp - the inward offsets held to the exact union of the grown discs: every point
// of every arc lies at the offset's distance from its boundary, the loops close and nest, and
// the shapes the offsets are made for come out as they must (a hole a disc of radius R just
// fits into stays, one it just does not fills; a circle of radius D shrinks to a point; a
// neck of 2D, exactly or within rounding, leaves two loops).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "envelope/offset.h"
#include "exact_union.h"
#include "point_in_polygon.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct OffsetCase {
    std::string name;
    std::vector<exact::Circle> circles;
    double grow = 0, round = 0, shrink = 0;
    // What the result must hold, where the case is made to show it; -1 where it is not told.
    int outlines = -1, holes = -1, collapsed = 0;
};

std::vector<exact::Circle> randomCircles(unsigned seed, int n)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> place(0, 10), radius(0.3, 1.2);
    std::vector<exact::Circle> circles;
    for (int k = 0; k < n; ++k) {
        const double x = place(random), y = place(random);
        circles.push_back({x, y, radius(random)});
    }
    return circles;
}

// A square lattice of circles of radius 1.2, 2 apart: each hole between four holds a disc of
// radius sqrt(2) - 1.2 at the most.
std::vector<exact::Circle> lattice()
{
    std::vector<exact::Circle> circles;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            circles.push_back({2.0 * i, 2.0 * j, 1.2});
    return circles;
}

std::vector<exact::Circle> boltCircle()
{
    std::vector<exact::Circle> circles{{0, 0, 2.6}};
    for (int k = 0; k < 8; ++k)
        circles.push_back({3 * std::cos(k * kPi / 4), 3 * std::sin(k * kPi / 4), 0.6});
    return circles;
}

std::vector<exact::Circle> chain(double step)
{
    std::vector<exact::Circle> circles;
    for (int k = 0; k < 8; ++k)
        circles.push_back({step * k, 0.1 * (k % 2), 1});
    return circles;
}

std::vector<OffsetCase> offsetCases()
{
    const double fits = std::sqrt(2.0) - 1.2;
    // Two unit circles 1.2 apart cross with a half-chord of exactly 0.8.
    const std::vector<exact::Circle> neck{{0, 0, 1}, {1.2, 0, 1}};
    std::vector<OffsetCase> cases{
        {"lattice-hole-just-fits", lattice(), 0, fits * (1 - 1e-6), 0, 1, 9},
        {"lattice-hole-just-fills", lattice(), 0, fits * (1 + 1e-6), 0, 1, 0},
        {"lattice-shrink", lattice(), 0, 0, 0.5, -1, -1},
        {"bolt-circle-round", boltCircle(), 0, 0.3, 0, 1, 0},
        {"bolt-circle-shrink", boltCircle(), 0, 0, 0.4, 1, 0},
        {"bolt-circle-all", boltCircle(), 0.2, 0.3, 0.5, 1, 0},
        {"chain-round", chain(1.6), 0, 0.7, 0, 1, 0},
        {"chain-shrink", chain(1.6), 0, 0, 0.5, -1, 0},
        {"tangent-pair-round", {{0, 0, 1}, {2, 0, 1}}, 0, 0.25, 0, 1, 0},
        {"tangent-pair-shrink", {{0, 0, 1}, {2, 0, 1}}, 0, 0, 0.25, 2, 0},
        {"apart-pair-joins", {{0, 0, 1}, {2.4, 0, 1}}, 0, 0.7, 0, 1, 0},
        {"apart-pair-stays-apart", {{0, 0, 1}, {2.4, 0, 1}}, 0, 0.2, 0, 2, 0},
        {"circle-of-radius-d", {{3, 4, 0.75}, {10, 0, 2}}, 0, 0, 0.75, 1, 0, 1},
        {"grown-circle-of-radius-d", {{3, 4, 0.5}}, 0.25, 0.25, 0.75, 0, 0, 1},
        {"neck-exactly-2d", neck, 0, 0, 0.8, 2, 0},
        {"neck-within-rounding-below", neck, 0, 0, std::nextafter(0.8, 0.0), 2, 0},
        {"neck-within-rounding-above", neck, 0, 0, std::nextafter(0.8, 1.0), 2, 0},
        {"neck-wider", neck, 0, 0, 0.79, 1, 0},
    };
    // A pile of near-copies of one circle, a hair apart, with one across it.
    std::vector<exact::Circle> pile{{0.4, 2.5, 1.2}};
    for (int k = 0; k < 12; ++k)
        pile.push_back({2 + 1e-12 * k, 3 - 1e-12 * (k % 3), 1.5 + 1e-12 * (k % 4)});
    cases.push_back({"pile-of-near-copies-round", pile, 0, 0.3, 0, 1, 0});
    cases.push_back({"pile-of-near-copies-shrink", pile, 0, 0, 0.4, 1, 0});
    // Far from the origin, where the coordinates' rounding outweighs a fraction of the size.
    std::vector<exact::Circle> far = randomCircles(5, 30);
    for (exact::Circle& c : far) {
        c.x += 1e6;
        c.y -= 3e6;
    }
    cases.push_back({"random-far-from-origin", far, 0.1, 0.4, 0.2});
    for (unsigned seed = 1; seed <= 4; ++seed) {
        const std::string id = std::to_string(seed);
        cases.push_back({"random-round-" + id, randomCircles(seed, 30), 0, 0.5});
        cases.push_back({"random-shrink-" + id, randomCircles(seed, 30), 0, 0, 0.3});
        cases.push_back({"random-all-" + id, randomCircles(seed, 30), 0.2, 0.4, 0.3});
    }
    return cases;
}

// The distance of p from the exact boundary.
double distanceFrom(const exact::UnionBoundary& boundary, const std::vector<exact::Circle>& circles, double x, double y)
{
    double best = HUGE_VAL;
    for (const exact::BoundaryArc& a : boundary.arcs) {
        const exact::Circle& c = circles[a.circle];
        double t = std::atan2(y - c.y, x - c.x) - a.start;
        while (t < 0)
            t += 2 * kPi;
        while (t >= 2 * kPi)
            t -= 2 * kPi;
        if (t <= a.length) {
            best = std::min(best, std::fabs(std::hypot(x - c.x, y - c.y) - c.r));
            continue;
        }
        for (const double end : {a.start, a.start + a.length})
            best = std::min(best, std::hypot(x - c.x - c.r * std::cos(end), y - c.y - c.r * std::sin(end)));
    }
    return best;
}

// The points of an arc, k of n along it in its direction of travel.
std::vector<std::pair<double, double>> pointsAlong(const envelope::OutlineArc& a, int n)
{
    const double from = a.arc.whole() ? 0 : a.arc.start, span = a.arc.whole() ? 360 : a.arc.end - a.arc.start;
    std::vector<std::pair<double, double>> points;
    for (int k = 0; k < n; ++k) {
        const double share = static_cast<double>(k) / n;
        const double t = (a.ccw ? from + share * span : from + span - share * span) * kPi / 180;
        points.push_back({a.circle.x + a.circle.r * std::cos(t), a.circle.y + a.circle.r * std::sin(t)});
    }
    return points;
}

// gtest names a failing case by this, not by its bytes.
void PrintTo(const OffsetCase& c, std::ostream* os)
{
    *os << c.name;
}

class OffsetFamily : public testing::TestWithParam<OffsetCase> {};

TEST_P(OffsetFamily, EveryArcLiesAtTheDistanceFromTheExactGrownEnvelope)
{
    const OffsetCase& c = GetParam();
    std::vector<envelope::Circle> circles;
    std::vector<exact::Circle> grown;
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (const exact::Circle& e : c.circles) {
        circles.push_back({e.x, e.y, e.r + c.grow});
        grown.push_back({e.x, e.y, e.r + c.grow + c.round});
        low = std::min({low, e.x - grown.back().r, e.y - grown.back().r});
        high = std::max({high, e.x + grown.back().r, e.y + grown.back().r});
    }
    const double size = high - low, distance = c.round + c.shrink;
    const envelope::Outline outline = envelope::offsetOutlineOf(circles, {c.round, c.shrink});
    const exact::UnionBoundary boundary = exact::unionBoundary(grown);

    int outlines = 0, holes = 0;
    std::vector<std::vector<std::pair<double, double>>> polygons;
    for (const envelope::Loop& loop : outline.loops) {
        ASSERT_TRUE(loop.closed) << c.name;
        (loop.hole() ? holes : outlines) += 1;
        std::vector<std::pair<double, double>> polygon;
        for (std::size_t j = 0; j < loop.arcs.size(); ++j) {
            const envelope::OutlineArc& a = loop.arcs[j];
            EXPECT_EQ(a.source.has_value(), a.ccw) << c.name << ": a circle's arc runs counter-clockwise";
            const envelope::OutlineArc& b = loop.arcs[(j + 1) % loop.arcs.size()];
            if (loop.arcs.size() > 1) {
                ASSERT_TRUE(a.end.x == b.start.x && a.end.y == b.start.y) << c.name << ": arc " << j;
            }
            for (const auto& [x, y] : pointsAlong(a, 16)) {
                polygon.push_back({x, y});
                ASSERT_NEAR(distanceFrom(boundary, grown, x, y), distance, 1e-9 * size)
                    << c.name << ": arc " << j << " at (" << x << ", " << y << ")";
            }
            ASSERT_NEAR(distanceFrom(boundary, grown, a.end.x, a.end.y), distance, 1e-9 * size) << c.name;
        }
        polygons.push_back(std::move(polygon));
    }
    if (c.outlines >= 0) {
        EXPECT_EQ(outlines, c.outlines) << c.name;
    }
    if (c.holes >= 0) {
        EXPECT_EQ(holes, c.holes) << c.name;
    }
    EXPECT_EQ(outline.collapsed.size(), static_cast<std::size_t>(c.collapsed)) << c.name;

    // Each loop's parent is the smallest loop whose polygon holds a point of its first arc
    // (a third along it, away from where loops touch), and holes and outlines alternate.
    for (std::size_t l = 0; l < outline.loops.size(); ++l) {
        const auto [x, y] = pointsAlong(outline.loops[l].arcs.front(), 3)[1];
        std::optional<std::size_t> parent;
        for (std::size_t m = 0; m < outline.loops.size(); ++m)
            if (m != l && exact::inside(polygons[m], x, y)
                && (!parent || std::fabs(outline.loops[m].area) < std::fabs(outline.loops[*parent].area)))
                parent = m;
        EXPECT_EQ(outline.loops[l].parent, parent) << c.name << ": loop " << l;
        if (parent) {
            EXPECT_NE(outline.loops[*parent].hole(), outline.loops[l].hole()) << c.name << ": loop " << l;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OffsetFamily, testing::ValuesIn(offsetCases()),
                         [](const testing::TestParamInfo<OffsetCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
