// point_in_polygon.h - whether a point lies inside a polygon, by the crossings of a ray: the
// nesting checks hold the engine's loops to their sampled polygons with it.
#pragma once

#include <utility>
#include <vector>

namespace exact {

inline bool inside(const std::vector<std::pair<double, double>>& polygon, double x, double y)
{
    bool in = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const auto [xi, yi] = polygon[i];
        const auto [xj, yj] = polygon[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

}  // namespace exact
