// dxf_files.cpp - splitting DXF files into groups and writing small ones, for the tests.

#include "dxf_files.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

#ifndef SOTOWA_DXF_EXE
#define SOTOWA_DXF_EXE "sotowa-dxf"
#endif

namespace e2e {

std::vector<std::string> dxfCommand(const std::vector<std::string>& args)
{
    return programCommand("SOTOWA_DXF", SOTOWA_DXF_EXE, args);
}

std::vector<std::string> nativeDxfCommand(const std::vector<std::string>& args)
{
    std::vector<std::string> cmd{SOTOWA_DXF_EXE};
    cmd.insert(cmd.end(), args.begin(), args.end());
    return cmd;
}

namespace {

std::string stripped(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    while (!s.empty() && s.front() == ' ')
        s.erase(0, 1);
    return s;
}

}  // namespace

// Works on raw bytes so that nothing is lost: joined() on the result gives back the input exactly,
// whatever line ends it mixes.
std::vector<Group> readGroups(const std::string& bytes)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t lf = bytes.find('\n', at);
        // A last line without a line feed runs to the end of the bytes; otherwise the line keeps
        // its feed.
        const std::size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
        lines.push_back(bytes.substr(at, end - at));
        at = end;
    }
    std::vector<Group> groups;
    for (std::size_t k = 0; k + 1 < lines.size(); k += 2) {
        // atoi skips the padding before a code and stops at the line end, so " 10\r\n" gives 10.
        Group g{lines[k], lines[k + 1], std::atoi(lines[k].c_str()), stripped(lines[k + 1])};
        groups.push_back(g);
    }
    // An odd line count leaves one line without a partner: five lines make two pairs and this
    // group. Its code of -1 keeps it apart from real codes, and joined() still returns the line.
    if (lines.size() % 2 != 0)
        groups.push_back({lines.back(), "", -1, ""});
    return groups;
}

std::string joined(const std::vector<Group>& groups)
{
    std::string s;
    for (const Group& g : groups)
        s += g.codeLine + g.valueLine;
    return s;
}

// Returns the first match when a code repeats. The pointer goes into groups, so it lasts only as
// long as that vector is unchanged.
const Group* Entity::find(int code) const
{
    for (const Group& g : groups)
        if (g.code == code)
            return &g;
    return nullptr;
}

double Entity::real(int code) const
{
    const Group* g = find(code);
    if (g == nullptr)
        throw std::runtime_error(type + " has no group " + std::to_string(code));
    double v = 0;
    // from_chars ignores the locale but takes no leading blanks, which stripped() has already
    // removed. Text that is no number leaves v at 0.
    std::from_chars(g->value.data(), g->value.data() + g->value.size(), v);
    return v;
}

std::vector<Entity> entitiesOf(const std::string& bytes)
{
    std::vector<Entity> entities;
    bool inEntities = false;
    const std::vector<Group> groups = readGroups(bytes);
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const Group& g = groups[k];
        // The section's name stands in the group after "SECTION", hence the look ahead.
        if (g.code == 0 && g.value == "SECTION" && k + 1 < groups.size())
            inEntities = groups[k + 1].value == "ENTITIES";
        if (!inEntities)
            continue;
        if (g.code == 0 && g.value == "ENDSEC") {
            inEntities = false;
            continue;
        }
        if (g.code == 0 && g.value != "SECTION")
            entities.push_back({g.value, {}});
        // Groups before the first entity, such as the section's own name, are dropped here.
        if (!entities.empty())
            entities.back().groups.push_back(g);
    }
    return entities;
}

std::string exactReal(double v)
{
    // The shortest form that reads back as the same double needs at most 24 characters. to_chars
    // writes no terminator, so the returned end sets the length.
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

std::string circlesDxf(const std::vector<DxfCircle>& circles, const char* version, const char* lineEnd)
{
    std::string s;
    const auto group
        = [&](const char* code, const std::string& value) { s += std::string(code) + lineEnd + value + lineEnd; };
    if (version != nullptr) {
        group("  0", "SECTION");
        group("  2", "HEADER");
        group("  9", "$ACADVER");
        group("  1", version);
        group("  0", "ENDSEC");
    }
    group("  0", "SECTION");
    group("  2", "ENTITIES");
    // One circle gives six groups, which entitiesOf() returns as one Entity.
    for (const DxfCircle& c : circles) {
        group("  0", "CIRCLE");
        group("  8", "0");
        group(" 10", exactReal(c.x));
        group(" 20", exactReal(c.y));
        group(" 30", "0.0");
        group(" 40", exactReal(c.r));
    }
    group("  0", "ENDSEC");
    group("  0", "EOF");
    return s;
}

}  // namespace e2e
