// entities.cpp - writing the envelope's entities.

#include "dxf/entities.h"

#include <charconv>
#include <cstring>

#include "io/charconv.h"

namespace dxf {

namespace {

// The entities are gathered and handed to the stream in pieces of about this size.
constexpr std::size_t kGathered = 1 << 16;

// The first version each carried group is known in: linetype scale came with R13, lineweight
// with R2000, true colour and transparency with R2004. A group of a later version is not
// written, which a writer of that version would not have written either.
int versionOfGroup(int code)
{
    switch (code) {
    case 48:
        return 1012;
    case 370:
        return 1015;
    case 420:
    case 440:
        return 1018;
    default:
        return 0;
    }
}

}  // namespace

std::string handleText(std::uint64_t handle)
{
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, handle, 16).ptr;
    for (char* p = text; p != end; ++p)
        if (*p >= 'a' && *p <= 'f')
            *p = static_cast<char>(*p - 'a' + 'A');
    return std::string(text, end);
}

EntityWriter::EntityWriter(io::Stream& out, EntityStyle style)
    : out_(out),
      style_(std::move(style)),
      next_(style_.firstHandle)
{
}

void EntityWriter::flush()
{
    out_.putBytes(buf_.data(), buf_.size());
    buf_.clear();
}

void EntityWriter::group(int code, const char* value, std::size_t n)
{
    // The group code right-aligned in three places, as most programs write it.
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, code).ptr;
    const auto width = static_cast<std::size_t>(end - text);
    if (width < 3)
        buf_.append(3 - width, ' ');
    buf_.append(text, end);
    buf_ += style_.lineEnd;
    buf_.append(value, n);
    buf_ += style_.lineEnd;
    if (buf_.size() >= kGathered)
        flush();
}

// A real exactly: the shortest decimal that reads back as the same double, with no exponent
// and with a decimal point, as a real is written in a DXF; made in place, for it is the most
// written group of all.
void EntityWriter::real(int code, double v)
{
    // Up to 343 characters (a sign, "0.", 323 zeros and 17 digits), and room for ".0".
    char text[400];
    char* end = io::doubleToChars(text, text + sizeof text - 2, v + 0.0, std::chars_format::fixed).ptr;
    if (std::memchr(text, '.', static_cast<std::size_t>(end - text)) == nullptr) {
        *end++ = '.';
        *end++ = '0';
    }
    group(code, text, static_cast<std::size_t>(end - text));
}

// The groups every entity begins with: its type, handle and owner, and the carried layer,
// linetype, colour, lineweight, linetype scale, true colour and transparency, in the order
// of the AcDbEntity subclass.
void EntityWriter::head(const char* type, const std::string& owner)
{
    group(0, type);
    if (style_.handles) {
        group(5, handleText(next_++));
        if (!owner.empty())
            group(330, owner);
        group(100, "AcDbEntity");
    }
    if (carried_ == nullptr) {
        group(8, "0");
        return;
    }
    group(8, carried_->layer);
    for (const auto& [code, value] : carried_->groups)
        if (code != 39 && style_.version >= versionOfGroup(code))
            group(code, value);
}

void EntityWriter::subclass(const char* name)
{
    if (style_.handles)
        group(100, name);
}

// Thickness belongs to the entity's own subclass, not to AcDbEntity.
void EntityWriter::thickness()
{
    if (carried_ == nullptr)
        return;
    for (const auto& [code, value] : carried_->groups)
        if (code == 39)
            group(code, value);
}

void EntityWriter::arc(const envelope::Circle& c, const envelope::Arc& a)
{
    const bool whole = a.whole();
    head(whole ? "CIRCLE" : "ARC", style_.owner);
    subclass("AcDbCircle");
    thickness();
    real(10, c.x);
    real(20, c.y);
    real(30, 0);
    real(40, c.r);
    if (whole)
        return;
    subclass("AcDbArc");
    // Angles from 0 up to 360, as readers expect them; the arc runs on through 0 if it must.
    real(50, a.start < 0 ? a.start + 360 : a.start);
    real(51, a.end);
}

std::uint64_t polylineHandles(const EntityStyle& style, std::size_t vertices)
{
    if (!style.handles)
        return 0;
    // A light-weight polyline is one entity; before R14, a POLYLINE, its vertices and a SEQEND.
    return style.version >= 1014 ? 1 : vertices + 2;
}

void EntityWriter::beginPolyline(std::size_t vertices)
{
    if (lightPolylines()) {
        head("LWPOLYLINE", style_.owner);
        subclass("AcDbPolyline");
        group(90, std::to_string(vertices));
        group(70, "1");
        thickness();
        return;
    }
    // Before R14 there is no light-weight polyline: a POLYLINE with its VERTEX entities and a
    // SEQEND, which the polyline owns.
    polyline_ = handleText(next_);
    head("POLYLINE", style_.owner);
    subclass("AcDb2dPolyline");
    group(66, "1");
    real(10, 0);
    real(20, 0);
    real(30, 0);
    group(70, "1");
    thickness();
}

void EntityWriter::vertex(double x, double y, double bulge)
{
    if (!lightPolylines()) {
        head("VERTEX", polyline_);
        subclass("AcDbVertex");
        subclass("AcDb2dVertex");
    }
    real(10, x);
    real(20, y);
    if (!lightPolylines())
        real(30, 0);
    real(42, bulge);
}

void EntityWriter::endPolyline()
{
    if (!lightPolylines())
        head("SEQEND", polyline_);
}

// The boundary paths of a solid fill: the outline external and outermost, its holes
// external, so that a reader that parses the regions by their nesting (style 0) leaves every
// hole open. No source objects are named: the fill is not tied to the arcs beside it.
void EntityWriter::hatch(std::span<const envelope::Loop* const> paths)
{
    head("HATCH", style_.owner);
    subclass("AcDbHatch");
    real(10, 0);
    real(20, 0);
    real(30, 0);
    real(210, 0);
    real(220, 0);
    real(230, 1);
    group(2, "SOLID");
    group(70, "1");  // solid fill
    group(71, "0");  // not associative
    group(91, std::to_string(paths.size()));
    for (std::size_t k = 0; k < paths.size(); ++k) {
        group(92, k == 0 ? "17" : "1");
        group(93, std::to_string(paths[k]->arcs.size()));
        for (const envelope::OutlineArc& a : paths[k]->arcs)
            arcEdge(a);
        group(97, "0");
    }
    group(75, "0");  // odd parity: a point within a hole lies outside the fill
    group(76, "1");  // a predefined pattern
    group(98, "0");  // no seed points
}

// An edge runs from its start angle to its end angle, counter-clockwise; a clockwise edge
// (group 73 = 0) keeps its angles in the mirror image, as 360 less the angle, so that it
// too runs from group 50 to group 51 in its own sense. An arc of the engine is held
// counter-clockwise from arc.start to arc.end; a clockwise one travels from arc.end to
// arc.start.
void EntityWriter::arcEdge(const envelope::OutlineArc& a)
{
    group(72, "2");
    real(10, a.circle.x);
    real(20, a.circle.y);
    real(40, a.circle.r);
    double from = 0, to = 360;
    if (a.arc.whole()) {
        // A whole circle from 0 round to 0.
    } else if (a.ccw) {
        from = a.arc.start < 0 ? a.arc.start + 360 : a.arc.start;
        to = a.arc.end;
    } else {
        from = 360 - a.arc.end;
        to = a.arc.start < 0 ? -a.arc.start : 360 - a.arc.start;
    }
    real(50, from);
    real(51, to);
    group(73, a.ccw ? "1" : "0");
}

void EntityWriter::layer(const std::string& name, const std::string& table)
{
    // A layer as a new drawing has its layer 0: on, thawed, white, continuous.
    group(0, "LAYER");
    if (style_.handles) {
        group(5, handleText(next_++));
        group(330, table);
        group(100, "AcDbSymbolTableRecord");
        group(100, "AcDbLayerTableRecord");
    }
    group(2, name);
    group(70, "0");
    group(62, "7");
    group(6, "CONTINUOUS");
}

}  // namespace dxf
