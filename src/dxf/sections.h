// sections.h - the third step of reading a DXF: one reader per section, each handed the
// section's entities one at a time by the walk of scan.cpp. A reader of another section, or
// of other entities (ARC, LWPOLYLINE), is one more class here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "dxf/grouper.h"
#include "dxf/scan.h"

namespace dxf {

// What every reader writes into, and where it tells a fault.
struct Reading {
    const Selection& selection;
    Scan& scan;
    Fault& fault;
    bool fail(long long line, std::string what)
    {
        fault = Fault{line, std::move(what)};
        return false;
    }
    // The layer is one of those selected (all are, without a selection).
    bool selected(std::string_view layer) const;
};

class SectionReader {
public:
    explicit SectionReader(Reading& reading) : r_(reading) {}
    virtual ~SectionReader() = default;
    SectionReader(const SectionReader&) = delete;
    SectionReader& operator=(const SectionReader&) = delete;

    // The SECTION entity itself, its pairs behind the section's name from first on: the
    // header's variables stand there.
    virtual bool begin(const Entity& section, std::size_t first)
    {
        (void)section;
        (void)first;
        return true;
    }
    virtual bool entity(const Entity& e) = 0;
    // The ENDSEC entity.
    virtual bool end(const Entity& endsec)
    {
        (void)endsec;
        return true;
    }

protected:
    Reading& r_;
};

// Sections read for nothing: their bytes are copied.
class OtherSection final : public SectionReader {
public:
    using SectionReader::SectionReader;
    bool entity(const Entity&) override { return true; }
};

// $ACADVER (handles or none, the form of the new entities) and $HANDSEED.
class HeaderSection final : public SectionReader {
public:
    using SectionReader::SectionReader;
    bool begin(const Entity& section, std::size_t first) override;
    bool entity(const Entity&) override { return true; }
};

// The LAYER table (its handle, count, names and end) and the model space's block record.
class TablesSection final : public SectionReader {
public:
    using SectionReader::SectionReader;
    bool entity(const Entity& e) override;

private:
    std::string table_;
    bool firstLayerTable_ = false;
};

// Circles in blocks are counted: they stay where they are.
class BlocksSection final : public SectionReader {
public:
    using SectionReader::SectionReader;
    bool entity(const Entity& e) override;
};

// The circles of the drawing, taken or counted, and the place of the new entities.
class EntitiesSection final : public SectionReader {
public:
    using SectionReader::SectionReader;
    bool entity(const Entity& e) override;
    bool end(const Entity& endsec) override;

private:
    bool circle(const Entity& e);
    void noteLayer(std::string_view layer);
    std::uint32_t attributesOf(std::string_view layer, const std::string_view (&values)[std::size(kCarriedGroups)]);

    bool ended_ = false;
    std::unordered_map<std::string, std::uint32_t> known_;  // attributes by their key
    std::string key_;
};

}  // namespace dxf
