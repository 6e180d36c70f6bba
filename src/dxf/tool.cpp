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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/entities.h"
#include "dxf/pairs.h"
#include "dxf/scan.h"
#include "envelope/outline.h"
#include "envelope/trigonometry.h"
#include "io/files.h"
#include "io/format.h"

#ifndef SOTOWA_VERSION
#error "SOTOWA_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace dxf {

namespace {

constexpr char kUsage[]
    = "Usage: sotowa-dxf [OPTION]... INPUT OUTPUT\n"
      "Replaces the full circles (CIRCLE entities) of the model space of an ASCII DXF by the exact\n"
      "outer envelope of their discs, as ARC and CIRCLE entities; every other byte of INPUT is kept\n"
      "as it was. The new entities go at the end of the ENTITIES section, on the layer of the first\n"
      "circle taken. OUTPUT may be INPUT; it is replaced only once the result is whole.\n"
      "\n"
      "  --polylines      one closed polyline per loop of the envelope instead, arcs as bulges:\n"
      "                   outlines counter-clockwise, holes clockwise\n"
      "  --layer NAME     take only the circles on layer NAME (may be given more than once)\n"
      "  --to-layer NAME  put the new entities on layer NAME\n"
      "  --grow D         grow every circle taken by D >= 0 drawing units first: the clearance\n"
      "                   outline at distance D\n"
      "  --keep           keep the circles taken, and add the envelope beside them\n"
      "  --help, -?, /?   this text      --version   the version\n"
      "\n"
      "Exit status: 0 done; 1 INPUT is no readable DXF, or a file cannot be read or written (OUTPUT\n"
      "is then left as it was); 2 wrong arguments.\n";

constexpr char kProgram[] = "sotowa-dxf: ";
constexpr char kTemporarySuffix[] = ".sotowa-dxf-partial";

struct Options {
    bool polylines = false;
    bool keep = false;
    Selection selection;
    std::optional<std::string> toLayer;
    const char* input = nullptr;
    const char* output = nullptr;
};

// Writes the message of a failure and closes what is open: every failure of a run ends here.
int fail(Run& run, int status, const std::string& message)
{
    run.input.close();
    run.output.close();
    const std::string line = kProgram + message + "\n";
    run.errors.putBytes(line.data(), line.size());
    return status;
}

std::string why(int error)
{
    return error != 0 ? std::string(": ") + std::strerror(error) : std::string();
}

int usageError(Run& run, const std::string& message)
{
    run.errors.putBytes(kProgram, std::strlen(kProgram));
    run.errors.putBytes(message.data(), message.size());
    run.errors.putBytes("\n", 1);
    run.errors.putBytes(kUsage, std::strlen(kUsage));
    return 2;
}

// The answer to --help (or -?, /?) or --version, wherever it stands, as the filter answers
// them: the first one asked is answered.
std::optional<int> answerQuestion(Run& run, int argc, char* argv[])
{
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        if (arg == "--")
            break;
        const bool usage = arg == "--help" || arg == "-?" || arg == "/?";
        if (!usage && arg != "--version")
            continue;
        const std::string text = usage ? std::string(kUsage) : "sotowa-dxf " SOTOWA_VERSION "\n";
        run.console.putBytes(text.data(), text.size());
        if (run.console.close())
            return 0;
        return fail(run, 1, "cannot write to standard output");
    }
    return std::nullopt;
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
        if (optionsEnded || arg.size() < 2 || arg.substr(0, 2) != "--") {
            files.push_back(argv[k]);
            continue;
        }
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
        const bool takesValue = name == "--layer" || name == "--to-layer" || name == "--grow";
        if (takesValue && !hasValue) {
            if (k + 1 >= argc)
                return std::string(name) + " needs a value";
            value = argv[++k];
        } else if (!takesValue && hasValue) {
            return std::string(name) + " takes no value";
        }
        if (name == "--polylines") {
            o.polylines = true;
        } else if (name == "--keep") {
            o.keep = true;
        } else if (name == "--layer" || name == "--to-layer") {
            if (!isLayerName(value))
                return std::string(name) + " needs a layer name of one line, not \"" + std::string(value) + "\"";
            if (name == "--layer")
                o.selection.layers.emplace_back(value);
            else
                o.toLayer = std::string(value);
        } else if (name == "--grow") {
            double d = 0;
            const std::string_view text = value;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), d);
            // An inward offset is no envelope of circles: shrunk circles leave gaps between
            // discs that overlapped, where the outline moved inward has none.
            if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(d) || d < 0
                || !withinCircleBounds({0, 0, d > 0 ? d : 1}))
                return "--grow needs a distance of 0 or more drawing units, not \"" + std::string(value) + "\"";
            o.selection.grow = d;
        } else {
            return "unknown option " + std::string(arg);
        }
    }
    if (files.size() != 2)
        return "needs INPUT and OUTPUT";
    o.input = files[0];
    o.output = files[1];
    return std::nullopt;
}

// The number of entities the envelope adds, each with a handle of its own.
std::size_t entityCount(const envelope::Outline& outline, bool polylines)
{
    if (polylines)
        return outline.loops.size();
    std::size_t arcs = 0;
    for (const envelope::Loop& loop : outline.loops)
        arcs += loop.arcs.size();
    return arcs;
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

// One closed polyline per loop, each arc from its start counter-clockwise: an outline runs
// counter-clockwise, a hole, whose arcs face into it, clockwise. The vertices are the engine's
// end points; only the middle of an arc written in two halves is worked out here.
void writePolyline(EntityWriter& writer, const envelope::Loop& loop)
{
    writer.beginPolyline(verticesOf(loop));
    for (const envelope::OutlineArc& a : loop.arcs) {
        const double sweep = sweepDegrees(a.arc);
        const int parts = sweep > 180 ? 2 : 1;
        const double step = sweep / parts;
        const double bulge = envelope::tanDegrees(step / 4);
        writer.vertex(a.start.x, a.start.y, bulge);
        if (parts == 2) {
            const envelope::SinCos middle = envelope::sinCosDegrees((a.arc.whole() ? 0 : a.arc.start) + step);
            writer.vertex(a.circle.x + a.circle.r * middle.cos, a.circle.y + a.circle.r * middle.sin, bulge);
        }
    }
    writer.endPolyline();
}

void writeEnvelope(EntityWriter& writer, const envelope::Outline& outline, bool polylines)
{
    for (const envelope::Loop& loop : outline.loops) {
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
bool copyWithEdits(Run& run, const Scan& scan, const std::vector<Edit>& edits, const std::string& handSeed,
                   EntityWriter& writer, const envelope::Outline& outline, bool polylines)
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
        }
        return true;
    };
    for (const Edit& e : edits) {
        if (!moveTo(e.begin, true))
            return false;
        switch (e.kind) {
        case Edit::DropCircle:
            if (!moveTo(e.end, false))
                return false;
            break;
        case Edit::ReplaceHandSeed:
            run.output.putBytes(handSeed.data(), handSeed.size());
            if (!moveTo(e.end, false))
                return false;
            break;
        case Edit::InsertEnvelope:
            writeEnvelope(writer, outline, polylines);
            break;
        }
    }
    if (!moveTo(scan.size, true))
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
    part(kept.unusable, "not finite or beyond 1e15 or below a radius of 5e-13");
    part(kept.inBlocks, "in blocks");
    part(kept.elsewhere, "in paper space or in another plane");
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

    // Only a regular file is read: a FIFO would hold the run until a writer came, and a
    // directory or a device is no drawing.
    errno = 0;
    const int drawing = io::openRegularFile(o.input);
    if (drawing < 0)
        return fail(run, 1, "cannot open " + input + (errno != 0 ? why(errno) : ": it is no regular file"));
    run.input.adoptForReading(drawing, &run.faults);
    Scan scan;
    Fault fault;
    const bool readable = scanDrawing(run.input, o.selection, scan, fault);
    if (run.input.failed())
        return fail(run, 1, "cannot read " + input + why(errno));
    if (!readable)
        return fail(run, 1, input + ":" + std::to_string(fault.line) + ": " + fault.what);

    const envelope::Outline outline = envelope::outlineOf(scan.circles);
    const std::size_t added = entityCount(outline, o.polylines);
    std::vector<Edit> edits;
    for (const Edit& e : scan.edits)
        if (!(e.kind == Edit::DropCircle && o.keep) && !(e.kind == Edit::ReplaceHandSeed && added == 0))
            edits.push_back(e);
    EntityStyle style{o.toLayer.value_or(scan.layer), scan.lineEnd, scan.handles, scan.owner, scan.firstFreeHandle};
    const std::string handSeed = handleText(scan.firstFreeHandle + added);

    const std::string temporary = output + kTemporarySuffix;
    errno = 0;
    const int descriptor = io::openOwnFile(temporary.c_str());
    if (descriptor < 0)
        return fail(run, 1, "cannot create " + temporary + why(errno));
    run.output.adoptForWriting(descriptor, &run.faults);
    run.output.writeBackEarly();
    // From here on a failure takes the temporary file away again.
    const auto failAndRemove = [&](const std::string& message) {
        const int error = errno;
        run.input.close();
        run.output.close();
        (void)std::remove(temporary.c_str());
        return fail(run, 1, message + why(error));
    };
    if (!run.input.rewind())
        return failAndRemove("cannot read " + input);
    bool copied = false;
    {
        EntityWriter writer(run.output, style);
        copied = copyWithEdits(run, scan, edits, handSeed, writer, outline, o.polylines);
    }
    if (run.input.failed())
        return failAndRemove("cannot read " + input);
    if (!copied)
        return failAndRemove(input + " changed while it was read");
    if (!run.input.close())
        return failAndRemove("cannot read " + input);
    errno = 0;
    if (!run.output.close(true))
        return failAndRemove("cannot write " + temporary);
    if (!io::replaceFile(temporary.c_str(), o.output, io::Clock::now()))
        return failAndRemove("cannot replace " + output);
    // The result is in place; should the rename not reach the disk, a power cut leaves what
    // was at the output before, which is whole too.
    (void)io::syncDirectoryOf(o.output);
    tellKept(run, o.input, scan.kept);
    return 0;
}

}  // namespace dxf
