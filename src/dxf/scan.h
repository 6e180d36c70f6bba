// scan.h - the first reading of a DXF: its sections read entity by entity, the circles to
// take found with the bytes they occupy and the groups their envelope carries, and every
// fault of the file found before anything is written. What the second reading changes is
// the outcome: a list of edits at byte offsets.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dxf/tagger.h"
#include "envelope/geometry.h"
#include "io/stream.h"

namespace dxf {

class Progress;

// Which circles are taken, and how.
struct Selection {
    std::vector<std::string> layers;  // empty: every layer
    double grow = 0;                  // added to every radius taken
};

// One change of the second reading, at a byte offset of the input; in the order of the file.
struct Edit {
    enum Kind {
        ReplaceHandSeed,    // the value of $HANDSEED: the raised one in its place
        ReplaceLayerCount,  // the value of the LAYER table's group 70: one more, for a new layer
        InsertLayer,        // where the LAYER table ends: a new layer goes in here
        InsertEnvelope,     // where the ENTITIES section ends: the new entities go in here
    } kind;
    std::uint64_t begin = 0, end = 0;
};

// The bytes of the circles taken, which the second reading leaves out, in the order of the
// file: each the distance from the end of the one before and its length, seven bits to a
// byte. A few bytes a circle, where an Edit would take 24 beside every circle of a large
// drawing while its envelope is found.
class CircleSpans {
public:
    void add(std::uint64_t begin, std::uint64_t end);
    std::size_t size() const { return count_; }

    // Hands over the spans one by one, in order.
    class Reader {
    public:
        explicit Reader(const CircleSpans& spans) : spans_(spans) { next(); }
        bool done() const { return done_; }
        std::uint64_t begin() const { return begin_; }
        std::uint64_t end() const { return end_; }
        void next();

    private:
        const CircleSpans& spans_;
        std::size_t at_ = 0;
        std::uint64_t begin_ = 0, end_ = 0;
        bool done_ = false;
    };

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t lastEnd_ = 0;
    std::size_t count_ = 0;
};

// Circles that are not taken though their layer is selected: counted for the user.
struct KeptCircles {
    std::size_t unusable = 0;  // not finite, or beyond what the engine takes
    std::size_t inBlocks = 0;
    std::size_t paperSpace = 0;
    std::size_t otherPlane = 0;  // neither the drawing's plane nor its mirror image
    std::size_t total() const { return unusable + inBlocks + paperSpace + otherPlane; }
};

// The groups of a circle that the entities of its envelope carry, each value as written.
struct Attributes {
    std::string layer = "0";
    std::vector<std::pair<int, std::string>> groups;  // of kCarriedGroups, in that order
};
// Colour, true colour, linetype, lineweight, linetype scale, transparency and thickness.
inline constexpr int kCarriedGroups[] = {6, 62, 370, 48, 420, 440, 39};

struct Scan {
    std::vector<envelope::Circle> circles;        // taken, grown, in reading order
    std::vector<std::uint32_t> circleAttributes;  // of each circle taken: its index in attributes
    std::vector<Attributes> attributes;           // each set once
    std::vector<Edit> edits;
    CircleSpans circleSpans;  // of the circles taken, one each
    KeptCircles kept;
    const char* lineEnd = "\n";  // of the file's first line: the new lines end so too
    int version = 0;             // of $ACADVER, "AC1015" as 1015; 0 without one
    // R13 and later: every entity has a handle and an owner, and the file a $HANDSEED.
    bool handles = false;
    std::string owner;  // the handle of the model space's block record
    std::uint64_t largestHandle = 0, handSeed = 0;
    long long largestHandleLine = 0, handSeedLine = 0;
    std::uint64_t size = 0;  // the bytes of the input
    // The LAYER table, if there is one: its handle, its 70 count, its layers' names.
    bool layerTable = false;
    std::string layerTableHandle;
    long long layerCount = -1;  // -1 without the group
    std::vector<std::string> layerNames;
    // With a selection of layers: the layers of the ENTITIES section's circles, the first
    // few, and whether there are more.
    std::vector<std::string> circleLayers;
    bool moreCircleLayers = false;
    // Groups between the sections (as some writers put header variables behind ENDSEC).
    std::size_t groupsBetweenSections = 0;
    long long firstBetweenLine = 0;
};

// False with the fault when the input is no DXF that can be read to its end. A read error
// is not a fault of the input: the stream tells it. progress, if any, hears how far it is.
bool scanDrawing(io::Stream& in, const Selection& selection, Scan& scan, Fault& fault, Progress* progress = nullptr);

// The circles the envelope takes: finite, and within the sizes its arithmetic holds.
bool withinCircleBounds(const envelope::Circle& c);

}  // namespace dxf
