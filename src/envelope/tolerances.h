// tolerances.h - every tolerance of the engines, with the reason for its value: the default
// engine's tangency, inside and equal-radius tests and the crossing formula's reach, and the
// lifted engine's touching, shortest arc, loop join and exponents. The host's sizes and limits
// are in sotowa_limits.h.
#pragma once

#include <cstddef>

namespace envelope {

// Two crossing angles closer than this, in degrees, are taken for a tangency remark: the
// crossing search ends within about 1e-9 degrees of a crossing, and the two crossings of
// circles that only touch lie on top of each other.
inline constexpr double kTangentDegrees = 1e-7;

// Circles touching from inside with decimal coordinates (a hole dimensioned tangent to a
// rim) come out of the doubles with a centre distance a few units in the last place above
// the difference of their radii, where no crossing can be found. So a pair counts as one
// inside the other up to this fraction of the largest coordinate or radius of the two: about
// 90 units in the last place, more than rounding moves the distance, less than the crossing
// search needs (about 4 units) to resolve a true crossing.
inline constexpr double kInsideTolerance = 1e-14;
// Circles of (nearly) equal radius keep the exact test: copies of one circle moved by a
// hair each own a part of the boundary that the others have given up, and swallowing one
// of them by a tolerance would leave a gap of tens of degrees.
inline constexpr double kEqualRadii = 1e-9;

// The outline of all the discs at once decides how two circles lie exactly on their numbers,
// and takes them as touching where what would show of a crossing, the half-chord between its
// two corners, or the gap between circles apart, is no longer than this fraction of the
// largest coordinate or radius of the two. The outline is then off by no more than that
// length; a crossing any longer is cut, so a circle a millionth of the size of another crosses
// it as it does at equal sizes, whatever the angle it spans on the larger one.
inline constexpr double kTouchingTolerance = 1e-14;

// The outline leaves out a visible arc whose chord is shorter than this fraction of the
// largest coordinate or radius of its own circle: the remainder, between two cuts, of rounding
// where three or more circles meet in one point. The ends of an arc are worked out from
// differences of coordinates and from radii, each good to a few units in the last place of
// those numbers (about 1e-16 of them), so a remainder is some fifty times shorter than this.
// Measured on the circle itself, not on the largest of the drawing, a tiny circle's part of
// the outline beside a huge one stays, at site coordinates too.
inline constexpr double kShortestOutlineArc = 1e-14;
// ... and an arc of fewer degrees than this: its record's angles, written to 12 places, could
// come out equal, and a reader that takes equal ends for a full turn would draw a whole
// circle. Two angles more than a unit of the 12th place apart are always written apart.
inline constexpr double kShortestOutlineDegrees = 2e-12;

// The outline's loops join an arc's end to the start of the next arc. Both are worked out from
// their own circles, so they differ by the rounding of coordinates and angles: far below this
// fraction of the drawing's size, which bounds where a start is looked for when the
// neighbour that cut the arc holds none (three or more circles through one point).
inline constexpr double kLoopJoin = 1e-7;

// Up to this many arcs (some 180000 random circles) the outline keeps their ends for the loops
// (48 bytes an arc) rather than working them out again: the speed of drawings of that size
// matters more than their memory, and the memory of larger ones more than the 4 % of time.
inline constexpr std::size_t kKeptEndsArcs = std::size_t{1} << 18;

// An inward offset is made of arcs at one distance from the grown envelope, cut where they
// cross. Two of them that only touch (a neck exactly as wide as the cutter, or within the
// rounding of its numbers) are cut at the point of contact, so that the two sides come out
// as two loops that touch, where the rounding would otherwise leave a hair's crossing or
// gap. They touch where the gap or overlap between the circles is no more than this fraction
// of the drawing's size; an arc is kept where it comes no nearer the grown envelope than the
// distance less this fraction. Rounding moves both by a few units in the last place of the
// coordinates, some ten thousand times less.
inline constexpr double kOffsetTouching = 1e-12;
// ... and beside that fraction, this one of the largest coordinate or radius: the end points
// of an offset's arcs are worked out from the coordinates, each good to a few units in their
// last place (about 2e-16 of them), which a drawing far from the origin makes larger than any
// fraction of its own size. Some twenty units in the last place.
inline constexpr double kOffsetRounding = 4e-15;

// Coordinates and radii beyond these powers of two are scaled by a power of two into them
// before the outline is worked out, exactly, so that no square overflows or vanishes.
inline constexpr int kLargestExponent = 400;
inline constexpr int kSmallestExponent = -400;

// The crossing search finds where the distance of a point on one circle from the other
// comes closest to 0; for two circles whose centres lie less than this fraction of their
// radius apart, that distance varies so little around the circle that its rounding blurs
// the crossings by more than the search's last step, up to degrees for copies a hair
// apart. Such pairs are crossed by the closed formula instead, which stays exact there.
inline constexpr double kCloseCentres = 1e-6;

// An arc shorter than this fraction of the largest radius of the envelope is a rounding
// remainder where three or more circles meet in one point, not a part of the outline; it is
// not written (a reader that takes equal ends for a full turn would draw a whole circle).
inline constexpr double kShortestArc = 1e-9;

}  // namespace envelope
