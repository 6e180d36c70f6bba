// sotowa_limits.h - every fixed size and limit of the host's side, with the reason for its value;
// the engine's tolerances are in envelope/tolerances.h.
//
// Nothing of the input is stored but the circles of the envelope: the record buffer, the
// streams' buffers and the envelope's table are sized here once, so memory does not grow
// with the other records. A lifted run ("-n") keeps the circles it takes.
#pragma once

#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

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

// A bound as the messages spell it, from the constant itself: the fewest digits that read
// back as the bound, without the plus or the leading zeros of its exponent (1e15, 5e-13).
// printf and strtod rather than std::to_chars, which the browser's standard library lacks;
// the messages are made once a run.
inline std::string boundText(double bound)
{
    char digits[40];
    for (int places = 0; places <= 17; ++places) {
        std::snprintf(digits, sizeof digits, "%.*e", places, bound);
        if (std::strtod(digits, nullptr) == bound)
            break;
    }
    std::string spelt;
    bool exponentLeads = false;  // between the e and the exponent's first digit that counts
    for (const char* p = digits; *p != '\0'; ++p) {
        if (exponentLeads && (*p == '+' || (*p == '0' && p[1] != '\0')))
            continue;
        if (*p == 'e')
            exponentLeads = true;
        else if (*p != '-')
            exponentLeads = false;
        spelt += *p;
    }
    return spelt;
}

// The blank counter of a "ci" record looks at no more than this many characters; a
// record is shorter, so the bound only guards a text without a line end or a zero.
inline constexpr int kBlankScanMax = 257;

// Size of each stream's own buffer; any size works, this one keeps system calls rare.
inline constexpr std::size_t kStreamBuffer = 1 << 16;

// sotowa-dxf holds no more than this many bytes of a DXF line: no value that it reads (a
// number, a handle, a layer or section name) is longer, and a longer line, a text of another
// entity say, is copied from the file as it was, so memory does not grow with it.
inline constexpr std::size_t kDxfLineKept = 4096;

// sotowa-dxf shows its progress on a terminal once a run has taken this long (a shorter run
// would only flicker), and looks again at these intervals: often enough to seem alive.
inline constexpr std::chrono::milliseconds kProgressDelay{1000};
inline constexpr std::chrono::milliseconds kProgressStep{100};
