// tool.cpp - the run of sotowa-dxf: the arguments, two readings of the input (one that finds
// the circles and every fault, one that copies with the changes), and the durable output.
//
// The result is written into a temporary file beside the output, forced to the disk and
// renamed over the output, so that nothing is at the output until the result is whole, and
// a run that fails leaves the output as it was and no temporary file behind.

#include "dxf/tool.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/entities.h"
#include "dxf/pairs.h"
#include "dxf/scan.h"
#include "envelope/offset.h"
#include "envelope/trigonometry.h"
#include "io/charconv.h"
#include "io/console.h"
#include "io/files.h"
#include "io/format.h"

#ifndef SOTOWA_VERSION
#error "SOTOWA_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace dxf {

namespace {

// A distance an option takes: a number from 0 to the largest a circle may hold.
std::optional<double> distanceIn(std::string_view text)
{
    double d = 0;
    const auto [end, error] = io::doubleFromChars(text.data(), text.data() + text.size(), d);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(d) || d < 0
        || !withinCircleBounds({0, 0, d > 0 ? d : 1}))
        return std::nullopt;
    return d;
}

std::string usage()
{
    return "Usage: sotowa-dxf [OPTION]... INPUT OUTPUT\n"
           "Replaces the full circles (CIRCLE entities) of the model space of an ASCII DXF by the exact\n"
           "outer envelope of their discs, as ARC and CIRCLE entities; every other byte of INPUT is kept\n"
           "as it was. The new entities go at the end of the ENTITIES section, each loop with the layer,\n"
           "colour, linetype, lineweight and thickness of its first circle. OUTPUT may be INPUT, or - for\n"
           "standard output; it is replaced only once the result is whole.\n"
           "\n"
           "  --polylines      one closed polyline per loop of the envelope instead, arcs as bulges:\n"
           "                   outlines counter-clockwise, holes clockwise\n"
           "  --fill           also one solid HATCH per outline, its holes left open (R13 and later)\n"
           "  --layer NAME     take only the circles on layer NAME (may be given more than once)\n"
           "  --to-layer NAME  put the new entities on layer NAME (entered in the LAYER table if new)\n"
           "  --grow D         grow every circle taken by D drawing units first, 0 <= D <= "
        + boundText(kLargestCircleNumber)
        + ":\n"
          "                   the clearance outline at distance D\n"
          "  --round R        round every inner corner of the envelope to radius R (0 <= R, as D):\n"
          "                   the outline a cutter of radius R leaves around the outside\n"
          "  --shrink S       move the outline inward by S (0 <= S, as D): a pocket's tool path for\n"
          "                   a cutter of radius S; after --grow and --round\n"
          "  --keep           keep the circles taken, and add the envelope beside them\n"
          "  --help, -?, /?   this text      --version   the version\n"
          "\n"
          "Exit status: 0 done; 1 INPUT is no readable DXF, or a file cannot be read or written (OUTPUT\n"
          "is then left as it was); 2 wrong arguments.\n";
}

constexpr char kName[] = "sotowa-dxf";
constexpr char kProgram[] = "sotowa-dxf: ";  // the notes' lines begin so too
// The temporary file beside OUTPUT is OUTPUT's name, this mark and six letters or digits.
constexpr char kTemporaryMark[] = ".sotowa-dxf-";
// How long a run waits, on Windows, for another program that holds OUTPUT open (another run
// reading it, say) to let go of it.
constexpr std::chrono::milliseconds kPatience{1000};

struct Options {
    bool polylines = false;
    bool keep = false;
    bool fill = false;
    Selection selection;
    envelope::Offsets offsets;
    std::optional<std::string> toLayer;
    const char* input = nullptr;
    const char* output = nullptr;
};

// Writes the message of a failure and closes what is open: every failure of a run ends here.
int fail(Run& run, int status, const std::string& message)
{
    run.progress.stop();
    run.input.close();
    run.output.close();
    io::writeMessage(run.errors, kName, message);
    return status;
}

std::string why(int error)
{
    return error != 0 ? std::string(": ") + std::strerror(error) : std::string();
}

int usageError(Run& run, const std::string& message)
{
    io::writeMessage(run.errors, kName, message);
    const std::string text = usage();
    run.errors.putBytes(text.data(), text.size());
    return 2;
}

// The answer to --help (or -?, /?) or --version, wherever it stands, as the filter answers
// them: the first one asked is answered.
std::optional<int> answerQuestion(Run& run, int argc, char* argv[])
{
    const io::Question question = io::questionIn(argc, argv, true);
    if (question == io::Question::None)
        return std::nullopt;
    const std::string text = question == io::Question::Usage ? usage() : "sotowa-dxf " SOTOWA_VERSION "\n";
    run.console.putBytes(text.data(), text.size());
    if (run.console.close())
        return 0;
    return fail(run, 1, "cannot write to standard output");
}

// A layer name as a DXF holds it: one line, not empty.
bool isLayerName(std::string_view name)
{
    return !trimmed(name).empty() && name.find_first_of("\r\n") == std::string_view::npos;
}

// The options and the two file names; a message when they are wrong.
std::optional<std::string> readArguments(int argc, char* argv[], Options& o)
{
    std::vector<const char*> files;
    bool optionsEnded = false;
    for (int k = 1; k < argc; ++k) {
        std::string_view arg = argv[k];
        // "-" alone is a file name (standard output); "-p" an option this tool does not have.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            files.push_back(argv[k]);
            continue;
        }
        if (arg.substr(0, 2) != "--")
            return "unknown option " + std::string(arg) + " (a file of that name is ./" + std::string(arg) + ")";
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // "--name value" or "--name=value".
        std::string_view name = arg, value;
        bool hasValue = false;
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        const bool takesValue
            = name == "--layer" || name == "--to-layer" || name == "--grow" || name == "--round" || name == "--shrink";
        if (takesValue && !hasValue) {
            if (k + 1 >= argc)
                return std::string(name) + " needs a value";
            value = argv[++k];
        } else if (!takesValue && hasValue) {
            return std::string(name) + " takes no value";
        }
        if (name == "--polylines") {
            o.polylines = true;
        } else if (name == "--fill") {
            o.fill = true;
        } else if (name == "--keep") {
            o.keep = true;
        } else if (name == "--layer" || name == "--to-layer") {
            if (!isLayerName(value))
                return std::string(name) + " needs a layer name of one line, not \"" + std::string(value) + "\"";
            if (name == "--layer")
                o.selection.layers.emplace_back(value);
            else
                o.toLayer = std::string(value);
        } else if (name == "--grow" || name == "--round" || name == "--shrink") {
            // A negative grow would shrink each circle, which leaves gaps between discs that
            // overlapped; the outline moved inward is --shrink.
            const std::optional<double> d = distanceIn(value);
            if (!d)
                return std::string(name) + " needs a distance from 0 to " + boundText(kLargestCircleNumber)
                    + " drawing units, not \"" + std::string(value) + "\"";
            (name == "--grow" ? o.selection.grow : name == "--round" ? o.offsets.round : o.offsets.shrink) = *d;
        } else {
            return "unknown option " + std::string(arg);
        }
    }
    if (files.size() > 2)
        return std::string("needs INPUT and OUTPUT only, not a third operand ") + files[2];
    if (files.size() != 2)
        return "needs INPUT and OUTPUT";
    o.input = files[0];
    o.output = files[1];
    return std::nullopt;
}

// A bulge is the tangent of a quarter of the arc's angle, so an arc of more than 180
// degrees (a bulge above 1) is written as two halves.
double sweepDegrees(const envelope::Arc& a)
{
    return a.whole() ? 360 : a.end - a.start;
}

std::size_t verticesOf(const envelope::Loop& loop)
{
    std::size_t n = 0;
    for (const envelope::OutlineArc& a : loop.arcs)
        n += sweepDegrees(a.arc) > 180 ? 2 : 1;
    return n;
}

// One closed polyline per loop, each arc from its start in its direction (a clockwise arc, an
// offset's about a corner, with a negative bulge): an outline runs counter-clockwise, a hole
// clockwise. The vertices are the engine's end points; only the middle of an arc written in
// two halves is worked out here, which is the same point whichever way the arc runs.
void writePolyline(EntityWriter& writer, const envelope::Loop& loop)
{
    writer.beginPolyline(verticesOf(loop));
    for (const envelope::OutlineArc& a : loop.arcs) {
        const double sweep = sweepDegrees(a.arc);
        const int parts = sweep > 180 ? 2 : 1;
        const double step = sweep / parts;
        const double bulge = envelope::tanDegrees(a.ccw ? step / 4 : -step / 4);
        writer.vertex(a.start.x, a.start.y, bulge);
        if (parts == 2) {
            const envelope::Point middle = envelope::pointAt(a.circle, (a.arc.whole() ? 0 : a.arc.start) + step);
            writer.vertex(middle.x, middle.y, bulge);
        }
    }
    writer.endPolyline();
}

// The circle a loop takes its layer and groups from: its first in reading order. Every loop
// holds an arc of a circle; an arc without a source (a corner's) has no say.
std::size_t firstCircleOf(const envelope::Loop& loop)
{
    std::size_t first = std::numeric_limits<std::size_t>::max();
    for (const envelope::OutlineArc& a : loop.arcs)
        if (a.source)
            first = std::min(first, *a.source);
    return first == std::numeric_limits<std::size_t>::max() ? 0 : first;
}

// The handles the envelope's entities take, one each, and one the fill of each outline.
std::uint64_t handlesOf(const EntityStyle& style, const envelope::Outline& outline, bool polylines, bool fill)
{
    if (!style.handles)
        return 0;
    std::uint64_t handles = 0;
    for (const envelope::Loop& loop : outline.loops) {
        handles += polylines ? polylineHandles(style, verticesOf(loop)) : loop.arcs.size();
        handles += fill && !loop.hole() ? 1 : 0;
    }
    return handles;
}

// One solid fill per outline, bounded by it and by the holes that lie directly in it; an
// outline within a hole has a fill of its own. Each carries what its outline's entities do.
void writeFills(EntityWriter& writer, const Scan& scan, const envelope::Outline& outline)
{
    std::vector<std::vector<const envelope::Loop*>> paths(outline.loops.size());
    for (std::size_t k = 0; k < outline.loops.size(); ++k)
        if (!outline.loops[k].hole())
            paths[k].push_back(&outline.loops[k]);
    for (const envelope::Loop& loop : outline.loops)
        if (loop.hole() && loop.parent)
            paths[*loop.parent].push_back(&loop);
    for (std::size_t k = 0; k < outline.loops.size(); ++k) {
        if (outline.loops[k].hole())
            continue;
        writer.carry(scan.attributes[scan.circleAttributes[firstCircleOf(outline.loops[k])]]);
        writer.hatch(paths[k]);
    }
}

// The fills first, so that a reader that draws in the order of the file draws the outlines
// over them.
void writeEnvelope(EntityWriter& writer, const Scan& scan, const envelope::Outline& outline, bool polylines, bool fill)
{
    if (fill)
        writeFills(writer, scan, outline);
    for (const envelope::Loop& loop : outline.loops) {
        writer.carry(scan.attributes[scan.circleAttributes[firstCircleOf(loop)]]);
        if (polylines) {
            writePolyline(writer, loop);
            continue;
        }
        for (const envelope::OutlineArc& a : loop.arcs)
            writer.arc(a.circle, a.arc);
    }
    writer.flush();
}

// The second reading: the input copied to the output, the edits made on the way.
// What the second reading writes in place of the input's bytes, or between them.
struct Additions {
    std::string handSeed;                 // the raised $HANDSEED
    std::string layerCount;               // the LAYER table's count, one more
    std::optional<std::string> newLayer;  // entered in the LAYER table
    bool dropCircles = true;              // the circles taken are left out (not --keep)
    bool polylines = false;
    bool fill = false;
};

bool copyWithEdits(Run& run, const Scan& scan, const std::vector<Edit>& edits, const Additions& additions,
                   EntityWriter& writer, const envelope::Outline& outline)
{
    std::vector<char> buf(kStreamBuffer);
    std::uint64_t at = 0;
    // Moves on to offset, copying the bytes passed or not.
    const auto moveTo = [&](std::uint64_t offset, bool copy) {
        while (at < offset) {
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), offset - at));
            const std::size_t got = run.input.readBytes(buf.data(), want);
            if (got == 0)
                return false;
            if (copy)
                run.output.putBytes(buf.data(), got);
            at += got;
            run.progress.advance(at);
        }
        return true;
    };
    CircleSpans::Reader circle(scan.circleSpans);
    // Leaves out the circles taken that begin before offset.
    const auto dropCirclesBefore = [&](std::uint64_t offset) {
        for (; additions.dropCircles && !circle.done() && circle.begin() < offset; circle.next())
            if (!moveTo(circle.begin(), true) || !moveTo(circle.end(), false))
                return false;
        return true;
    };
    for (const Edit& e : edits) {
        if (!dropCirclesBefore(e.begin) || !moveTo(e.begin, true))
            return false;
        switch (e.kind) {
        case Edit::ReplaceHandSeed:
        case Edit::ReplaceLayerCount: {
            const std::string& value = e.kind == Edit::ReplaceHandSeed ? additions.handSeed : additions.layerCount;
            run.output.putBytes(value.data(), value.size());
            if (!moveTo(e.end, false))
                return false;
            break;
        }
        case Edit::InsertLayer:
            writer.layer(*additions.newLayer, scan.layerTableHandle);
            writer.flush();
            break;
        case Edit::InsertEnvelope:
            writeEnvelope(writer, scan, outline, additions.polylines, additions.fill);
            break;
        }
    }
    if (!dropCirclesBefore(scan.size) || !moveTo(scan.size, true))
        return false;
    // The input may not have grown since the first reading either.
    char extra;
    return run.input.readBytes(&extra, 1) == 0;
}

// The console line that counts the circles kept as they were.
void tellKept(Run& run, const char* input, const KeptCircles& kept)
{
    if (kept.total() == 0)
        return;
    std::string line = kProgram + std::string(input) + ": kept " + std::to_string(kept.total()) + " circle"
        + (kept.total() == 1 ? " as it was:" : "s as they were:");
    const char* separator = " ";
    const auto part = [&](std::size_t n, const char* what) {
        if (n == 0)
            return;
        line += separator + std::to_string(n) + " " + what;
        separator = ", ";
    };
    const std::string unusable = "not finite or beyond " + boundText(kLargestCircleNumber) + " or below a radius of "
        + boundText(kSmallestRadius);
    part(kept.unusable, unusable.c_str());
    part(kept.inBlocks, "in blocks");
    part(kept.paperSpace, "in paper space");
    part(kept.otherPlane, "in another plane");
    line += "\n";
    run.errors.putBytes(line.data(), line.size());
}

// The layer the new entities go on: one of the LAYER table in its spelling, or a new one to
// enter there.
std::string layerNamed(const Scan& scan, const std::string& name, bool& isNew)
{
    for (const std::string& known : scan.layerNames)
        if (sameName(known, trimmed(name))) {
            isNew = false;
            return known;
        }
    isNew = scan.layerTable;
    return name;
}

// The edits and additions of the second reading; a fault of the input where the new
// entities cannot be given handles of their own.
std::optional<Fault> planChanges(const Options& o, Scan& scan, const envelope::Outline& outline,
                                 std::vector<Edit>& edits, Additions& additions, EntityStyle& style)
{
    style = EntityStyle{scan.lineEnd, scan.version, scan.handles, scan.owner, 0};
    std::uint64_t needed = handlesOf(style, outline, o.polylines, o.fill);
    bool newLayer = false;
    if (o.toLayer && !outline.loops.empty()) {
        const std::string layer = layerNamed(scan, *o.toLayer, newLayer);
        for (Attributes& a : scan.attributes)
            a.layer = layer;
        if (newLayer) {
            additions.newLayer = layer;
            needed += scan.handles ? 1 : 0;
            additions.layerCount = std::to_string(scan.layerCount + 1);
        }
    }
    // The new handles follow every handle in use and $HANDSEED; the last of them and the
    // raised $HANDSEED must stay within the 16 hexadecimal digits a handle has.
    constexpr std::uint64_t kLargest = ~std::uint64_t{0};
    const bool seedRules = scan.handSeed > scan.largestHandle;
    if (needed > 0 && scan.handles
        && (scan.largestHandle == kLargest || needed > kLargest - std::max(scan.handSeed, scan.largestHandle + 1)))
        return Fault{seedRules ? scan.handSeedLine : scan.largestHandleLine,
                     "the handle " + handleText(seedRules ? scan.handSeed : scan.largestHandle) + " leaves no room for "
                         + std::to_string(needed) + " new handles below " + handleText(kLargest)};
    style.firstHandle = scan.handles ? std::max(scan.handSeed, scan.largestHandle + 1) : 1;
    additions.handSeed = handleText(style.firstHandle + needed);
    additions.dropCircles = !o.keep;
    additions.polylines = o.polylines;
    additions.fill = o.fill;
    for (const Edit& e : scan.edits) {
        const bool wanted = e.kind == Edit::ReplaceHandSeed                    ? needed > 0
            : e.kind == Edit::ReplaceLayerCount || e.kind == Edit::InsertLayer ? additions.newLayer.has_value()
                                                                               : true;
        if (wanted)
            edits.push_back(e);
    }
    return std::nullopt;
}

// Why a drawing of R12 or before, which has no HATCH, takes no --fill.
std::string noFillsIn(const Scan& scan)
{
    const std::string version = scan.version == 0
        ? "names no version, which is R12"
        : "is AC" + std::to_string(scan.version) + (scan.version == 1009 ? " (R12)" : "");
    return "--fill writes HATCH entities, which came with R13 (AC1012); this drawing " + version
        + ": save it as R13 or later, or leave out --fill";
}

// What the run tells once the result is in place: groups it copied without reading them,
// circles it kept, and a selection of layers that took nothing.
void tellNotes(Run& run, const Options& o, const Scan& scan, const envelope::Outline& outline)
{
    const std::string file = kProgram + std::string(o.input);
    if (const std::size_t n = outline.collapsed.size(); n > 0) {
        const std::string line = file + ": " + std::to_string(n) + (n == 1 ? " circle shrinks" : " circles shrink")
            + " to a point: no loop written for " + (n == 1 ? "it" : "them") + "\n";
        run.errors.putBytes(line.data(), line.size());
    }
    if (scan.groupsBetweenSections > 0) {
        const std::string line = file + ":" + std::to_string(scan.firstBetweenLine) + ": "
            + std::to_string(scan.groupsBetweenSections) + " group"
            + (scan.groupsBetweenSections == 1 ? " stands" : "s stand")
            + " between sections, outside any: copied as they are\n";
        run.errors.putBytes(line.data(), line.size());
    }
    tellKept(run, o.input, scan.kept);
    if (o.selection.layers.empty() || !scan.circles.empty() || scan.kept.total() > 0)
        return;
    std::string line = file + ": no circle taken: none of the model space is on layer";
    line += o.selection.layers.size() == 1 ? " " : "s ";
    for (std::size_t k = 0; k < o.selection.layers.size(); ++k)
        line += (k > 0 ? ", " : "") + o.selection.layers[k];
    if (scan.circleLayers.empty()) {
        line += ", and the model space has no circle";
    } else {
        line += std::string("; circles are on layer") + (scan.circleLayers.size() == 1 ? " " : "s ");
        for (std::size_t k = 0; k < scan.circleLayers.size(); ++k)
            line += (k > 0 ? ", " : "") + scan.circleLayers[k];
        if (scan.moreCircleLayers)
            line += " and others";
    }
    line += "\n";
    run.errors.putBytes(line.data(), line.size());
}

}  // namespace

int runTool(Run& run, int argc, char* argv[])
{
    if (const std::optional<int> status = answerQuestion(run, argc, argv))
        return *status;
    Options o;
    if (const std::optional<std::string> wrong = readArguments(argc, argv, o))
        return usageError(run, *wrong);
    const std::string input = o.input, output = o.output;
    // "-" is standard output. A FIFO, a device or a directory is never replaced by a file.
    const bool toStandardOutput = output == "-";
    if (const io::Replaceable r = toStandardOutput ? io::Replaceable::Yes : io::canBeReplaced(o.output);
        r != io::Replaceable::Yes)
        return fail(run, 1,
                    "cannot write " + output
                        + (r == io::Replaceable::StandardStream ? ": it is a standard stream (- is standard output)"
                                                                : ": it is no regular file"));

    // Only a regular file is read: a FIFO would hold the run until a writer came, and a
    // directory or a device is no drawing.
    errno = 0;
    const int drawing = io::openRegularFile(o.input);
    if (drawing < 0)
        return fail(run, 1, "cannot open " + input + (errno != 0 ? why(errno) : ": it is no regular file"));
    run.input.adoptForReading(drawing, *run.files);
    // A drawing changed in place between the two readings is told by its bytes, or by its
    // size and time of writing.
    run.input.keepDigest();
    io::FileState opened;
    (void)io::stateOf(drawing, opened);
    if (run.errorsOnTerminal) {
        run.progress.start(run.errors, input);
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(o.input, error);
        run.progress.phase("reading", error ? 0 : size);
    } else {
        run.progress.phase("reading", 0);
    }
    Scan scan;
    Fault fault;
    const bool readable = scanDrawing(run.input, o.selection, scan, fault, &run.progress);
    if (run.input.failed())
        return fail(run, 1, "cannot read " + input + why(errno));
    if (!readable)
        return fail(run, 1, input + ":" + std::to_string(fault.line) + ": " + fault.what);
    // HATCH came with R13, as did handles.
    if (o.fill && !scan.handles)
        return fail(run, 2, input + ": " + noFillsIn(scan));

    run.progress.phase("finding the envelope", 0);
    // Only the fills ask which outline a hole lies in: without them the loops are not nested,
    // which on a large drawing would take more memory than any other step of the envelope.
    envelope::OutlineSettings settings;
    settings.nest = o.fill;
    const envelope::Outline outline = envelope::offsetOutlineOf(scan.circles, o.offsets, settings);
    if (run.summary)
        *run.summary = Summary{true, scan.circles, scan.kept, outline};
    std::vector<Edit> edits;
    Additions additions;
    EntityStyle style;
    if (const std::optional<Fault> full = planChanges(o, scan, outline, edits, additions, style))
        return fail(run, 1, input + ":" + std::to_string(full->line) + ": " + full->what);
    run.progress.phase("writing", scan.size);

    std::string temporary;
    io::FileState made;
    if (toStandardOutput) {
        run.output.attachOutput(stdout);
    } else {
        const int descriptor = io::createBeside(o.output, kTemporaryMark, opened, temporary, made);
        if (descriptor < 0)
            return fail(run, 1, "cannot create a temporary file beside " + output + why(errno));
        run.output.adoptForWriting(descriptor, *run.files);
        run.output.writeBackEarly();
    }
    // From here on a failure takes the temporary file away again, while it is still locked.
    const auto failAndRemove = [&](const std::string& message, int error) {
        if (!toStandardOutput)
            (void)io::removeIfStill(temporary.c_str(), made);
        return fail(run, 1, message + why(error));
    };
    const std::uint64_t firstReading = run.input.digest();
    if (!run.input.rewind())
        return failAndRemove("cannot read " + input, run.input.error());
    bool copied = false;
    {
        EntityWriter writer(run.output, style);
        copied = copyWithEdits(run, scan, edits, additions, writer, outline);
    }
    if (run.input.failed())
        return failAndRemove("cannot read " + input, run.input.error());
    io::FileState now;
    if (!copied || run.input.digest() != firstReading || !io::stateOf(drawing, now) || !(now == opened))
        return failAndRemove(input + " changed while it was read", 0);
    if (!run.input.close())
        return failAndRemove("cannot read " + input, run.input.error());
    if (toStandardOutput) {
        if (!run.output.close())
            return fail(run, 1, "cannot write to standard output" + why(run.output.error()));
    } else {
        if (!run.output.forceToDisk())
            return failAndRemove("cannot write " + output, run.output.error());
        errno = 0;
        if (!io::renameIfStill(temporary.c_str(), made, o.output, io::Clock::now() + kPatience))
            return failAndRemove("cannot replace " + output, errno);
        // Closed only now, so that its lock is held until the result is in place; its bytes
        // are on the disk already. Should the rename not reach the disk, a power cut leaves
        // what was at the output before, which is whole too.
        (void)run.output.close();
        (void)io::syncDirectoryOf(o.output);
    }
    run.progress.stop();
    tellNotes(run, o, scan, outline);
    return 0;
}

}  // namespace dxf
