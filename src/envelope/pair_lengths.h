// pair_lengths.h - how two circles lie to each other, decided exactly on their numbers, and
// the lengths that show of it: the half-chord of a crossing, the gap between circles apart.
#pragma once

#include "envelope/geometry.h"

namespace envelope {

// With d the difference of the centres, the two factors of the squared half-chord,
//   outside = (r1 + r2)^2 - |d|^2    (0 where they touch from outside, < 0 apart)
//   beyond  = |d|^2 - (r1 - r2)^2    (0 where one touches the other from inside, < 0 inside)
// have their signs decided exactly, from the centres' differences as they are (two doubles
// each) and the exact squares: no rounded distance decides. The lengths are rounded once
// from the exact factors.
struct PairLengths {
    int outsideSign = 0, beyondSign = 0;
    // The half-chord h of the crossing, h^2 = outside · beyond / (4 |d|^2), where both signs
    // are positive; else 0.
    double halfChord = 0;
    // Where the circles lie apart, the gap between them, |d| - r1 - r2; where one lies inside
    // the other, the gap between their circles, |r1 - r2| - |d|; else 0.
    double gap = 0;
    // Where they cross, half the angle between the crossings as seen from each centre, from the
    // line toward the other centre, in degrees (0 to 180).
    double halfOnFirst = 0, halfOnSecond = 0;
};

// The centres must differ.
PairLengths pairLengths(const Circle& first, const Circle& second);

// Whether the circles lie apart by a gap of more than slack (>= 0), proved on their doubles by
// a bound on the rounding of the squares: where it is true, pairLengths gives outsideSign -1
// and a gap above slack, so nothing of the pair is needed; false where the doubles cannot
// tell (near or across touching, or a gap near slack). It spares most pairs apart the exact
// factors.
bool surelyApartBeyond(const Circle& first, const Circle& second, double slack);

}  // namespace envelope
