// power_predicates_test.cpp - the triangulation's own power test and orientation decide as
// CGAL's exact predicates do, on inputs where rounding decides nothing (random) and on the
// degenerate ones that only exact arithmetic settles: cocircular, collinear, equal weights,
// identical points.

#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "envelope/power_predicates.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Weighted = Kernel::Weighted_point_2;
using Point = Kernel::Point_2;

// Sets of four weighted points of a kind, made from a seed.
struct Kind {
    const char* name;
    std::vector<Weighted> (*make)(std::mt19937_64&);
};

double uniform(std::mt19937_64& bits, double lo, double hi)
{
    return std::uniform_real_distribution<double>(lo, hi)(bits);
}

const Kind kKinds[] = {
    {"random",
     [](std::mt19937_64& b) {
         std::vector<Weighted> w;
         for (int k = 0; k < 4; ++k)
             w.emplace_back(Point(uniform(b, -10, 10), uniform(b, -10, 10)), uniform(b, 0, 20));
         return w;
     }},
    // Integer points of one circle (a Pythagorean triple's directions), equal weights: the lifted
    // points lie on one plane.
    {"cocircular, equal weights",
     [](std::mt19937_64& b) {
         const double ox = std::floor(uniform(b, -1e6, 1e6)), oy = std::floor(uniform(b, -1e6, 1e6));
         const double dirs[][2] = {{3, 4}, {-4, 3}, {5, 0}, {0, -5}, {-3, -4}, {4, -3}, {-5, 0}, {4, 3}};
         const double s = std::floor(uniform(b, 1, 1000)), weight = std::floor(uniform(b, 0, 100));
         std::vector<Weighted> w;
         for (int k = 0; k < 4; ++k) {
             const auto& d = dirs[b() % 8];
             w.emplace_back(Point(ox + s * d[0], oy + s * d[1]), weight);
         }
         return w;
     }},
    // Circles through one point, exactly: centre c and weight |c - p|^2.
    {"through one point",
     [](std::mt19937_64& b) {
         const double px = std::ldexp(std::floor(uniform(b, -1e5, 1e5)), -7),
                      py = std::ldexp(std::floor(uniform(b, -1e5, 1e5)), -7);
         const double triples[][2] = {{3, 4}, {5, 12}, {8, 15}, {7, 24}, {20, 21}, {12, 35}};
         std::vector<Weighted> w;
         for (int k = 0; k < 4; ++k) {
             const auto& t = triples[b() % 6];
             const double s = std::ldexp(std::floor(uniform(b, 1, 4096)), -5);
             const double x = s * t[b() % 2], y = s * t[1 - b() % 2];
             const double cx = px + ((b() & 1) ? x : -x), cy = py + ((b() & 1) ? y : -y);
             w.emplace_back(Point(cx, cy), (cx - px) * (cx - px) + (cy - py) * (cy - py));
         }
         return w;
     }},
    // Integers either side of the bounds of the work in 128-bit integers (coordinates below 2^27
    // and weights below 2^56 in size), and far beyond them (2^33 and 2^68), where that work would
    // overflow: all orthogonal to one circle of imaginary radius (the power test is 0), or one
    // weight a unit of its last place off.
    {"integers at the limit",
     [](std::mt19937_64& b) {
         const bool far = b() & 1;
         const long long edge = far ? 1LL << 23 : 1LL << 25;
         const double unit = far ? 0x1p8 : 1;
         const auto step = [&]() {
             const long long m
                 = b() % 4 == 0 ? ((b() & 1) ? edge : -edge) : static_cast<long long>(b() % (2 * edge + 1)) - edge;
             return static_cast<double>(m) * unit;
         };
         const double base = far ? ((b() & 1) ? 0x1p67 : 0x1p66) : ((b() & 1) ? 0x1p55 : 0x1p54);
         std::vector<Weighted> w;
         for (int k = 0; k < 4; ++k) {
             const double u = step(), v = step();
             double weight = 16 * (u * u + v * v) + base;  // exact: at most 48 bits from the lowest to the highest
             if (k == 3 && (b() & 1))
                 weight = std::nextafter(weight, (b() & 1) ? HUGE_VAL : 0.0);
             w.emplace_back(Point(4 * u, 4 * v), weight);
         }
         return w;
     }},
    // Points of one line, at decimal steps (not exact in binary), and weights that may repeat.
    {"collinear",
     [](std::mt19937_64& b) {
         const double ox = uniform(b, -100, 100), oy = uniform(b, -100, 100);
         const double dx = 0.1 * std::floor(uniform(b, -5, 5)), dy = 0.1 * std::floor(uniform(b, -5, 5));
         std::vector<Weighted> w;
         for (int k = 0; k < 4; ++k) {
             const double t = std::floor(uniform(b, -4, 4));
             w.emplace_back(Point(ox + t * dx, oy + t * dy), std::floor(uniform(b, 0, 3)));
         }
         return w;
     }},
    // Repeated points among few, nearly equal weights.
    {"identical points",
     [](std::mt19937_64& b) {
         const Point few[] = {Point(0.1, 0.2), Point(0.3, 0.2), Point(0.1, 0.7)};
         std::vector<Weighted> w;
         for (int k = 0; k < 4; ++k)
             w.emplace_back(few[b() % 3], (b() & 1) ? 0.01 : std::nextafter(0.01, 1.0));
         return w;
     }},
    // Nearly degenerate: cocircular points moved by an ulp.
    {"an ulp off cocircular",
     [](std::mt19937_64& b) {
         std::vector<Weighted> w;
         for (int k = 0; k < 4; ++k) {
             const double t = uniform(b, 0, 6.283185307179586);
             double x = 1e3 + 7 * std::cos(t), y = -2e3 + 7 * std::sin(t);
             if (b() & 1)
                 x = std::nextafter(x, 0.0);
             w.emplace_back(Point(x, y), 49);
         }
         return w;
     }},
};

TEST(PowerPredicates, DecideAsCgalsExactPredicates)
{
    const Kernel::Power_side_of_oriented_power_circle_2 cgalPower;
    const Kernel::Orientation_2 cgalOrientation;
    const envelope::PowerTraits::Power_side_of_oriented_power_circle_2 power;
    const envelope::PowerTraits::Orientation_2 orientation;
    for (const Kind& kind : kKinds) {
        std::mt19937_64 bits(20251226);
        int degenerate = 0;
        for (int k = 0; k < 20000; ++k) {
            const std::vector<Weighted> w = kind.make(bits);
            const Point p = w[0].point(), q = w[1].point(), r = w[2].point();
            const CGAL::Orientation o = cgalOrientation(p, q, r);
            ASSERT_EQ(orientation(p, q, r), o) << kind.name << " " << k;
            if (o == CGAL::COLLINEAR) {
                ++degenerate;
                if (p != q) {
                    ASSERT_EQ(power(w[0], w[1], w[3]), cgalPower(w[0], w[1], w[3])) << kind.name << " " << k;
                }
                continue;
            }
            const CGAL::Oriented_side s = cgalPower(w[0], w[1], w[2], w[3]);
            degenerate += s == CGAL::ON_ORIENTED_BOUNDARY;
            ASSERT_EQ(power(w[0], w[1], w[2], w[3]), s) << kind.name << " " << k;
            ASSERT_EQ(power(w[0], w[3]), cgalPower(w[0], w[3])) << kind.name << " " << k;
        }
        // The degenerate kinds are degenerate.
        if (std::string(kind.name) != "random" && std::string(kind.name) != "an ulp off cocircular") {
            EXPECT_GT(degenerate, 1000) << kind.name;
        }
    }
}

}  // namespace
