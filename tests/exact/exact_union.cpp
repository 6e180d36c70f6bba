// exact_union.cpp - the union of the discs with CGAL's general polygon sets over circular
// arcs. The kernel holds GMP rationals, so every centre and squared radius is the input
// double exactly and every crossing point an exact number with one square root; only the
// angles of the finished boundary are rounded, from exact differences to the centre.

#include "exact_union.h"

#include <CGAL/Boolean_set_operations_2.h>
#include <CGAL/Cartesian.h>
#include <CGAL/Gmpq.h>
#include <CGAL/Gps_circle_segment_traits_2.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <list>
#include <map>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace exact {

namespace {

using Kernel = CGAL::Cartesian<CGAL::Gmpq>;
using Traits = CGAL::Gps_circle_segment_traits_2<Kernel>;
using Polygon = Traits::Polygon_2;
using PolygonWithHoles = Traits::Polygon_with_holes_2;
using Curve = Traits::Curve_2;
using MonotoneCurve = Traits::X_monotone_curve_2;
using ArcPoint = Traits::Point_2;

constexpr double kTurn = 2 * std::numbers::pi;

Polygon disc(const Circle& c)
{
    const Kernel::FT r(c.r);
    const Curve circle(Kernel::Circle_2(Kernel::Point_2(c.x, c.y), r * r));
    // The traits cut a circle into its upper and lower half, the pieces a polygon is made of.
    std::vector<boost::variant<ArcPoint, MonotoneCurve>> pieces;
    Traits().make_x_monotone_2_object()(circle, std::back_inserter(pieces));
    Polygon p;
    for (const auto& piece : pieces)
        p.push_back(boost::get<MonotoneCurve>(piece));
    return p;
}

// Finds the input circle a boundary curve lies on: the centre's rationals are doubles of
// the input exactly, so they can be looked up as doubles; the squared radius is compared
// exactly.
class CircleIndex {
public:
    explicit CircleIndex(const std::vector<Circle>& circles)
    {
        for (std::size_t i = 0; i < circles.size(); ++i) {
            const Circle& c = circles[i];
            if (!(c.r > 0))
                continue;
            auto& here = byCentre_[{c.x, c.y}];
            const Kernel::FT r(c.r);
            const Kernel::FT r2 = r * r;
            bool known = false;
            for (const auto& [index, squared] : here)
                known = known || squared == r2;
            if (!known)
                here.emplace_back(i, r2);
        }
    }

    // The first input circle of each set of identical ones.
    std::vector<std::size_t> distinct() const
    {
        std::vector<std::size_t> out;
        for (const auto& [centre, list] : byCentre_)
            for (const auto& entry : list)
                out.push_back(entry.first);
        return out;
    }

    std::size_t find(const Kernel::Circle_2& c) const
    {
        const auto it = byCentre_.find({CGAL::to_double(c.center().x()), CGAL::to_double(c.center().y())});
        if (it != byCentre_.end())
            for (const auto& [index, squared] : it->second)
                if (squared == c.squared_radius())
                    return index;
        throw std::logic_error("a boundary arc lies on no input circle");
    }

private:
    std::map<std::pair<double, double>, std::vector<std::pair<std::size_t, Kernel::FT>>> byCentre_;
};

// The angle of an arc end seen from the centre, from the exact difference of the two.
double angleOf(const ArcPoint& p, const Kernel::Circle_2& c)
{
    const auto dx = p.x() - c.center().x();
    const auto dy = p.y() - c.center().y();
    return std::atan2(CGAL::to_double(dy), CGAL::to_double(dx));
}

struct Run {
    std::size_t circle;
    double start, length;
};

// The counter-clockwise start and length of one curve. A curve is at most a half circle,
// so a length that comes out near a full turn is a tiny arc whose ends rounded across
// each other.
std::pair<double, double> curveSpan(const MonotoneCurve& cv)
{
    const Kernel::Circle_2 c = cv.supporting_circle();
    const bool ccw = cv.orientation() == CGAL::COUNTERCLOCKWISE;
    const double from = angleOf(ccw ? cv.source() : cv.target(), c);
    const double to = angleOf(ccw ? cv.target() : cv.source(), c);
    double length = std::fmod(to - from + 2 * kTurn, kTurn);
    if (length > 0.75 * kTurn)
        length = 0;
    return {from, length};
}

// Turns one closed boundary curve into maximal arcs: neighbouring curves on the same
// circle are one arc (the traits cut every circle at its leftmost and rightmost points).
void addBoundaryCurve(const Polygon& ccb, const CircleIndex& index, const std::vector<Circle>& circles,
                      UnionBoundary& out)
{
    std::vector<MonotoneCurve> curves(ccb.curves_begin(), ccb.curves_end());
    std::vector<std::size_t> on;
    for (const MonotoneCurve& cv : curves) {
        if (!cv.is_circular())
            throw std::logic_error("a straight piece in a union of discs");
        on.push_back(index.find(cv.supporting_circle()));
    }
    const std::size_t n = curves.size();
    const std::size_t component = out.componentLength.size();
    double total = 0;
    std::size_t first = 0;  // a curve that begins an arc
    while (first < n && on[first] == on[(first + n - 1) % n])
        ++first;
    if (first == n) {  // one circle all round
        out.arcs.push_back({on[0], 0, kTurn, component});
        out.componentLength.push_back(kTurn * circles[on[0]].r);
        return;
    }
    std::vector<Run> runs;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (first + k) % n;
        const auto [from, length] = curveSpan(curves[i]);
        const bool ccw = curves[i].orientation() == CGAL::COUNTERCLOCKWISE;
        if (k == 0 || on[i] != runs.back().circle) {
            runs.push_back({on[i], from, length});
        } else {
            // Traversed clockwise, a later curve lies before the earlier ones.
            if (!ccw)
                runs.back().start = from;
            runs.back().length += length;
        }
    }
    for (const Run& run : runs) {
        const double start = std::fmod(run.start + kTurn, kTurn);
        out.arcs.push_back({run.circle, start, std::min(run.length, kTurn), component});
        total += run.length * circles[run.circle].r;
    }
    out.componentLength.push_back(total);
}

}  // namespace

UnionBoundary unionBoundary(const std::vector<Circle>& circles)
{
    const CircleIndex index(circles);
    std::vector<Polygon> discs;
    for (std::size_t i : index.distinct())
        discs.push_back(disc(circles[i]));
    UnionBoundary out;
    if (discs.empty())
        return out;
    std::list<PolygonWithHoles> pieces;
    CGAL::join(discs.begin(), discs.end(), std::back_inserter(pieces));

    for (const PolygonWithHoles& piece : pieces) {
        ++out.regions;
        addBoundaryCurve(piece.outer_boundary(), index, circles, out);
        for (auto h = piece.holes_begin(); h != piece.holes_end(); ++h) {
            ++out.holes;
            addBoundaryCurve(*h, index, circles, out);
        }
    }
    return out;
}

}  // namespace exact
