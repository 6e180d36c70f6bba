// header_section.cpp - the header's variables that the new entities depend on.

#include "dxf/sections.h"

namespace dxf {

namespace {

// "AC1015" as 1015; 0 for anything else.
int versionNumber(std::string_view version)
{
    version = trimmed(version);
    if (version.size() != 6 || version.substr(0, 2) != "AC")
        return 0;
    int number = 0;
    for (char c : version.substr(2)) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

}  // namespace

bool HeaderSection::begin(const Entity& section, std::size_t first)
{
    std::string_view variable;
    for (std::size_t k = first; k < section.tags.size(); ++k) {
        const Tag& t = section.tags[k];
        if (t.code == 9) {
            variable = trimmed(t.value.text);
        } else if (variable == "$ACADVER" && t.code == 1) {
            r_.scan.version = versionNumber(t.value.text);
            // R13 (AC1012) brought handles; R12 (AC1009) and before have none.
            r_.scan.handles = r_.scan.version >= 1012;
        } else if (variable == "$HANDSEED" && t.code == 5) {
            (void)readHandle(t.value.text, r_.scan.handSeed);
            r_.scan.handSeedLine = t.value.number;
            r_.scan.edits.push_back({Edit::ReplaceHandSeed, t.value.begin, t.value.textEnd});
        }
    }
    return true;
}

}  // namespace dxf
