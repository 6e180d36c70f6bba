// dxf_files.h - DXF files for the tests of sotowa-dxf, read and written by the tests
// themselves: a DXF is pairs of lines, which a test can split without the tool's reader.
//
// SOTOWA_DXF names the tool to run (default: the one just built); it runs under the
// emulator of the filter's tests (SOTOWA_EMULATOR).
#pragma once

#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

std::vector<std::string> dxfCommand(const std::vector<std::string>& args);
// This build's own sotowa-dxf, run natively whatever SOTOWA_DXF and SOTOWA_EMULATOR say.
std::vector<std::string> nativeDxfCommand(const std::vector<std::string>& args);

// One group: the code and the value as written, each line with its line end.
struct Group {
    std::string codeLine, valueLine;
    int code = 0;
    std::string value;  // without the line end and the blanks around it
};
std::vector<Group> readGroups(const std::string& bytes);
std::string joined(const std::vector<Group>& groups);

// An entity of the ENTITIES section: its groups from its "0" on.
struct Entity {
    std::string type;
    std::vector<Group> groups;
    const Group* find(int code) const;
    double real(int code) const;
};
std::vector<Entity> entitiesOf(const std::string& bytes);

// A DXF of the circles alone (the shortest form readers take), the numbers written exactly;
// with a version, a header that names it.
struct DxfCircle {
    double x = 0, y = 0, r = 0;
};
std::string circlesDxf(const std::vector<DxfCircle>& circles, const char* version = nullptr,
                       const char* lineEnd = "\n");
std::string exactReal(double v);

}  // namespace e2e
