// loops_test.cpp - the outline's loops on every family run without the limits: each arc in
// exactly one loop, each loop closed, and the signed areas of the loops summing to the area
// of the exact union (taken from its boundary arcs).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "envelope/outline.h"
#include "exact_union.h"
#include "point_in_polygon.h"
#include "families.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The integral of (x dy - y dx) / 2 counter-clockwise along the arc of the circle from start
// over length (radians), about the point (ox, oy).
double areaAlong(double x, double y, double r, double start, double length, double ox, double oy)
{
    const double end = start + length, cx = x - ox, cy = y - oy;
    return (cx * r * (std::sin(end) - std::sin(start)) - cy * r * (std::cos(end) - std::cos(start)) + r * r * length)
        / 2;
}

// Each loop as a polygon of points at most half a degree apart along its arcs.
std::vector<std::pair<double, double>> sampled(const envelope::Loop& loop)
{
    std::vector<std::pair<double, double>> points;
    for (const envelope::OutlineArc& a : loop.arcs) {
        const double from = a.arc.whole() ? 0 : a.arc.start, span = a.arc.whole() ? 360 : a.arc.end - a.arc.start;
        const int steps = std::max(1, static_cast<int>(std::ceil(span / 0.5)));
        for (int k = 0; k < steps; ++k) {
            const double t = (from + span * k / steps) * kPi / 180;
            points.push_back({a.circle.x + a.circle.r * std::cos(t), a.circle.y + a.circle.r * std::sin(t)});
        }
    }
    return points;
}

// The parent of every loop is the smallest loop whose sampled polygon holds a point of the
// loop's first arc, away from its middle and the quarters of its circle where touching loops
// of a symmetric drawing meet it, and holes and outlines alternate down the nesting.
void expectParentsOfSampledLoops(const envelope::Outline& outline, const std::string& id)
{
    std::vector<std::vector<std::pair<double, double>>> polygons;
    for (const envelope::Loop& loop : outline.loops)
        polygons.push_back(sampled(loop));
    for (std::size_t l = 0; l < outline.loops.size(); ++l) {
        const envelope::OutlineArc& a = outline.loops[l].arcs.front();
        const double from = a.arc.whole() ? 0 : a.arc.start, span = a.arc.whole() ? 360 : a.arc.end - a.arc.start;
        const double t = (from + 0.3 * span) * kPi / 180;
        const double x = a.circle.x + a.circle.r * std::cos(t), y = a.circle.y + a.circle.r * std::sin(t);
        std::optional<std::size_t> parent;
        for (std::size_t m = 0; m < outline.loops.size(); ++m)
            if (m != l && exact::inside(polygons[m], x, y)
                && (!parent || std::fabs(outline.loops[m].area) < std::fabs(outline.loops[*parent].area)))
                parent = m;
        EXPECT_EQ(outline.loops[l].parent, parent) << id << ": loop " << l;
        if (outline.loops[l].parent) {
            EXPECT_NE(outline.loops[*outline.loops[l].parent].hole(), outline.loops[l].hole()) << id << ": loop " << l;
        }
    }
}

TEST(OutlineLoops, AreClosedCoverEveryArcOnceAndEncloseTheExactUnion)
{
    int checked = 0;
    for (const exact::Family& family : exact::families()) {
        if (std::find(family.filterArgs.begin(), family.filterArgs.end(), "-n0") == family.filterArgs.end())
            continue;
        for (int k = 0; k < std::min(family.cases, 10); ++k) {
            const exact::Case c = family.make(static_cast<std::size_t>(k));
            std::vector<envelope::Circle> circles;
            double lowX = HUGE_VAL, highX = -HUGE_VAL, lowY = HUGE_VAL, highY = -HUGE_VAL, largest = 0;
            for (const exact::Circle& e : c.circles) {
                circles.push_back({e.x, e.y, e.r});
                if (e.r > 0) {
                    largest = std::max({largest, std::fabs(e.x), std::fabs(e.y), e.r});
                    lowX = std::min(lowX, e.x - e.r);
                    highX = std::max(highX, e.x + e.r);
                    lowY = std::min(lowY, e.y - e.r);
                    highY = std::max(highY, e.y + e.r);
                }
            }
            const envelope::Outline outline = envelope::outlineOf(circles);
            for (const envelope::Loop& loop : outline.loops)
                ASSERT_TRUE(loop.closed) << c.id;
            expectParentsOfSampledLoops(outline, c.id);
            const double size = std::max(highX - lowX, highY - lowY), ox = lowX, oy = lowY;
            std::set<std::tuple<std::size_t, double, double>> seen;
            double area = 0, perimeter = 0;
            for (const envelope::Loop& loop : outline.loops) {
                for (std::size_t j = 0; j < loop.arcs.size(); ++j) {
                    const envelope::OutlineArc& a = loop.arcs[j];
                    ASSERT_TRUE(seen.insert({a.source.value(), a.arc.start, a.arc.end}).second)
                        << c.id << ": an arc twice";
                    const double from = a.arc.whole() ? 0 : a.arc.start * kPi / 180;
                    const double length = a.arc.whole() ? 2 * kPi : (a.arc.end - a.arc.start) * kPi / 180;
                    area += areaAlong(a.circle.x, a.circle.y, a.circle.r, from, length, ox, oy);
                    perimeter += a.circle.r * length;
                    if (loop.arcs.size() == 1)
                        continue;
                    const envelope::OutlineArc& b = loop.arcs[(j + 1) % loop.arcs.size()];
                    ASSERT_TRUE(a.end.x == b.start.x && a.end.y == b.start.y)
                        << c.id << ": arc " << j << " ends elsewhere than the next begins";
                    const double e = a.arc.end * kPi / 180, s = b.arc.start * kPi / 180;
                    // From the difference of the centres, exact, so that site coordinates
                    // (1e12 with a drawing of size 6) do not round the points themselves.
                    const double gap
                        = std::hypot((a.circle.x - b.circle.x) + a.circle.r * std::cos(e) - b.circle.r * std::cos(s),
                                     (a.circle.y - b.circle.y) + a.circle.r * std::sin(e) - b.circle.r * std::sin(s));
                    ASSERT_LE(gap, 1e-9 * size) << c.id << ": a loop open after arc " << j;
                }
            }
            const exact::UnionBoundary exactBoundary = exact::unionBoundary(c.circles);
            double exactArea = 0;
            for (const exact::BoundaryArc& a : exactBoundary.arcs) {
                const exact::Circle& e = c.circles[a.circle];
                exactArea += areaAlong(e.x, e.y, e.r, a.start, a.length, ox, oy);
            }
            // Circles that touch within the tolerance (1e-14 of the largest number) are drawn
            // whole: the area may be off by that strip along the outline.
            EXPECT_NEAR(area, exactArea, std::max(1e-9 * size * size, 1e-14 * largest * perimeter)) << c.id;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
