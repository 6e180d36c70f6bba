// regular_triangulation_test.cpp - CGAL as the engine builds on it: its regular triangulation
// of circles (centres weighted by the squared radii) on this target, header-only and without
// GMP, gives the power-diagram neighbours and hides a disc whose power cell is empty; and the
// engine's own lean one, whose faces keep no hidden vertices, gives the same as CGAL's.

#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Regular_triangulation_2.h>
#include <CGAL/Regular_triangulation_face_base_2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "envelope/disc_triangulation.h"

// The exact fallback must be CGAL's and Boost's own numbers: no GMP or MPFR may come in.
#if defined(CGAL_USE_GMP) || defined(CGAL_USE_MPFR) || defined(__GNU_MP_VERSION) || defined(MPFR_VERSION_MAJOR)
#error "CGAL is built with GMP or MPFR"
#endif

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Triangulation = CGAL::Regular_triangulation_2<Kernel>;
using Weighted = Kernel::Weighted_point_2;
using Point = Kernel::Point_2;

Weighted disc(double x, double y, double r)
{
    return Weighted(Point(x, y), r * r);
}

// A rhombus: two circles on the short diagonal and two on the long one. With equal radii
// the triangulation is Delaunay's and joins the short diagonal; large enough circles on the
// long one push their radical axis across and join those instead (the flip lies at r² = 56).
struct DiagonalCase {
    double longRadius;
    bool shortJoined;
};

class RegularTriangulationDiagonal : public testing::TestWithParam<DiagonalCase> {};

TEST_P(RegularTriangulationDiagonal, TheWeightsChooseTheNeighbours)
{
    const DiagonalCase c = GetParam();
    Triangulation rt;
    const auto a = rt.insert(disc(0, 0, 0));
    const auto b = rt.insert(disc(10, 0, 0));
    const auto top = rt.insert(disc(5, 9, c.longRadius));
    const auto bottom = rt.insert(disc(5, -9, c.longRadius));
    ASSERT_TRUE(rt.is_valid());
    EXPECT_EQ(rt.number_of_vertices(), 4u);
    EXPECT_EQ(rt.is_edge(a, b), c.shortJoined);
    EXPECT_EQ(rt.is_edge(top, bottom), !c.shortJoined);
    // The hull's sides are neighbours either way.
    for (const auto& [u, v] :
         std::array{std::pair{a, top}, std::pair{top, b}, std::pair{b, bottom}, std::pair{bottom, a}})
        EXPECT_TRUE(rt.is_edge(u, v));
}

INSTANTIATE_TEST_SUITE_P(Weights, RegularTriangulationDiagonal,
                         testing::Values(DiagonalCase{0, true}, DiagonalCase{7, true}, DiagonalCase{8, false},
                                         DiagonalCase{10, false}),
                         [](const testing::TestParamInfo<DiagonalCase>& info) {
                             return "LongRadius" + std::to_string(static_cast<int>(info.param.longRadius));
                         });

// A point circle amid three discs that cover it, and whose powers undercut its own
// everywhere, has an empty cell: it is hidden, and the three stay one triangle.
TEST(RegularTriangulation, HidesADiscWithAnEmptyPowerCell)
{
    Triangulation rt;
    rt.insert(disc(0, 0, 10));
    rt.insert(disc(10, 0, 10));
    rt.insert(disc(5, 9, 10));
    const auto inner = rt.insert(disc(5, 3, 0));
    ASSERT_TRUE(rt.is_valid());
    EXPECT_TRUE(inner->is_hidden());
    EXPECT_EQ(rt.number_of_vertices(), 3u);
    EXPECT_EQ(rt.number_of_hidden_vertices(), 1u);
    EXPECT_EQ(rt.number_of_faces(), 1u);
}

// The same circle given twice is one vertex, as the engine counts identical circles once.
TEST(RegularTriangulation, KeepsOneVertexForIdenticalCircles)
{
    Triangulation rt;
    rt.insert(disc(0, 0, 1));
    rt.insert(disc(3, 0, 1));
    rt.insert(disc(0, 3, 1));
    rt.insert(disc(3, 0, 1));
    EXPECT_EQ(rt.number_of_vertices(), 3u);
}

// Circles of a kind for the lean triangulation against CGAL's, made from a seed.
struct Family {
    const char* name;
    std::vector<std::array<double, 3>> (*make)(std::mt19937_64&);
};

double uniform(std::mt19937_64& bits, double lo, double hi)
{
    return std::uniform_real_distribution<double>(lo, hi)(bits);
}

const Family kFamilies[] = {
    {"Random",
     [](std::mt19937_64& b) {
         std::vector<std::array<double, 3>> c;
         for (int k = 0; k < 3000; ++k)
             c.push_back({uniform(b, 0, 100), uniform(b, 0, 100), uniform(b, 0.2, 3)});
         return c;
     }},
    // Near-copies of one circle: most are hidden as they come, or hide those before them.
    {"NearCopies",
     [](std::mt19937_64& b) {
         std::vector<std::array<double, 3>> c;
         for (int k = 0; k < 1500; ++k)
             c.push_back({5 + uniform(b, -1e-9, 1e-9), 5 + uniform(b, -1e-9, 1e-9), 2 * (1 + uniform(b, -1e-9, 1e-9))});
         return c;
     }},
    // Small discs first, then large ones over them: vertices hidden by the flips that follow.
    {"SmallUnderLarge",
     [](std::mt19937_64& b) {
         std::vector<std::array<double, 3>> c;
         for (int k = 0; k < 1500; ++k)
             c.push_back({uniform(b, 0, 50), uniform(b, 0, 50), uniform(b, 0.1, 0.5)});
         for (int k = 0; k < 60; ++k)
             c.push_back({uniform(b, 0, 50), uniform(b, 0, 50), uniform(b, 4, 8)});
         return c;
     }},
    // A lattice of equal circles: every four about a square are cocircular.
    {"Lattice",
     [](std::mt19937_64&) {
         std::vector<std::array<double, 3>> c;
         for (int i = 0; i < 40; ++i)
             for (int j = 0; j < 40; ++j)
                 c.push_back({double(i), double(j), 0.6});
         return c;
     }},
    // On one line, then off it: the triangulation grows from one dimension to two.
    {"LineThenPlane",
     [](std::mt19937_64& b) {
         std::vector<std::array<double, 3>> c;
         for (int k = 0; k < 400; ++k)
             c.push_back({uniform(b, 0, 100), 7, uniform(b, 0.1, 2)});
         for (int k = 0; k < 400; ++k)
             c.push_back({uniform(b, 0, 100), uniform(b, 0, 100), uniform(b, 0.1, 2)});
         return c;
     }},
};

// What a triangulation made of the circles, inserted one at a time from the face of the one
// before as the engine inserts them, tells: whether each came in hidden, the discs left
// visible, and every edge between them by the discs' numbers.
struct Made {
    std::vector<bool> hiddenOnInsertion;
    std::vector<std::uint32_t> visible;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    std::size_t hidden = 0;
};

template <typename Triangulation> Made triangulate(const std::vector<std::array<double, 3>>& circles)
{
    Triangulation t;
    Made m;
    typename Triangulation::Face_handle after;
    for (std::uint32_t k = 0; k < circles.size(); ++k) {
        const auto& [x, y, r] = circles[k];
        const auto v = t.insert(typename Triangulation::Weighted_point({x, y}, r * r), after);
        v->info() = k;
        after = v->face();
        m.hiddenOnInsertion.push_back(v->is_hidden());
    }
    for (auto v = t.finite_vertices_begin(); v != t.finite_vertices_end(); ++v)
        m.visible.push_back(v->info());
    for (auto e = t.finite_edges_begin(); e != t.finite_edges_end(); ++e) {
        const std::uint32_t a = e->first->vertex(Triangulation::cw(e->second))->info();
        const std::uint32_t b = e->first->vertex(Triangulation::ccw(e->second))->info();
        m.edges.emplace_back(std::min(a, b), std::max(a, b));
    }
    // Each edge comes from the face of the lower address, which the heap decides.
    std::sort(m.edges.begin(), m.edges.end());
    m.hidden = t.number_of_hidden_vertices();
    return m;
}

class LeanTriangulation : public testing::TestWithParam<Family> {};

// The same edges and hidden discs as CGAL's own structure on the same kernel, the vertices in
// the same order: the faces' lists of hidden vertices decide nothing while discs only come in.
TEST_P(LeanTriangulation, IsCgalsWithoutTheHiddenLists)
{
    using Kernel = envelope::PowerTraits;
    using Cgal = CGAL::Regular_triangulation_2<
        Kernel,
        CGAL::Triangulation_data_structure_2<
            CGAL::Triangulation_vertex_base_with_info_2<std::uint32_t, Kernel,
                                                        CGAL::Regular_triangulation_vertex_base_2<Kernel>>,
            CGAL::Regular_triangulation_face_base_2<Kernel>>>;
    using Lean = envelope::DiscTriangulation<std::uint32_t>;
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        std::mt19937_64 bits(seed);
        const std::vector<std::array<double, 3>> circles = GetParam().make(bits);
        const Made cgal = triangulate<Cgal>(circles), lean = triangulate<Lean>(circles);
        EXPECT_EQ(lean.hiddenOnInsertion, cgal.hiddenOnInsertion) << "seed " << seed;
        EXPECT_EQ(lean.visible, cgal.visible) << "seed " << seed;
        EXPECT_EQ(lean.edges, cgal.edges) << "seed " << seed;
        EXPECT_EQ(lean.hidden, cgal.hidden) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Families, LeanTriangulation, testing::ValuesIn(kFamilies),
                         [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

}  // namespace
