// entities.cpp - writing the envelope's entities.

#include "dxf/entities.h"

#include <charconv>
#include <cstring>

namespace dxf {

namespace {

// The entities are gathered and handed to the stream in pieces of about this size.
constexpr std::size_t kGathered = 1 << 16;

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

std::string realText(double v)
{
    // The envelope's numbers lie within 1e15 and above 1e-13 in size: a few dozen digits.
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, v + 0.0, std::chars_format::fixed).ptr;
    std::string s(text, end);
    // With a decimal point, as a real is written in a DXF.
    if (s.find('.') == std::string::npos)
        s += ".0";
    return s;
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

void EntityWriter::real(int code, double v)
{
    group(code, realText(v));
}

void EntityWriter::head(const char* type, const char* subclass)
{
    group(0, type);
    if (style_.handles) {
        group(5, handleText(next_++));
        if (!style_.owner.empty())
            group(330, style_.owner);
        group(100, "AcDbEntity");
    }
    group(8, style_.layer);
    if (style_.handles && subclass != nullptr)
        group(100, subclass);
}

void EntityWriter::arc(const envelope::Circle& c, const envelope::Arc& a)
{
    const bool whole = a.whole();
    head(whole ? "CIRCLE" : "ARC", "AcDbCircle");
    real(10, c.x);
    real(20, c.y);
    real(30, 0);
    real(40, c.r);
    if (whole)
        return;
    if (style_.handles)
        group(100, "AcDbArc");
    // Angles from 0 up to 360, as readers expect them; the arc runs on through 0 if it must.
    real(50, a.start < 0 ? a.start + 360 : a.start);
    real(51, a.end);
}

void EntityWriter::beginPolyline(std::size_t vertices)
{
    if (style_.handles) {
        head("LWPOLYLINE", "AcDbPolyline");
        group(90, std::to_string(vertices));
        group(70, "1");
        return;
    }
    // R12 has no light-weight polyline: a POLYLINE with its VERTEX entities and a SEQEND.
    head("POLYLINE", nullptr);
    group(66, "1");
    real(10, 0);
    real(20, 0);
    real(30, 0);
    group(70, "1");
}

void EntityWriter::vertex(double x, double y, double bulge)
{
    if (!style_.handles)
        head("VERTEX", nullptr);
    real(10, x);
    real(20, y);
    if (!style_.handles)
        real(30, 0);
    real(42, bulge);
}

void EntityWriter::endPolyline()
{
    if (!style_.handles)
        head("SEQEND", nullptr);
}

}  // namespace dxf
