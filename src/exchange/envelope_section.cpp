// envelope_section.cpp - writing the envelope's entries as circle and arc records.

#include "exchange/envelope_section.h"

#include "io/format.h"

namespace exchange {

namespace {

// "ci %.12f %.12f %.12f" of the circle, and for an arc " %.12f %.12f %.6f %.6f" of its angles,
// flatness 1 and tilt 0, whose text never changes. Written field by field rather than by
// putf: a lifted run writes these by the ten thousand, and parsing the format would cost it
// nearly what the numbers do.
void writeCircleRecord(io::Stream& out, const envelope::Circle& c, const envelope::Arc& arc, double y)
{
    io::LineWriter line(out);
    const auto field = [&line](double v) { line.text(" ").fixed(v, 12); };
    line.text("ci");
    field(c.x);
    field(y);
    field(c.r);
    if (!arc.whole()) {
        field(arc.start);
        field(arc.end);
        line.text(" 1.000000 0.000000");
    }
    line.text("\n");
}

// Without the copied circles beside it, the envelope is drawn apart from them.
double shifted(double y, const Settings& settings)
{
    return settings.copyThrough ? y : y + settings.offset;
}

}  // namespace

void writePen(io::Stream& out, int colour)
{
    io::putf(out, "lc%d \n", colour);
}

void writeLineType(io::Stream& out, int type)
{
    io::putf(out, "lt%d \n", type);
}

namespace {

// A pen record as the envelope's: kind, a whole number, one blank, the line end. The
// attribute trailer writes the same kinds without the blank, and a host writes none.
bool isEnvelopePen(std::string_view line, char kind)
{
    if (line.size() < 5 || line[0] != 'l' || line[1] != kind)
        return false;
    std::size_t k = 2;
    if (line[k] == '-')
        ++k;
    const std::size_t digits = k;
    while (k < line.size() && line[k] >= '0' && line[k] <= '9')
        ++k;
    return k > digits && line.substr(k) == " \n";
}

}  // namespace

bool beginsEnvelope(std::string_view pen, std::string_view lineType)
{
    return isEnvelopePen(pen, 'c') && isEnvelopePen(lineType, 't');
}

namespace {

void writeEnvelopePen(io::Stream& out, const Attributes& attributes, const Settings& settings)
{
    if (settings.penOfFirstCircle) {
        writePen(out, attributes.firstCirclePenColour);
        writeLineType(out, attributes.firstCircleLineType);
    } else {
        writePen(out, attributes.penColour.first);
        writeLineType(out, attributes.lineType.first);
    }
}

}  // namespace

void writeEnvelope(io::Stream& out, std::span<const envelope::Entry> entries, const Attributes& attributes,
                   const Settings& settings, FilterEvents* events)
{
    FilterEvents silent;
    FilterEvents& told = events != nullptr ? *events : silent;
    writeEnvelopePen(out, attributes, settings);
    const std::vector<envelope::Shown> shown = envelope::shownEntries(entries);
    const int count = static_cast<int>(entries.size());
    for (int k = 0; k < count; ++k) {
        const envelope::Entry& e = entries[k];
        if (shown[k] == envelope::Shown::Swallowed) {
            told.swallowedEntryLeftOut(e);
            continue;
        }
        if (!settings.copyThrough)
            told.entryShifted(k, count);
        if (shown[k] == envelope::Shown::Drawn)
            writeCircleRecord(out, e.circle, e.arc, shifted(e.circle.y, settings));
    }
}

void writeOutline(io::Stream& out, const envelope::Outline& outline, const Attributes& attributes,
                  const Settings& settings, FilterEvents* events)
{
    if (events != nullptr)
        events->outlineFound(outline);
    writeEnvelopePen(out, attributes, settings);
    for (const envelope::Loop& loop : outline.loops)
        for (const envelope::OutlineArc& a : loop.arcs)
            writeCircleRecord(out, a.circle, a.arc, shifted(a.circle.y, settings));
}

}  // namespace exchange
