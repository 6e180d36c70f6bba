// sotowa_limits.h - every fixed size and tolerance of the filter, with the reason for its value.
//
// Nothing of the input is stored but the circles of the envelope: the record buffer, the
// streams' buffers and the envelope's table are sized here once, so memory does not grow
// with the other records.
#pragma once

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

// A pass that starts with n stored entries writes the new circle's slot and may append one
// piece of a stored entry and one piece of the new circle for every stored entry crossed:
// 3n + 1 slots, 88 when it starts with the largest accepted n of 29.
inline constexpr std::size_t slotsForEntries(int maxEntries)
{
    return maxEntries < 1 ? 1 : 3 * static_cast<std::size_t>(maxEntries - 1) + 1;
}

// The blank counter of a "ci" record looks at no more than this many characters; a
// record is shorter, so the bound only guards a text without a line end or a zero.
inline constexpr int kBlankScanMax = 257;

// Two crossing angles closer than this, in degrees, are taken for a tangency remark: the
// crossing search ends within about 1e-9 degrees of a crossing, and the two crossings of
// circles that only touch lie on top of each other.
inline constexpr double kTangentDegrees = 1e-7;

// Size of each stream's own buffer; any size works, this one keeps system calls rare.
inline constexpr std::size_t kStreamBuffer = 1 << 16;
