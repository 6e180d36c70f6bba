// sotowa_limits.h - every fixed size and tolerance of the filter, with the reason for its value.
//
// Nothing of the input is stored but the circles of the envelope: the record buffer, the
// streams' buffers and the envelope's table are sized here once, so memory does not grow
// with the other records. A lifted run ("-n") keeps the circles it takes.
#pragma once

#include <climits>
#include <cstddef>

// A record is what one read into a 255-byte buffer yields: at most 254 bytes, the line
// feed included when it fits, and the terminating zero. The host's exchange format was
// built around this unit, so a longer line is read, counted and copied in pieces of it.
inline constexpr std::size_t kRecordBuffer = 255;
inline constexpr std::size_t kRecordUnit = kRecordBuffer - 1;

// The host refuses to hand over larger selections than this many records; the filter
// refuses more and counts one past the limit to tell.
inline constexpr unsigned kLineLimit = 50000;

// By default the envelope takes at most this many stored entries, and the filter this many
// "ci" records; both were chosen so that a selection stays quick to check by eye. A later
// circle gets a notice record and is copied through.
inline constexpr int kMaxEntries = 30;
inline constexpr int kMaxCircleRecords = 15;

// With "-n" and a value the run is lifted: the outline of all the circles at once, with no
// limit on pieces. A value of at least 1 takes that many "ci" records, a lower one (or a
// value without digits) every circle, up to this count, which no selection of kLineLimit
// lines reaches.
inline constexpr int kUnlimited = INT_MAX;

// A pass that starts with n stored entries writes the new circle's slot and may append one
// piece of a stored entry and one piece of the new circle for every stored entry crossed:
// 3n + 1 slots, 88 when it starts with the largest accepted n of 29.
inline constexpr std::size_t slotsForEntries(int maxEntries)
{
    return maxEntries < 1 ? 1 : 3 * static_cast<std::size_t>(maxEntries - 1) + 1;
}

// A full circle is taken only with its centre and radius within this magnitude; one beyond
// it is copied as it was. Every record the filter writes must read back as one record: at
// this magnitude its longest, an arc of five numbers with 12 places and two with 6, takes
// about 150 of the kRecordUnit bytes, where from about 1e53 on it would take more than one
// read, and the squares and sums of the geometry stay far from overflowing. A drawing in
// any unit of length stays well within it, site coordinates included.
inline constexpr double kLargestCircleNumber = 1e15;
// ... and with a radius of 0 or above this: a smaller one is written with 12 places as 0.
// The double nearest to this bound lies just below it and is written as 0 as well, so the
// bound itself is refused with them.
inline constexpr double kSmallestRadius = 5e-13;

// The blank counter of a "ci" record looks at no more than this many characters; a
// record is shorter, so the bound only guards a text without a line end or a zero.
inline constexpr int kBlankScanMax = 257;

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

// The outline leaves out a visible arc whose chord is shorter than this fraction of the largest
// coordinate or radius of its own circle: the remainder, between two cuts, of rounding where three or more
// circles meet in one point. The ends of an arc are worked out from differences of
// coordinates and from radii, each good to a few units in the last place of those numbers
// (about 1e-16 of them), so a remainder is some fifty times shorter than this. Measured on
// the circle itself, not on the largest of the drawing, a tiny circle's part of the outline
// beside a huge one stays, at site coordinates too.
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

// Size of each stream's own buffer; any size works, this one keeps system calls rare.
inline constexpr std::size_t kStreamBuffer = 1 << 16;

// sotowa-dxf holds no more than this many bytes of a DXF line: no value that it reads (a
// number, a handle, a layer or section name) is longer, and a longer line, a text of another
// entity say, is copied from the file as it was, so memory does not grow with it.
inline constexpr std::size_t kDxfLineKept = 4096;
