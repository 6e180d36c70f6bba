// restriction.h - narrowing a visible arc to its overlap with a range of angles on the same
// circle: the overlap is empty, one arc, or two arcs (when the two go all the way around
// and overlap at both ends).
#pragma once

#include <array>

#include "envelope/geometry.h"

namespace envelope {

// A candidate piece of the overlap; (-1, -1) is none, so a start of 0 or more is a piece.
struct Piece {
    double start = -1, end = -1;
    bool held() const { return start >= 0; }
};

struct Restriction {
    // The arc and the range as compared: each lifted by a turn when its start is negative,
    // so that both start in 0..360.
    double arcStart = 0, arcEnd = 0, rangeStart = 0, rangeEnd = 0;
    bool sameRange = false;             // the range is the arc: no candidates are worked out
    std::array<Piece, 3> candidates{};  // the overlap with the range, one turn later, one earlier
    int pieces = 0;                     // 0: nothing left; 1: first only; 2: first and second
    Arc first, second;                  // in normal form
};

// The visible arc is whole or in normal form, and so is the range.
Restriction restrictArc(const Arc& visible, const Arc& range);

}  // namespace envelope
