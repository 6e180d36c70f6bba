// cgal_union.cpp - cgal-union FILE: the exact union of the full circles of an exchange
// file, read as the filter reads them, computed as the exact checks compute it. Prints
// the number of circles and of boundary arcs; a benchmark times it as a whole process
// against the filter on the same file.

#include <cstdio>
#include <exception>
#include <string>

#include "exact_union.h"
#include "exchange_circles.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: cgal-union FILE\n", stderr);
        return 2;
    }
    std::string bytes;
    if (!exact::readWholeFile(argv[1], bytes)) {
        std::fprintf(stderr, "cgal-union: cannot read %s\n", argv[1]);
        return 2;
    }
    try {
        const std::vector<exact::Circle> circles = exact::readCircles(bytes);
        const exact::UnionBoundary u = exact::unionBoundary(circles);
        if (std::printf("%zu circles, %zu boundary arcs\n", circles.size(), u.arcs.size()) < 0
            || std::fflush(stdout) != 0) {
            std::fputs("cgal-union: cannot write\n", stderr);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cgal-union: %s\n", e.what());
        return 1;
    }
    return 0;
}
