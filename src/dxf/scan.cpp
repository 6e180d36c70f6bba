// scan.cpp - the walk through the sections of a DXF, and the circles of its ENTITIES.

#include "dxf/scan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "dxf/pairs.h"
#include "sotowa_limits.h"

namespace dxf {

namespace {

// A binary DXF begins with this sentinel.
constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";

struct Pair {
    int code = 0;
    long long line = 0;       // of the group code
    std::uint64_t begin = 0;  // of the group code's line
    Line value;
};

// Where a pair stands: the section, and in it the entity (or table entry) it belongs to.
enum class Section { None, Header, Tables, Blocks, Entities, Other };

// A CIRCLE of the ENTITIES section, gathered group by group until the next entity begins.
struct CircleGroups {
    std::uint64_t begin = 0;
    long long line = 0;
    double x = 0, y = 0, r = 0, normalX = 0, normalY = 0, normalZ = 1;
    bool hasX = false, hasY = false, hasR = false, unusable = false, paperSpace = false;
    std::string layer = "0";
    std::string owner;
};

// Groups whose value is the handle of an object: its own (5, 105) or a reference to one.
bool isHandleGroup(int code)
{
    return code == 5 || code == 105 || (code >= 320 && code <= 369) || (code >= 390 && code <= 399) || code == 480
        || code == 481 || code == 1005;
}

// "AC1009" and before are R12 and older, without handles; R13 (AC1012) brought them.
bool versionHasHandles(std::string_view version)
{
    version = trimmed(version);
    if (version.size() != 6 || version.substr(0, 2) != "AC")
        return false;
    int number = 0;
    for (char c : version.substr(2)) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    return number >= 1012;
}

class Walk {
public:
    Walk(io::Stream& in, const Selection& selection, Scan& scan, Fault& fault)
        : lines_(in),
          selection_(selection),
          scan_(scan),
          fault_(fault)
    {
    }

    bool run();

private:
    bool fail(long long line, std::string what)
    {
        fault_ = Fault{line, std::move(what)};
        return false;
    }
    // The next pair, false at the end of the input (a fault when the end cuts a pair).
    bool nextPair(Pair& p, bool& atEnd);
    bool inSection(const Pair& p);
    bool endEntity(std::uint64_t end);
    bool circleGroup(const Pair& p);
    bool readCoordinate(const Pair& p, double& into);

    LineReader lines_;
    const Selection& selection_;
    Scan& scan_;
    Fault& fault_;
    Section section_ = Section::None;
    std::string sectionName_;
    std::string headerVariable_;
    std::string entityType_;  // of the entity or table entry the pairs belong to
    std::string recordName_, recordHandle_;
    bool inCircle_ = false;
    CircleGroups circle_;
    std::uint64_t largestHandle_ = 0, handSeed_ = 0;
    bool entitiesEnded_ = false;
};

bool Walk::nextPair(Pair& p, bool& atEnd)
{
    Line code;
    atEnd = !lines_.next(code);
    if (atEnd)
        return false;
    p.line = code.number;
    p.begin = code.begin;
    // A byte order mark before the first line, as some programs write one.
    if (code.number == 1 && code.text.substr(0, 3) == "\xEF\xBB\xBF")
        code.text.remove_prefix(3);
    if (code.cut || !readGroupCode(code.text, p.code)) {
        if (code.number == 1)
            return fail(1, "not a DXF file: it does not begin with a group code");
        return fail(code.number,
                    "the group code \"" + std::string(trimmed(code.text.substr(0, 40))) + "\" is no integer");
    }
    if (!lines_.next(p.value))
        return fail(code.number, "the file ends after group code " + std::to_string(p.code) + ", before its value");
    return true;
}

bool Walk::readCoordinate(const Pair& p, double& into)
{
    switch (readReal(p.value.text, into)) {
    case NumberRead::Number:
        return true;
    case NumberRead::OutOfRange:
        circle_.unusable = true;
        return true;
    case NumberRead::NoNumber:
        break;
    }
    return fail(p.value.number,
                "the CIRCLE's group " + std::to_string(p.code) + " \""
                    + std::string(trimmed(p.value.text.substr(0, 40))) + "\" is no number");
}

bool Walk::circleGroup(const Pair& p)
{
    switch (p.code) {
    case 10:
        circle_.hasX = true;
        return readCoordinate(p, circle_.x);
    case 20:
        circle_.hasY = true;
        return readCoordinate(p, circle_.y);
    case 40:
        circle_.hasR = true;
        return readCoordinate(p, circle_.r);
    case 210:
        return readCoordinate(p, circle_.normalX);
    case 220:
        return readCoordinate(p, circle_.normalY);
    case 230:
        return readCoordinate(p, circle_.normalZ);
    case 8:
        circle_.layer = std::string(p.value.text);
        return true;
    case 330:
        circle_.owner = std::string(trimmed(p.value.text));
        return true;
    case 67: {
        double space = 0;
        circle_.paperSpace = readReal(p.value.text, space) != NumberRead::Number || space != 0;
        return true;
    }
    default:
        return true;
    }
}

// The entity that ends at end: a CIRCLE of the ENTITIES section is judged and maybe taken,
// a table entry of the model space's block record gives the owner of the new entities.
bool Walk::endEntity(std::uint64_t end)
{
    if (section_ == Section::Tables && entityType_ == "BLOCK_RECORD" && sameName(recordName_, "*Model_Space"))
        scan_.owner = recordHandle_;
    recordName_.clear();
    recordHandle_.clear();
    if (!inCircle_)
        return true;
    inCircle_ = false;
    const CircleGroups& c = circle_;
    if (!c.hasX || !c.hasY)
        return fail(c.line, "a CIRCLE without its centre (groups 10 and 20)");
    if (!c.hasR)
        return fail(c.line, "a CIRCLE without its radius (group 40)");
    if (!selection_.layers.empty()
        && std::none_of(selection_.layers.begin(), selection_.layers.end(),
                        [&](const std::string& name) { return sameName(trimmed(name), trimmed(c.layer)); }))
        return true;
    if (c.paperSpace || c.normalX != 0 || c.normalY != 0 || !(c.normalZ > 0)) {
        ++scan_.kept.elsewhere;
        return true;
    }
    const envelope::Circle taken{c.x, c.y, c.r + selection_.grow};
    if (c.unusable || !withinCircleBounds({c.x, c.y, c.r}) || !withinCircleBounds(taken)) {
        ++scan_.kept.unusable;
        return true;
    }
    if (scan_.circles.empty()) {
        scan_.layer = c.layer;
        if (scan_.owner.empty())
            scan_.owner = c.owner;
    }
    scan_.circles.push_back(taken);
    scan_.edits.push_back({Edit::DropCircle, c.begin, end});
    return true;
}

// One pair inside a section.
bool Walk::inSection(const Pair& p)
{
    const std::string_view value = p.value.text;
    if (isHandleGroup(p.code)) {
        std::uint64_t handle = 0;
        if (readHandle(value, handle))
            largestHandle_ = std::max(largestHandle_, handle);
    }
    if (p.code != 0) {
        if (inCircle_)
            return circleGroup(p);
        switch (section_) {
        case Section::Header:
            if (p.code == 9)
                headerVariable_ = std::string(trimmed(value));
            else if (headerVariable_ == "$ACADVER" && p.code == 1)
                scan_.handles = versionHasHandles(value);
            else if (headerVariable_ == "$HANDSEED" && p.code == 5) {
                (void)readHandle(value, handSeed_);
                scan_.edits.push_back({Edit::ReplaceHandSeed, p.value.begin, p.value.textEnd});
            }
            break;
        case Section::Tables:
            if (p.code == 2)
                recordName_ = std::string(trimmed(value));
            else if (p.code == 5)
                recordHandle_ = std::string(trimmed(value));
            break;
        default:
            break;
        }
        return true;
    }
    const std::string_view type = trimmed(value);
    if (!endEntity(p.begin))
        return false;
    entityType_ = std::string(type);
    if (type == "ENDSEC") {
        if (section_ == Section::Entities && !entitiesEnded_) {
            scan_.edits.push_back({Edit::InsertEnvelope, p.begin, p.begin});
            entitiesEnded_ = true;
        }
        section_ = Section::None;
        return true;
    }
    if (type == "EOF" || type == "SECTION")
        return fail(p.line, "the section " + sectionName_ + " has no ENDSEC before this " + std::string(type));
    if (type == "CIRCLE" && section_ == Section::Blocks)
        ++scan_.kept.inBlocks;
    if (type == "CIRCLE" && section_ == Section::Entities) {
        inCircle_ = true;
        circle_ = CircleGroups{};
        circle_.begin = p.begin;
        circle_.line = p.line;
    }
    return true;
}

bool Walk::run()
{
    Pair p;
    bool atEnd = false;
    bool first = true;
    for (;;) {
        if (!nextPair(p, atEnd)) {
            if (!atEnd)
                return false;
            return fail(p.line + 1, first ? "not a DXF file: it is empty" : "the file ends without its EOF");
        }
        const std::string_view value = trimmed(p.value.text);
        if (first && !(p.code == 999 || (p.code == 0 && (value == "SECTION" || value == "EOF"))))
            return fail(p.line, "not a DXF file: it does not begin with a SECTION");
        first = false;
        if (section_ != Section::None) {
            if (!inSection(p))
                return false;
            continue;
        }
        if (p.code == 999)
            continue;
        if (p.code == 0 && value == "EOF")
            break;
        if (p.code != 0 || value != "SECTION")
            return fail(p.line,
                        "group " + std::to_string(p.code) + " \"" + std::string(value.substr(0, 40))
                            + "\" stands outside any section");
        const long long sectionLine = p.line;
        if (!nextPair(p, atEnd))
            return atEnd ? fail(sectionLine, "the file ends without its EOF") : false;
        if (p.code != 2)
            return fail(sectionLine, "a SECTION without its name (group 2)");
        sectionName_ = std::string(trimmed(p.value.text));
        section_ = sectionName_ == "HEADER" ? Section::Header
            : sectionName_ == "TABLES"      ? Section::Tables
            : sectionName_ == "BLOCKS"      ? Section::Blocks
            : sectionName_ == "ENTITIES"    ? Section::Entities
                                            : Section::Other;
        entityType_.clear();
    }
    scan_.lineEnd = lines_.lineEnd() != nullptr ? lines_.lineEnd() : "\n";
    scan_.firstFreeHandle = std::max(handSeed_, largestHandle_ + 1);
    // Whatever follows EOF is copied too: the size is that of the whole input.
    Line rest;
    while (lines_.next(rest)) {}
    scan_.size = lines_.offset();
    if (!scan_.handles)
        std::erase_if(scan_.edits, [](const Edit& e) { return e.kind == Edit::ReplaceHandSeed; });
    return true;
}

}  // namespace

// The bounds of the filter's circle records (see sotowa_limits.h); a DXF circle is a disc, so
// its radius is above the smallest one, never 0.
bool withinCircleBounds(const envelope::Circle& c)
{
    return std::fabs(c.x) <= kLargestCircleNumber && std::fabs(c.y) <= kLargestCircleNumber
        && c.r <= kLargestCircleNumber && c.r > kSmallestRadius;
}

bool scanDrawing(io::Stream& in, const Selection& selection, Scan& scan, Fault& fault)
{
    // A binary DXF is told by its first bytes, before any line is read.
    char head[kBinarySentinel.size()];
    std::size_t got = 0;
    while (got < sizeof head) {
        const std::size_t k = in.readBytes(head + got, sizeof head - got);
        if (k == 0)
            break;
        got += k;
    }
    if (got == sizeof head && std::string_view(head, got) == kBinarySentinel) {
        fault = Fault{1, "a binary DXF: only DXF as text is read"};
        return false;
    }
    if (!in.rewind())
        return true;
    Walk walk(in, selection, scan, fault);
    return walk.run();
}

}  // namespace dxf
