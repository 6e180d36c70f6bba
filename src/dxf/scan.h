// scan.h - the first reading of a DXF: its sections walked pair by pair, the circles to take
// found with the bytes they occupy, and every fault of the file found before anything is
// written. What the second reading changes is the outcome: a list of edits at byte offsets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "envelope/geometry.h"
#include "io/stream.h"

namespace dxf {

// Which circles are taken, and how.
struct Selection {
    std::vector<std::string> layers;  // empty: every layer
    double grow = 0;                  // added to every radius taken
};

// One change of the second reading, at a byte offset of the input; in the order of the file.
struct Edit {
    enum Kind {
        DropCircle,       // the bytes of a circle taken: left out
        ReplaceHandSeed,  // the value of $HANDSEED: the raised one in its place
        InsertEnvelope,   // where the ENTITIES section ends: the new entities go in here
    } kind;
    std::uint64_t begin = 0, end = 0;
};

// Circles that are not taken though their layer is selected: counted for the user.
struct KeptCircles {
    std::size_t unusable = 0;  // not finite, or beyond what the engine takes
    std::size_t inBlocks = 0;
    std::size_t elsewhere = 0;  // in paper space, or in a plane other than the drawing's
    std::size_t total() const { return unusable + inBlocks + elsewhere; }
};

struct Scan {
    std::vector<envelope::Circle> circles;  // taken, grown, in reading order
    std::vector<Edit> edits;
    KeptCircles kept;
    std::string layer = "0";     // of the first circle taken
    const char* lineEnd = "\n";  // of the file's first line: the new lines end so too
    // R13 and later: every entity has a handle and an owner, and the file a $HANDSEED.
    bool handles = false;
    std::string owner;                  // the handle of the model space's block record
    std::uint64_t firstFreeHandle = 1;  // above every handle in use and not below $HANDSEED
    std::uint64_t size = 0;             // the bytes of the input
};

// Where the input is at fault: the line and what is wrong there.
struct Fault {
    long long line = 0;
    std::string what;
};

// False with the fault when the input is no DXF that can be read to its end. A read error
// is not a fault of the input: the stream tells it.
bool scanDrawing(io::Stream& in, const Selection& selection, Scan& scan, Fault& fault);

// The circles the envelope takes: finite, and within the sizes its arithmetic holds.
bool withinCircleBounds(const envelope::Circle& c);

}  // namespace dxf
