// outline.h - the outer envelope of any number of discs at once, as closed loops of arcs.
//
// The visible part of a circle is the circle clipped by the discs of its neighbours in the
// power diagram of all the discs, and only by those: a point of circle i lies inside disc j
// exactly where its power to j is below its power to i, which is 0. A regular triangulation
// of the centres, weighted by the squared radii, gives the neighbours with exact predicates.
// The arcs are then chained end to start into loops: outlines counter-clockwise, holes
// clockwise, each knowing the loop it lies in.
//
// The answer is a function of the circles alone, the same doubles on every build and heap:
// what the triangulation hands over in the order of its memory is put in the order of the
// circles before any arithmetic that rounds, and the trigonometry is the engine's own.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "envelope/geometry.h"
#include "envelope/tolerances.h"

namespace envelope {

struct Point {
    double x = 0, y = 0;
};

// The point at an angle in degrees on a circle, as the outline works out its arcs' ends: the
// programs that draw a point of an arc of their own take it from here, and so meet the ends.
Point pointAt(const Circle& c, double degrees);

// One arc of the envelope: its circle as given, the visible part of it in normal form
// (counter-clockwise from arc.start to arc.end; Arc::whole() where the whole circle is
// visible), and its end points in its direction of travel: an arc's end is the next arc's
// start, the same doubles, worked out once on the smaller of the two circles; a whole circle
// starts and ends at its point of angle 0. ccw tells the direction: counter-clockwise for
// every arc of a circle; a clockwise arc (an inward offset's arc about a corner, offset.h)
// runs from arc.end to arc.start. source is the circle's index in the span handed in, none
// for a corner's arc.
struct OutlineArc {
    Circle circle;
    Arc arc;
    Point start, end;
    bool ccw = true;
    std::optional<std::size_t> source;
};

// A chain of arcs, each ending where the next begins. area is the signed area enclosed:
// positive for an outline (arcs counter-clockwise), negative for a hole. closed: the last arc
// ends where the first begins (false only where rounding broke a chain). parent is the index
// in Outline::loops of the loop it lies in directly: a hole's outline, an outline's hole,
// none for an outline at the top.
struct Loop {
    std::vector<OutlineArc> arcs;
    double area = 0;
    bool closed = true;
    std::optional<std::size_t> parent;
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
    // Where an inward offset shrank a circle to a single point: no loop is made of it.
    std::vector<Point> collapsed;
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
    // Whether each loop learns its parent: an offset made from the loops needs none.
    bool nest = true;
    // Up to how many arcs their ends are kept from the chaining for the loops; beyond, the
    // loops work them out again, the same doubles, in a few per cent more time and less memory.
    std::size_t keptEnds = kKeptEndsArcs;
};

// The outer envelope of the discs: circles with a radius that is not > 0, or not finite, take
// no part. Identical circles count once (the first stands for them).
Outline outlineOf(std::span<const Circle> circles, const OutlineSettings& settings = {});

}  // namespace envelope
