// exact_union.h - the boundary of the union of discs, computed exactly with CGAL from the
// circles' doubles, as arcs of the input circles.
#pragma once

#include <cstddef>
#include <vector>

#include "exchange_circles.h"

namespace exact {

// A maximal arc of the boundary on one circle: counter-clockwise from start, over length
// (radians), both rounded from exact values only at the end. length is 2π when the whole
// circle is boundary. Of identical input circles the arc names the first.
struct BoundaryArc {
    std::size_t circle = 0;
    double start = 0, length = 0;
    std::size_t component = 0;  // the closed boundary curve it belongs to
};

struct UnionBoundary {
    std::vector<BoundaryArc> arcs;
    std::vector<double> componentLength;  // length of each closed boundary curve, drawing units
    std::size_t regions = 0;              // connected pieces of the union
    std::size_t holes = 0;
};

// Circles of radius 0 or below are no discs and add nothing.
UnionBoundary unionBoundary(const std::vector<Circle>& circles);

}  // namespace exact
