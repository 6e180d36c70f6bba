// library_statics.cpp - the check of writable data against an object that includes the C++
// library's, Boost's and CGAL's headers, whose statics are theirs; built once as it is and
// once with a namespace-scope counter of the kind the filter must not keep, which the check
// must name.

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Regular_triangulation_2.h>

#include <iostream>

namespace envelope {

#ifdef WITH_A_COUNTER_AT_NAMESPACE_SCOPE
int trianglesMade = 0;
#endif

std::size_t countNeighbours()
{
    using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
    CGAL::Regular_triangulation_2<Kernel> rt;
    rt.insert(Kernel::Weighted_point_2(Kernel::Point_2(0, 0), 1));
    rt.insert(Kernel::Weighted_point_2(Kernel::Point_2(3, 0), 1));
    rt.insert(Kernel::Weighted_point_2(Kernel::Point_2(0, 3), 1));
#ifdef WITH_A_COUNTER_AT_NAMESPACE_SCOPE
    ++trianglesMade;
#endif
    std::cout << rt.number_of_faces() << '\n';
    return rt.number_of_vertices();
}

}  // namespace envelope
