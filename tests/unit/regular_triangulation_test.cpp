// regular_triangulation_test.cpp - CGAL as the engine builds on it: its regular triangulation
// of circles (centres weighted by the squared radii) on this target, header-only and without
// GMP, gives the power-diagram neighbours and hides a disc whose power cell is empty.

#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Regular_triangulation_2.h>

#include <array>
#include <string>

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

}  // namespace
