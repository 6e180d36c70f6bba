// dxf_clients_test.cpp - what sotowa-dxf writes, read by the programs its users have: ezdxf
// reads every file with no audit errors and finds the entities expected, and LibreCAD draws
// it, its picture looked at pixel by pixel. A test whose program is missing is skipped.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "dxf_files.h"
#include "harness.h"
#include "png.h"

#ifndef SOTOWA_DXF_FIXTURES
#define SOTOWA_DXF_FIXTURES "tests/e2e/dxf"
#endif
#ifndef SOTOWA_DXF_CLIENT_CHECK
#define SOTOWA_DXF_CLIENT_CHECK "tests/e2e/dxf_client_check.py"
#endif

namespace {

constexpr int kSkipped = 77;

// The tool's output of input under the options, in dir as out.dxf.
void makeOutput(const e2e::TempDir& dir, const std::string& input, const std::vector<std::string>& options)
{
    e2e::writeFile(dir.file("in.dxf"), input);
    std::vector<std::string> args = options;
    args.insert(args.end(), {"in.dxf", "out.dxf"});
    const e2e::Outcome r = e2e::runCommand(dir.path(), e2e::dxfCommand(args));
    ASSERT_EQ(r.status, 0) << r.err;
}

struct ReadCase {
    const char* fixture;
    std::vector<std::string> options;
    // What ezdxf finds in the model space behind the entities kept, in order.
    std::vector<std::string> added;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.fixture;
    for (const std::string& o : c.options)
        *os << " " << o;
}

class ReadByEzdxf : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadByEzdxf, WithNoAuditErrorsAndTheEntitiesExpected)
{
    const ReadCase& c = GetParam();
    e2e::TempDir dir;
    makeOutput(dir, e2e::readFile(std::string(SOTOWA_DXF_FIXTURES) + "/" + c.fixture), c.options);
    const e2e::Outcome read = e2e::runCommand(dir.path(), {"/usr/bin/python3", SOTOWA_DXF_CLIENT_CHECK, "out.dxf"});
    if (read.status == kSkipped || read.status == 127)
        GTEST_SKIP() << "ezdxf cannot be run: " << read.err;
    ASSERT_EQ(read.status, 0) << read.err;
    std::istringstream lines(read.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "errors 0") << read.out;
    std::vector<std::string> found;
    while (std::getline(lines, line))
        found.push_back(line);
    // The kept entities come first: a line and a text; the paper space's circle is not in
    // the model space, so is not listed.
    const std::vector<std::string> kept = {"LINE 0", "TEXT 0"};
    ASSERT_GE(found.size(), kept.size()) << read.out;
    EXPECT_EQ(std::vector<std::string>(found.begin(), found.begin() + 2), kept) << read.out;
    found.erase(found.begin(), found.begin() + 2);
    EXPECT_EQ(found, c.added) << read.out;
}

// The plate's envelope: a ring of six circles with a hole, a boss on it, and a pad apart.
// Behind the block's insert: the hole's 6 arcs, the outline's 8 and the pad whole.
std::vector<std::string> plateArcs()
{
    std::vector<std::string> arcs(14, "ARC HOLES");
    arcs.insert(arcs.begin(), "INSERT 0");
    arcs.push_back("CIRCLE PADS");
    return arcs;
}
const std::vector<std::string> kPlateLoops
    = {"INSERT 0", "LWPOLYLINE HOLES closed 6 -242.489135", "LWPOLYLINE HOLES closed 9 2884.5404",
       "LWPOLYLINE PADS closed 2 50.2654825"};

std::vector<std::string> asR12(std::vector<std::string> loops)
{
    for (std::string& l : loops)
        if (l.rfind("LWPOLYLINE", 0) == 0)
            l.replace(0, 10, "POLYLINE");
    return loops;
}

// The circles kept as they were, in their place before the block's insert.
std::vector<std::string> plateCircles(std::vector<std::string> behind, const char* pads)
{
    std::vector<std::string> all(7, "CIRCLE HOLES");
    if (pads != nullptr)
        all.push_back(pads);
    all.push_back("INSERT 0");
    all.insert(all.end(), behind.begin(), behind.end());
    return all;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadByEzdxf,
    testing::Values(ReadCase{"plate-r12.dxf", {}, plateArcs()}, ReadCase{"plate-r2000.dxf", {}, plateArcs()},
                    ReadCase{"plate-r2000-crlf.dxf", {}, plateArcs()}, ReadCase{"plate-r2018.dxf", {}, plateArcs()},
                    ReadCase{"plate-r2018.dxf", {"--polylines"}, kPlateLoops},
                    ReadCase{"plate-r12.dxf", {"--polylines"}, asR12(kPlateLoops)},
                    ReadCase{"plate-r2000.dxf",
                             {"--polylines", "--layer", "PADS", "--to-layer", "CUT"},
                             plateCircles({"LWPOLYLINE CUT closed 2 50.2654825"}, nullptr)},
                    ReadCase{
                        "plate-r2000.dxf",
                        {"--polylines", "--keep", "--grow", "1"},
                        plateCircles({"LWPOLYLINE HOLES closed 6 -181.838882", "LWPOLYLINE HOLES closed 9 3121.22601",
                                      "LWPOLYLINE PADS closed 2 78.5398163"},
                                     "CIRCLE PADS")},
                    // The offsets' areas as Shapely has them, to 1e-6;
                    // their corners' arcs clockwise, negative bulges.
                    ReadCase{"plate-r2000.dxf",
                             {"--polylines", "--round", "2"},
                             {"INSERT 0", "LWPOLYLINE HOLES closed 12 -235.435807",
                              "LWPOLYLINE HOLES closed 17 2892.47301", "LWPOLYLINE PADS closed 2 50.2654825"}},
                    ReadCase{"plate-r12.dxf",
                             {"--polylines", "--grow", "1", "--round", "3", "--shrink", "0.5"},
                             asR12({"INSERT 0", "LWPOLYLINE HOLES closed 12 -197.390932",
                                    "LWPOLYLINE HOLES closed 17 3017.85484", "LWPOLYLINE PADS closed 2 63.6172512"})},
                    ReadCase{"plate-r2018.dxf",
                             {"--shrink", "1"},
                             [] {
                                 std::vector<std::string> arcs(29, "ARC HOLES");
                                 arcs.front() = "INSERT 0";
                                 arcs.push_back("CIRCLE PADS");
                                 return arcs;
                             }()}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::to_string(info.index); });

struct AttributesCase {
    const char* fixture;
    std::vector<std::string> options;
    // What ezdxf finds: every entity of the model space with its attributes, the layers.
    std::vector<std::string> found;
};

void PrintTo(const AttributesCase& c, std::ostream* os)
{
    *os << c.fixture;
    for (const std::string& o : c.options)
        *os << " " << o;
}

class AttributesReadByEzdxf : public testing::TestWithParam<AttributesCase> {};

// Each loop carries the layer, colour, true colour, linetype, lineweight, linetype scale,
// thickness and transparency of its first circle (the first loop's later circles have
// others), in both forms; --to-layer changes the layer alone and enters a new one in the
// LAYER table. Of the circles kept, one lies in another plane, one in paper space.
TEST_P(AttributesReadByEzdxf, AsTheFirstCircleOfEachLoopHasThem)
{
    const AttributesCase& c = GetParam();
    e2e::TempDir dir;
    makeOutput(dir, e2e::readFile(std::string(SOTOWA_DXF_FIXTURES) + "/" + c.fixture), c.options);
    const e2e::Outcome read
        = e2e::runCommand(dir.path(), {"/usr/bin/python3", SOTOWA_DXF_CLIENT_CHECK, "--attributes", "out.dxf"});
    if (read.status == kSkipped || read.status == 127)
        GTEST_SKIP() << "ezdxf cannot be run: " << read.err;
    ASSERT_EQ(read.status, 0) << read.err;
    std::vector<std::string> found;
    std::istringstream lines(read.out);
    for (std::string line; std::getline(lines, line);)
        found.push_back(line);
    EXPECT_EQ(found, c.found) << read.out;
}

std::vector<std::string> times(std::size_t n, const std::string& line)
{
    return std::vector<std::string>(n, line);
}

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

const std::vector<std::string> kKeptHead = {"errors 0", "CIRCLE CUT - - - - - - -", "LINE 0 - - - - - - -"};
const std::string kLayers = "layers 0 CUT Defpoints MARK";

INSTANTIATE_TEST_SUITE_P(
    Files, AttributesReadByEzdxf,
    testing::Values(AttributesCase{"attributes-r2018.dxf",
                                   {},
                                   concat({kKeptHead,
                                           times(4, "ARC CUT 1 16744448 DASHED 50 2 3 33554508"),
                                           {"CIRCLE MARK 5 - - - - - -", kLayers}})},
                    AttributesCase{"attributes-r2018.dxf",
                                   {"--polylines"},
                                   concat({kKeptHead,
                                           {"LWPOLYLINE CUT closed 6 774.309651 1 16744448 DASHED 50 2 3 33554508",
                                            "LWPOLYLINE MARK closed 2 78.5398163 5 - - - - - -", kLayers}})},
                    AttributesCase{"attributes-r2000.dxf",
                                   {"--to-layer", "cut"},
                                   concat({kKeptHead,
                                           times(4, "ARC CUT 1 - DASHED 50 2 3 -"),
                                           {"CIRCLE CUT 5 - - - - - -", kLayers}})},
                    AttributesCase{"attributes-r2000.dxf",
                                   {"--to-layer", "NEW"},
                                   concat({kKeptHead,
                                           times(4, "ARC NEW 1 - DASHED 50 2 3 -"),
                                           {"CIRCLE NEW 5 - - - - - -", kLayers + " NEW"}})},
                    AttributesCase{"attributes-r12.dxf",
                                   {"--polylines", "--to-layer", "NEW"},
                                   concat({kKeptHead,
                                           {"POLYLINE NEW closed 6 774.309651 1 - DASHED - - 3 -",
                                            "POLYLINE NEW closed 2 78.5398163 5 - - - - - -", kLayers + " NEW"}})},
                    // Before R14 a polyline is a POLYLINE with its vertices, from R14 on an LWPOLYLINE.
                    AttributesCase{"circles-r13.dxf",
                                   {"--polylines"},
                                   {"errors 0", "POLYLINE CUT closed 4 582.987355 1 - DASHED - 2 3 -",
                                    "POLYLINE CUT closed 2 78.5398163 - - - - - - -", "layers 0 CUT Defpoints"}},
                    AttributesCase{"circles-r14.dxf",
                                   {"--polylines"},
                                   {"errors 0", "LWPOLYLINE CUT closed 4 582.987355 1 - DASHED - 2 3 -",
                                    "LWPOLYLINE CUT closed 2 78.5398163 - - - - - - -", "layers 0 CUT Defpoints"}}),
    [](const testing::TestParamInfo<AttributesCase>& info) { return std::to_string(info.index); });

// Black ink on white, as LibreCAD prints in monochrome.
struct Picture {
    e2e::Image image;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // the box of the ink
    bool inkNear(int x, int y, int reach) const
    {
        for (int v = std::max(0, y - reach); v <= std::min(image.height - 1, y + reach); ++v)
            for (int u = std::max(0, x - reach); u <= std::min(image.width - 1, x + reach); ++u)
                if (image.at(u, v)[0] < 128)
                    return true;
        return false;
    }
};

// LibreCAD's print of the file, fitted to the page within margins of 20 mm, and its PNG at 50 pixels an inch.
// In colour unless monochrome.
std::string drawByLibreCad(const e2e::TempDir& dir, const std::string& file, Picture& p, bool monochrome = true)
{
    std::vector<std::string> command
        = {"env", "QT_QPA_PLATFORM=offscreen", "timeout", "120", "librecad", "dxf2pdf", "-a", "-f", "20,20,20,20"};
    if (monochrome)
        command.push_back("-m");
    command.push_back(file);
    const e2e::Outcome print = e2e::runCommand(dir.path(), command);
    if (print.status == 127)
        return "skip";
    const std::string pdf = file.substr(0, file.rfind('.')) + ".pdf";
    const e2e::Outcome png = e2e::runCommand(dir.path(), {"pdftoppm", "-png", "-r", "50", "-singlefile", pdf, "page"});
    if (png.status == 127)
        return "skip";
    if (print.status != 0 || png.status != 0)
        return "librecad: " + print.err + " pdftoppm: " + png.err;
    const std::string error = e2e::readPng(e2e::readFile(dir.file("page.png")), p.image);
    if (!error.empty())
        return error;
    p.x0 = p.image.width;
    p.y0 = p.image.height;
    for (int y = 0; y < p.image.height; ++y)
        for (int x = 0; x < p.image.width; ++x)
            if (p.image.at(x, y)[0] < 128) {
                p.x0 = std::min(p.x0, x);
                p.y0 = std::min(p.y0, y);
                p.x1 = std::max(p.x1, x);
                p.y1 = std::max(p.y1, y);
            }
    return "";
}

struct DrawCase {
    const char* version;  // of the input: R12 gets ARC and POLYLINE, R2000 ARC and LWPOLYLINE
    const char* option;
};

class DrawnByLibreCad : public testing::TestWithParam<DrawCase> {};

// A ring of six circles around a hole. The envelope is the whole drawing, so the box of the
// ink is the box of the envelope, and a point of the drawing has its place in the picture.
TEST_P(DrawnByLibreCad, TheOutlineWhereItBelongsAndNothingInTheHole)
{
    std::vector<e2e::DxfCircle> ring;
    for (int k = 0; k < 6; ++k)
        ring.push_back({20 * std::cos(k * M_PI / 3), 20 * std::sin(k * M_PI / 3), 12});
    e2e::TempDir dir;
    const std::string option = GetParam().option;
    makeOutput(dir, e2e::circlesDxf(ring, GetParam().version),
               option.empty() ? std::vector<std::string>{} : std::vector<std::string>{option});
    Picture p;
    const std::string error = drawByLibreCad(dir, "out.dxf", p);
    if (error == "skip")
        GTEST_SKIP() << "no librecad or pdftoppm (Debian: librecad, poppler-utils)";
    ASSERT_EQ(error, "");
    ASSERT_GT(p.x1, p.x0) << "nothing is drawn";
    // The envelope spans x -32..32 and y -(12 + 20 sin 60)..(12 + 20 sin 60).
    const double top = 12 + 20 * std::sin(M_PI / 3);
    const double scale = (p.x1 - p.x0) / 64.0;
    EXPECT_NEAR((p.y1 - p.y0) / scale, 2 * top, 1) << "the drawing is not in its proportions";
    const auto at = [&](double x, double y) {
        return std::pair<int, int>{static_cast<int>(std::lround(p.x0 + (x + 32) * scale)),
                                   static_cast<int>(std::lround(p.y0 + (top - y) * scale))};
    };
    // On the outline: the far sides of the circles at 0, 90 and 210 degrees.
    for (const auto& [x, y] : {std::pair{32.0, 0.0}, {10.0, 17.32 + 12}, {-10 - 12 * 0.5, -17.32 - 12 * 0.866}}) {
        const auto [u, v] = at(x, y);
        EXPECT_TRUE(p.inkNear(u, v, 2)) << "no outline at (" << x << ", " << y << ")";
    }
    // In the hole, and on the circles where another one covers them: nothing.
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {20.0, 12.0}, {-20.0, -12.0}}) {
        const auto [u, v] = at(x, y);
        EXPECT_FALSE(p.inkNear(u, v, 2)) << "ink at (" << x << ", " << y << "), where nothing belongs";
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, DrawnByLibreCad,
                         testing::Values(DrawCase{"AC1015", ""}, DrawCase{"AC1015", "--polylines"},
                                         DrawCase{"AC1009", ""}, DrawCase{"AC1009", "--polylines"},
                                         DrawCase{"AC1012", "--polylines"}),
                         [](const testing::TestParamInfo<DrawCase>& info) {
                             return std::string(info.param.version) + (*info.param.option ? "Polylines" : "Arcs");
                         });

}  // namespace

namespace {

// The ring's circles drawn red (colour 1): LibreCAD draws their envelope red too, every
// pixel of it, in either form.
TEST(DrawnByLibreCad, InTheColourOfTheCircles)
{
    for (const char* option : {"", "--polylines"}) {
        std::vector<e2e::DxfCircle> ring;
        for (int k = 0; k < 6; ++k)
            ring.push_back({20 * std::cos(k * M_PI / 3), 20 * std::sin(k * M_PI / 3), 12});
        std::string input = e2e::circlesDxf(ring, "AC1015");
        for (std::size_t at = 0; (at = input.find("  8\n0\n", at)) != std::string::npos; at += 12)
            input.insert(at + 6, " 62\n1\n");
        e2e::TempDir dir;
        makeOutput(dir, input, *option ? std::vector<std::string>{option} : std::vector<std::string>{});
        Picture p;
        const std::string error = drawByLibreCad(dir, "out.dxf", p, false);
        if (error == "skip")
            GTEST_SKIP() << "no librecad or pdftoppm (Debian: librecad, poppler-utils)";
        ASSERT_EQ(error, "");
        std::size_t red = 0, other = 0;
        for (int y = 0; y < p.image.height; ++y)
            for (int x = 0; x < p.image.width; ++x) {
                const auto* px = p.image.at(x, y);
                if (px[0] > 200 && px[1] > 200 && px[2] > 200)
                    continue;
                (px[0] > 150 && px[1] < 100 && px[2] < 100 ? red : other)++;
            }
        EXPECT_GT(red, 200u) << option;
        EXPECT_LT(other, red / 20) << option << ": ink of another colour";
    }
}

}  // namespace
