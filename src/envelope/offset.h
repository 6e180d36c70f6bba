// offset.h - the envelope's inward offsets: the outline of the discs grown by a distance and
// then shrunk by another, exactly, as arcs only.
//
// Shrinking a region by s keeps the points whose disc of radius s lies in it. For a union of
// discs grown by R the boundary of what is left is made of two kinds of arcs: arcs of the
// circles themselves, pulled in by s (radius r + R - s, counter-clockwise), and arcs of radius s
// about the inner corners of the grown envelope (concave: clockwise). Each is trimmed where a
// point of it comes nearer than s to the grown envelope. A rounding (grow by R, shrink by R)
// turns every inner corner into an arc of radius R; a plain shrink (R = 0) is a cutter's
// pocketing path.
#pragma once

#include <span>

#include "envelope/outline.h"

namespace envelope {

struct Offsets {
    double round = 0;   // grown by this, then shrunk by it again: inner corners of this radius
    double shrink = 0;  // shrunk by this besides
};

// The boundary of the discs grown by round and then shrunk by round + shrink, as loops of
// arcs. A corner's arc has no source; an arc of a circle has the circle's index. Where a
// circle shrinks to a point, the point is left in Outline::collapsed and no loop is made.
// With both offsets 0 it is outlineOf.
Outline offsetOutlineOf(std::span<const Circle> circles, const Offsets& offsets, const OutlineSettings& settings = {});

}  // namespace envelope
