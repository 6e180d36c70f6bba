// scan.cpp - the walk through the sections of a DXF: entities from the grouper handed to the
// reader of their section, the handles in use noted on the way, and the file's shape checked.

#include "dxf/scan.h"

#include <cmath>
#include <string_view>

#include "dxf/grouper.h"
#include "dxf/progress.h"
#include "dxf/sections.h"
#include "sotowa_limits.h"

namespace dxf {

namespace {

// A binary DXF begins with this sentinel.
constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";

// Progress is told after this many entities.
constexpr unsigned kEntitiesBetweenProgress = 4096;

// Groups whose value is the handle of an object: its own (5, 105) or a reference to one.
bool isHandleGroup(int code)
{
    return code == 5 || code == 105 || (code >= 320 && code <= 369) || (code >= 390 && code <= 399) || code == 480
        || code == 481 || code == 1005;
}

class Walk {
public:
    Walk(io::Stream& in, const Selection& selection, Scan& scan, Fault& fault, Progress* progress)
        : tags_(in, fault),
          grouper_(tags_),
          reading_{selection, scan, fault},
          progress_(progress)
    {
    }

    bool run();

private:
    void noteHandles(const Entity& e);
    // Pairs that stand outside any section: copied, and counted for the user.
    void between(const Entity& e, bool withType);
    SectionReader& readerOf(std::string_view name);

    Tagger tags_;
    Grouper grouper_;
    Reading reading_;
    Progress* progress_;
    HeaderSection header_{reading_};
    TablesSection tables_{reading_};
    BlocksSection blocks_{reading_};
    EntitiesSection entities_{reading_};
    OtherSection other_{reading_};
};

void Walk::noteHandles(const Entity& e)
{
    Scan& scan = reading_.scan;
    for (const Tag& t : e.tags) {
        std::uint64_t handle = 0;
        if (isHandleGroup(t.code) && readHandle(t.value.text, handle) && handle > scan.largestHandle) {
            scan.largestHandle = handle;
            scan.largestHandleLine = t.value.number;
        }
    }
}

void Walk::between(const Entity& e, bool withType)
{
    Scan& scan = reading_.scan;
    if (withType) {
        ++scan.groupsBetweenSections;
        if (scan.firstBetweenLine == 0)
            scan.firstBetweenLine = e.line;
    }
    for (const Tag& t : e.tags) {
        if (t.code == 999)
            continue;
        ++scan.groupsBetweenSections;
        if (scan.firstBetweenLine == 0)
            scan.firstBetweenLine = t.line;
    }
}

SectionReader& Walk::readerOf(std::string_view name)
{
    if (name == "HEADER")
        return header_;
    if (name == "TABLES")
        return tables_;
    if (name == "BLOCKS")
        return blocks_;
    if (name == "ENTITIES")
        return entities_;
    return other_;
}

bool Walk::run()
{
    Scan& scan = reading_.scan;
    Entity e;
    SectionReader* section = nullptr;
    std::string sectionName;
    bool first = true;
    unsigned count = 0;
    for (;;) {
        switch (grouper_.next(e)) {
        case Grouper::Read::Fault:
            return false;
        case Grouper::Read::End:
            return reading_.fail(tags_.lastLine() + 1,
                                 first ? "not a DXF file: it is empty" : "the file ends without its EOF");
        case Grouper::Read::Entity:
            break;
        }
        if (progress_ != nullptr && ++count % kEntitiesBetweenProgress == 0)
            progress_->advance(tags_.offset());
        if (first) {
            first = false;
            const bool comment = !e.typed && e.tags.front().code == 999;
            if (!comment && !(e.typed && (e.type == "SECTION" || e.type == "EOF")))
                return reading_.fail(e.line, "not a DXF file: it does not begin with a SECTION");
        }
        if (section == nullptr) {
            if (e.typed && e.type == "EOF")
                break;
            if (!e.typed || e.type != "SECTION") {
                noteHandles(e);
                between(e, e.typed);
                continue;
            }
            if (e.tags.empty() || e.tags.front().code != 2)
                return reading_.fail(e.line, "a SECTION without its name (group 2)");
            sectionName = trimmed(e.tags.front().value.text);
            section = &readerOf(sectionName);
            // $HANDSEED among them: the new handles begin above it.
            noteHandles(e);
            if (!section->begin(e, 1))
                return false;
            continue;
        }
        noteHandles(e);
        if (e.type == "ENDSEC") {
            if (!section->end(e))
                return false;
            section = nullptr;
            between(e, false);
            continue;
        }
        if (e.type == "EOF" || e.type == "SECTION")
            return reading_.fail(e.line,
                                 "the section " + sectionName + " has no ENDSEC before this " + std::string(e.type));
        if (!section->entity(e))
            return false;
    }
    scan.lineEnd = tags_.lineEnd();
    // Whatever follows EOF is copied too: the size is that of the whole input.
    scan.size = tags_.skipToEnd();
    if (!scan.handles)
        std::erase_if(scan.edits, [](const Edit& e) { return e.kind == Edit::ReplaceHandSeed; });
    return true;
}

}  // namespace

void CircleSpans::add(std::uint64_t begin, std::uint64_t end)
{
    for (std::uint64_t v : {begin - lastEnd_, end - begin}) {
        for (; v >= 0x80; v >>= 7)
            bytes_.push_back(static_cast<std::uint8_t>(v | 0x80));
        bytes_.push_back(static_cast<std::uint8_t>(v));
    }
    lastEnd_ = end;
    ++count_;
}

void CircleSpans::Reader::next()
{
    if (at_ == spans_.bytes_.size()) {
        done_ = true;
        return;
    }
    const auto number = [&] {
        std::uint64_t v = 0;
        for (int shift = 0;; shift += 7) {
            const std::uint8_t b = spans_.bytes_[at_++];
            v |= std::uint64_t{b & 0x7fu} << shift;
            if (b < 0x80)
                return v;
        }
    };
    begin_ = end_ + number();
    end_ = begin_ + number();
}

// The bounds of the filter's circle records (see sotowa_limits.h); a DXF circle is a disc, so
// its radius is above the smallest one, never 0.
bool withinCircleBounds(const envelope::Circle& c)
{
    return std::fabs(c.x) <= kLargestCircleNumber && std::fabs(c.y) <= kLargestCircleNumber
        && c.r <= kLargestCircleNumber && c.r > kSmallestRadius;
}

bool scanDrawing(io::Stream& in, const Selection& selection, Scan& scan, Fault& fault, Progress* progress)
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
    Walk walk(in, selection, scan, fault, progress);
    return walk.run();
}

}  // namespace dxf
