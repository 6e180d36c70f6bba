// envelope_section.cpp - writing the envelope's entries as circle and arc records.

#include "exchange/envelope_section.h"

#include <algorithm>
#include <cmath>

#include "io/format.h"
#include "sotowa_limits.h"

namespace exchange {

namespace {

// "ci %.12f %.12f %.12f" of the circle, and for an arc " %.12f %.12f %.6f %.6f" of its angles,
// flatness 1 and tilt 0, whose text never changes. Written field by field rather than by
// putf: a lifted run writes these by the ten thousand, and parsing the format would cost it
// nearly what the numbers do.
void writeCircleRecord(io::Stream& out, const envelope::Entry& e, double y)
{
    io::LineWriter line(out);
    const auto field = [&line](double v) { line.text(" ").fixed(v, 12); };
    line.text("ci");
    field(e.circle.x);
    field(y);
    field(e.circle.r);
    if (!e.arc.whole()) {
        field(e.arc.start);
        field(e.arc.end);
        line.text(" 1.000000 0.000000");
    }
    line.text("\n");
}

}  // namespace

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
        if (e.arc.whole()
            || (e.circle.r != 0
                && std::fabs(e.circle.r) * (e.arc.end - e.arc.start) * envelope::kPi / 180 >= shortestArc))
            writeCircleRecord(out, e, y);
    }
}

}  // namespace exchange
