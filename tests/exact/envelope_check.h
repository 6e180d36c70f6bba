// envelope_check.h - holds the envelope records of a filter result to the exact boundary
// of the union of the input discs.
//
// Every measure is in drawing units and has the tolerance 1e-6·M (or less, as asked), M the largest |x|, |y|
// or |r| of the input circles (at least 1): that is what the drawing can show of a
// circle written with double numbers. A record belongs to the input circles whose
// centre and radius lie within the tolerance of its numbers. The checks:
//   1. every record lies on the boundary arcs of its own circle;
//   2. every point of the boundary lies near a record, but for closed boundary curves
//      shorter than 1e-12·M in all (three circles meant to meet in a point that miss it
//      by a rounding), which no drawing can show;
//   3. no two records on one circle cover the same part of it.
// Records of radius 0 or below stand for no disc and are not judged.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "exact_union.h"
#include "exchange_circles.h"

namespace exact {

struct Verdict {
    enum class Outcome { pass, fail, notCheckable };
    // What the first fault broke: the result's form, the match of a record to an input
    // circle, or checks 1, 2 and 3 above.
    enum class Check { none, form, circle, onBoundary, drawn, overlap };
    Outcome outcome = Outcome::pass;
    Check firstCheck = Check::none;
    std::string fault;  // the first fault found, in words; empty on a pass
    std::size_t faults = 0;
    double tolerance = 0;
    double worstDistance = 0;    // of a record from its circle's boundary arcs, or of the boundary from the records
    double worstEndDegrees = 0;  // of an arc end from the nearest exact end on its circle
    std::size_t records = 0, boundaryArcs = 0;
};

// The tolerance is relative times M; 1e-6 unless a family asks for less.
Verdict checkEnvelope(const std::vector<Circle>& circles, const UnionBoundary& boundary, const FilterResult& result,
                      double relative = 1e-6);
Verdict checkEnvelope(const std::vector<Circle>& circles, const FilterResult& result, double relative = 1e-6);

// The verdict on one line, and the first fault on a second one.
std::string report(const Verdict& v);
const char* checkName(Verdict::Check c);

}  // namespace exact
