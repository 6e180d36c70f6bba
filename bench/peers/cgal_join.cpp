// cgal_join.cpp - cgal-join FILE: the union of the full circles of an exchange file, read as
// the filter reads them, by CGAL's documented way: each disc a general polygon of two circular
// arcs (Gps_circle_segment_traits_2 on the exact kernel, GMP underneath), all of them joined
// at once by General_polygon_set_2::join. Prints the number of circles and of boundary curves;
// a benchmark times it as a whole process against the filter on the same file. The centres and
// radii are taken as the doubles read, the squared radius exactly.

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/General_polygon_set_2.h>
#include <CGAL/Gps_circle_segment_traits_2.h>

#include <cstdio>
#include <exception>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "exchange_circles.h"

namespace {

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Traits = CGAL::Gps_circle_segment_traits_2<Kernel>;
using PolygonSet = CGAL::General_polygon_set_2<Traits>;
using Polygon = Traits::General_polygon_2;
using PolygonWithHoles = Traits::Polygon_with_holes_2;

Polygon discPolygon(const exact::Circle& c, const Traits& traits)
{
    const Kernel::FT r(c.r);
    const Traits::Curve_2 circle(Kernel::Circle_2(Kernel::Point_2(c.x, c.y), r * r));
    std::list<CGAL::Object> pieces;
    traits.make_x_monotone_2_object()(circle, std::back_inserter(pieces));
    Polygon polygon;
    for (const CGAL::Object& piece : pieces) {
        Traits::X_monotone_curve_2 arc;
        if (CGAL::assign(arc, piece))
            polygon.push_back(arc);
    }
    return polygon;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: cgal-join FILE\n", stderr);
        return 2;
    }
    std::string bytes;
    if (!exact::readWholeFile(argv[1], bytes)) {
        std::fprintf(stderr, "cgal-join: cannot read %s\n", argv[1]);
        return 2;
    }
    try {
        const std::vector<exact::Circle> circles = exact::readCircles(bytes);
        const Traits traits;
        std::vector<Polygon> discs;
        for (const exact::Circle& c : circles)
            if (c.r > 0)
                discs.push_back(discPolygon(c, traits));
        PolygonSet set;
        set.join(discs.begin(), discs.end());
        std::vector<PolygonWithHoles> parts;
        set.polygons_with_holes(std::back_inserter(parts));
        std::size_t curves = 0;
        for (const PolygonWithHoles& p : parts) {
            curves += p.outer_boundary().size();
            for (auto h = p.holes_begin(); h != p.holes_end(); ++h)
                curves += h->size();
        }
        if (std::printf("%zu circles, %zu boundary curves\n", circles.size(), curves) < 0
            || std::fflush(stdout) != 0) {
            std::fputs("cgal-join: cannot write\n", stderr);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cgal-join: %s\n", e.what());
        return 1;
    }
    return 0;
}
