// envelope_section.cpp - writing the envelope's entries as circle and arc records.

#include "exchange/envelope_section.h"

#include <algorithm>
#include <cmath>

#include "io/format.h"
#include "sotowa_limits.h"

namespace exchange {

void writePen(io::Stream& out, int colour)
{
    io::putf(out, "lc%d \n", {colour});
}

void writeLineType(io::Stream& out, int type)
{
    io::putf(out, "lt%d \n", {type});
}

void writeEnvelope(io::Stream& out, std::span<const envelope::Entry> entries, const Attributes& attributes,
                   const Settings& settings, TraceWriter& trace)
{
    if (settings.penOfFirstCircle) {
        writePen(out, attributes.firstCirclePenColour);
        writeLineType(out, attributes.firstCircleLineType);
    } else {
        writePen(out, attributes.penColour.first);
        writeLineType(out, attributes.lineType.first);
    }
    double largestRadius = 0;
    for (const envelope::Entry& e : entries)
        largestRadius = std::max(largestRadius, std::fabs(e.circle.r));
    const double shortestArc = kShortestArc * largestRadius;
    const int count = static_cast<int>(entries.size());
    for (int k = 0; k < count; ++k) {
        const envelope::Entry& e = entries[k];
        if (e.swallowed) {
            trace.swallowedEntryLeftOut(e);
            continue;
        }
        // Without the copied circles beside it, the envelope is drawn apart from them.
        const double y = settings.copyThrough ? e.circle.y : e.circle.y + settings.offset;
        if (!settings.copyThrough)
            trace.entryShifted(k, count);
        if (e.empty)
            continue;
        if (e.arc.whole())
            io::putf(out, "ci %.12f %.12f %.12f\n", {e.circle.x, y, e.circle.r});
        else if (e.circle.r != 0
                 && std::fabs(e.circle.r) * (e.arc.end - e.arc.start) * envelope::kPi / 180 >= shortestArc)
            io::putf(out, "ci %.12f %.12f %.12f %.12f %.12f %.6f %.6f\n",
                     {e.circle.x, y, e.circle.r, e.arc.start, e.arc.end, 1.0, 0.0});
    }
}

}  // namespace exchange
