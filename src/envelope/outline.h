// outline.h - the outer envelope of any number of discs at once, as closed loops of arcs.
//
// The visible part of a circle is the circle clipped by the discs of its neighbours in the
// power diagram of all the discs, and only by those: a point of circle i lies inside disc j
// exactly where its power to j is below its power to i, which is 0. A regular triangulation
// of the centres, weighted by the squared radii, gives the neighbours with exact predicates.
// The arcs are then chained end to start into loops: outlines counter-clockwise, holes
// clockwise.
#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "envelope/geometry.h"
#include "sotowa_limits.h"

namespace envelope {

// One visible arc of the envelope: the circle as given, the part of it that is visible
// (Arc in normal form, counter-clockwise; Arc::whole() where the whole circle is visible),
// and the circle's index in the span handed in (reading order).
struct OutlineArc {
    Circle circle;
    Arc arc;
    std::size_t source = 0;
};

// A closed chain of arcs, each ending where the next begins, the last ending where the first
// begins. area is the signed area enclosed: positive for an outline (arcs counter-clockwise),
// negative for a hole.
struct Loop {
    std::vector<OutlineArc> arcs;
    double area = 0;
    bool hole() const { return area < 0; }
};

// Two circles whose crossing collapsed into one point, exactly or within the touching
// tolerance: the sources of both, the lower first.
struct TouchingPair {
    std::size_t first = 0, second = 0;
    bool exact = false;  // the lengths compared are equal, not only within the tolerance
};

struct Outline {
    std::vector<Loop> loops;  // ordered by the first circle (lowest source) of each loop
    // Every pair of neighbouring circles found to touch, ordered by their sources.
    std::vector<TouchingPair> contacts;
    // Arcs whose end had no start of another arc near it: 0 unless rounding broke a chain.
    std::size_t openEnds = 0;
};

// The tolerances that decide touching and too-short arcs, each a fraction of a magnitude
// of the drawing, so that a test can compare two settings in one build.
struct OutlineSettings {
    // Two circles touch where they do exactly, or where the half-chord of their crossing, or the
    // gap between them, is no longer than this fraction of the largest coordinate or radius of
    // the two: a length in drawing units, never an angle on one of them.
    double touching = kTouchingTolerance;
    // A visible arc whose chord is shorter than this fraction of the largest coordinate or
    // radius of its circle is left out.
    double shortestArc = kShortestOutlineArc;
    // ... or of fewer degrees than this, which its record could not tell from a whole turn.
    double shortestDegrees = kShortestOutlineDegrees;
};

// The outer envelope of the discs: circles with a radius that is not > 0, or not finite, take
// no part. Identical circles count once (the first stands for them).
Outline outlineOf(std::span<const Circle> circles, const OutlineSettings& settings = {});

}  // namespace envelope
