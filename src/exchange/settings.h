// settings.h - what the command line sets for one run of the filter.
#pragma once

#include "envelope/envelope.h"
#include "envelope/outline.h"
#include "sotowa_limits.h"

namespace exchange {

struct Settings {
    // 0 is a normal run; at 1 to 3 diagnostic lines go into the result and onto the
    // console, and the result stays in the scratch file.
    int traceLevel = 0;
    // Off: only comments, "z" and "bz" records are copied, and the envelope is drawn apart
    // from where the circles were, shifted up by offset.
    bool copyThrough = true;
    double offset = 10.0;
    // The envelope takes the pen and line type current at the first circle instead of those
    // at the start of the selection.
    bool penOfFirstCircle = false;
    int maxCircleRecords = kMaxCircleRecords;  // "ci" records, arcs included
    // The table engine's limits, which a lifted run does not use.
    envelope::Limits limits;
    // Lifted: the circles are gathered, and the outline of all of them at once is written,
    // loop by loop, with no limit on the pieces.
    bool lifted = false;
    envelope::OutlineSettings outline;
};

// The lifted run of -nN: a count of at least 1 takes that many circle records, any other
// count every circle.
inline void liftLimits(Settings& settings, int n)
{
    settings.lifted = true;
    settings.maxCircleRecords = n >= 1 ? n : kUnlimited;
}

}  // namespace exchange
