// entities.h - the new entities of the envelope, written as DXF pairs: ARC and CIRCLE, or a
// closed polyline per loop, each with the layer and the groups of the circle it stands for.
// R13 and later files give each a fresh handle and the model space as owner; R12 files get
// the older forms, without handles; R12 and R13 get POLYLINE, which came before LWPOLYLINE.
// A filled region is a solid HATCH (R13 and later) bounded by the loops' arcs as arc edges.
// A new layer is entered in the LAYER table the same way.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "dxf/scan.h"
#include "envelope/geometry.h"
#include "envelope/outline.h"
#include "io/stream.h"

namespace dxf {

struct EntityStyle {
    const char* lineEnd = "\n";
    int version = 0;                // of $ACADVER, as in Scan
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

    // The layer and groups of the entities that follow (layer 0 alone before the first);
    // held by reference until the next.
    void carry(const Attributes& attributes) { carried_ = &attributes; }
    // A CIRCLE where the arc is whole, else an ARC from its start to its end.
    void arc(const envelope::Circle& c, const envelope::Arc& a);
    // A closed polyline of the given number of vertices, each the start of a circular
    // piece that runs to the next vertex (the last to the first), bent by its bulge.
    void beginPolyline(std::size_t vertices);
    void vertex(double x, double y, double bulge);
    void endPolyline();
    // A solid HATCH whose boundary paths are the loops, the first an outline and the others
    // its holes, each arc an edge in the loop's direction of travel.
    void hatch(std::span<const envelope::Loop* const> paths);
    // An entry of the LAYER table, owned by the table of that handle (none in R12).
    void layer(const std::string& name, const std::string& table);

    // The handle the next entity would get: $HANDSEED is raised to it.
    std::uint64_t nextHandle() const { return next_; }
    void flush();

private:
    void group(int code, const char* value, std::size_t n);
    void group(int code, std::string_view value) { group(code, value.data(), value.size()); }
    void real(int code, double v);
    void head(const char* type, const std::string& owner);
    void subclass(const char* name);
    void thickness();
    void arcEdge(const envelope::OutlineArc& a);
    bool lightPolylines() const { return style_.version >= 1014; }

    io::Stream& out_;
    EntityStyle style_;
    std::uint64_t next_;
    const Attributes* carried_ = nullptr;
    std::string polyline_;  // the handle of the polyline being written, its vertices' owner
    std::string buf_;
};

// The handles a polyline of that many vertices takes in a file of that style.
std::uint64_t polylineHandles(const EntityStyle& style, std::size_t vertices);

// A handle as DXF writes it: upper-case hexadecimal digits.
std::string handleText(std::uint64_t handle);

}  // namespace dxf
