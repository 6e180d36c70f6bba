// entities.h - the new entities of the envelope, written as DXF pairs: ARC and CIRCLE, or a
// closed polyline per loop. R13 and later files give each a fresh handle and the model
// space as owner; R12 files get the older forms, without handles.
#pragma once

#include <cstdint>
#include <string>

#include "envelope/geometry.h"
#include "io/stream.h"

namespace dxf {

struct EntityStyle {
    std::string layer = "0";
    const char* lineEnd = "\n";
    bool handles = false;           // R13 and later
    std::string owner;              // the model space's block record; empty: none written
    std::uint64_t firstHandle = 1;  // of the first new entity
};

class EntityWriter {
public:
    EntityWriter(io::Stream& out, EntityStyle style);
    EntityWriter(const EntityWriter&) = delete;
    EntityWriter& operator=(const EntityWriter&) = delete;
    ~EntityWriter() { flush(); }

    // A CIRCLE where the arc is whole, else an ARC from its start to its end.
    void arc(const envelope::Circle& c, const envelope::Arc& a);
    // A closed polyline of the given number of vertices, each the start of a circular
    // piece that runs to the next vertex (the last to the first), bent by its bulge.
    void beginPolyline(std::size_t vertices);
    void vertex(double x, double y, double bulge);
    void endPolyline();

    // The handle the next entity would get: $HANDSEED is raised to it.
    std::uint64_t nextHandle() const { return next_; }
    void flush();

private:
    void group(int code, const char* value, std::size_t n);
    void group(int code, const std::string& value) { group(code, value.data(), value.size()); }
    void group(int code, const char* value) { group(code, value, std::char_traits<char>::length(value)); }
    void real(int code, double v);
    void head(const char* type, const char* subclass);

    io::Stream& out_;
    EntityStyle style_;
    std::uint64_t next_;
    std::string buf_;
};

// A handle as DXF writes it: upper-case hexadecimal digits.
std::string handleText(std::uint64_t handle);
// A real exactly: the shortest decimal that reads back as the same double, with no exponent.
std::string realText(double v);

}  // namespace dxf
