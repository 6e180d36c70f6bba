// dxf_clients_test.cpp - what sotowa-dxf writes, read by the programs its users have: ezdxf
// reads every file with no audit errors and finds the entities expected, and LibreCAD draws
// it, its picture looked at pixel by pixel. A test whose program is missing is skipped.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "dxf/entities.h"
#include "dxf_files.h"
#include "harness.h"
#include "io/stream.h"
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

// The fills of the plate before its outlines, each path (flags:edges:clockwise
// edges:closed:signed area) enclosing what the loop's polyline does: the ring with its hole,
// and the pad.
std::vector<std::string> withFills(std::vector<std::string> behindInsert)
{
    behindInsert.insert(behindInsert.begin() + 1,
                        {"HATCH HOLES solid 17:8:0:closed:2884.5404 1:6:0:closed:-242.489135",
                         "HATCH PADS solid 17:1:0:closed:50.2654825"});
    return behindInsert;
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

INSTANTIATE_TEST_SUITE_P(
    Fills, ReadByEzdxf,
    testing::Values(ReadCase{"plate-r2018.dxf", {"--fill"}, withFills(plateArcs())},
                    ReadCase{"plate-r2000.dxf", {"--polylines", "--fill"}, withFills(kPlateLoops)},
                    // The hole of the rounded plate in its outline's fill.
                    ReadCase{"plate-r2000.dxf",
                             {"--polylines", "--round", "2", "--fill"},
                             {"INSERT 0",
                              "HATCH HOLES solid 17:16:8:closed:2892.47301 "
                              "1:12:6:closed:-235.435807",
                              "HATCH PADS solid 17:1:0:closed:50.2654825", "LWPOLYLINE HOLES closed 12 -235.435807",
                              "LWPOLYLINE HOLES closed 17 2892.47301", "LWPOLYLINE PADS closed 2 50.2654825"}}),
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

// A fill carries what its outline's entities do, but thickness, which a HATCH has not; R13
// has HATCH too.
INSTANTIATE_TEST_SUITE_P(
    Fills, AttributesReadByEzdxf,
    testing::Values(
        AttributesCase{"attributes-r2018.dxf",
                       {"--fill", "--polylines"},
                       concat({kKeptHead,
                               {"HATCH CUT solid 17:4:0:closed:774.309651 1 16744448 DASHED 50 2 - 33554508",
                                "HATCH MARK solid 17:1:0:closed:78.5398163 5 - - - - - -",
                                "LWPOLYLINE CUT closed 6 774.309651 1 16744448 DASHED 50 2 3 33554508",
                                "LWPOLYLINE MARK closed 2 78.5398163 5 - - - - - -", kLayers}})},
        AttributesCase{"circles-r13.dxf",
                       {"--fill", "--to-layer", "FILL"},
                       {"errors 0", "HATCH FILL solid 17:2:0:closed:582.987355 1 - DASHED - 2 - -",
                        "HATCH FILL solid 17:1:0:closed:78.5398163 - - - - - - -", "ARC FILL 1 - DASHED - 2 3 -",
                        "ARC FILL 1 - DASHED - 2 3 -", "CIRCLE FILL - - - - - - -", "layers 0 CUT Defpoints FILL"}}),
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

// A ring of six circles around a hole, in the colour given (none: by layer). Its envelope
// spans x -32..32 and y -kRingTop..kRingTop and is the whole drawing, so the box of the ink
// is the box of the envelope, and a point of the drawing has its place in the picture.
std::string ringDxf(const char* version, const char* colour = nullptr)
{
    std::vector<e2e::DxfCircle> ring;
    for (int k = 0; k < 6; ++k)
        ring.push_back({20 * std::cos(k * M_PI / 3), 20 * std::sin(k * M_PI / 3), 12});
    std::string input = e2e::circlesDxf(ring, version);
    if (colour != nullptr)
        for (std::size_t at = 0; (at = input.find("  8\n0\n", at)) != std::string::npos; at += 12)
            input.insert(at + 6, std::string(" 62\n") + colour + "\n");
    return input;
}
const double kRingTop = 12 + 20 * std::sin(M_PI / 3);

std::pair<int, int> ringPixel(const Picture& p, double x, double y)
{
    const double scale = (p.x1 - p.x0) / 64.0;
    return {static_cast<int>(std::lround(p.x0 + (x + 32) * scale)),
            static_cast<int>(std::lround(p.y0 + (kRingTop - y) * scale))};
}

// The tool's output of input under the options, drawn by LibreCAD; "skip" where it is missing.
std::string drawOutput(const e2e::TempDir& dir, const std::string& input, const std::vector<std::string>& options,
                       Picture& p, bool monochrome = true)
{
    makeOutput(dir, input, options);
    return drawByLibreCad(dir, "out.dxf", p, monochrome);
}

struct DrawCase {
    const char* version;  // of the input: R12 gets ARC and POLYLINE, R2000 ARC and LWPOLYLINE
    const char* option;
};

class DrawnByLibreCad : public testing::TestWithParam<DrawCase> {};

TEST_P(DrawnByLibreCad, TheOutlineWhereItBelongsAndNothingInTheHole)
{
    e2e::TempDir dir;
    const std::string option = GetParam().option;
    Picture p;
    const std::string error
        = drawOutput(dir, ringDxf(GetParam().version),
                     option.empty() ? std::vector<std::string>{} : std::vector<std::string>{option}, p);
    if (error == "skip")
        GTEST_SKIP() << "no librecad or pdftoppm (Debian: librecad, poppler-utils)";
    ASSERT_EQ(error, "");
    ASSERT_GT(p.x1, p.x0) << "nothing is drawn";
    const double scale = (p.x1 - p.x0) / 64.0;
    EXPECT_NEAR((p.y1 - p.y0) / scale, 2 * kRingTop, 1) << "the drawing is not in its proportions";
    // On the outline: the far sides of the circles at 0, 90 and 210 degrees.
    for (const auto& [x, y] : {std::pair{32.0, 0.0}, {10.0, 17.32 + 12}, {-10 - 12 * 0.5, -17.32 - 12 * 0.866}}) {
        const auto [u, v] = ringPixel(p, x, y);
        EXPECT_TRUE(p.inkNear(u, v, 2)) << "no outline at (" << x << ", " << y << ")";
    }
    // In the hole, and on the circles where another one covers them: nothing.
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {20.0, 12.0}, {-20.0, -12.0}}) {
        const auto [u, v] = ringPixel(p, x, y);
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
// pixel of it, in either form, and its fill.
TEST(DrawnByLibreCad, InTheColourOfTheCircles)
{
    for (const char* option : {"", "--polylines", "--fill"}) {
        e2e::TempDir dir;
        Picture p;
        const std::string error
            = drawOutput(dir, ringDxf("AC1015", "1"),
                         *option ? std::vector<std::string>{option} : std::vector<std::string>{}, p, false);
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

namespace {

// The ring's fill, in each form and in R13: LibreCAD fills the discs, the parts where they
// overlap too, and leaves the hole and the outside open.
TEST(DrawnByLibreCad, TheFillOverTheDiscsAndTheHoleLeftOpen)
{
    for (const auto& [version, option] :
         {std::pair{"AC1015", ""}, std::pair{"AC1015", "--polylines"}, std::pair{"AC1012", ""}}) {
        e2e::TempDir dir;
        std::vector<std::string> options = {"--fill"};
        if (*option)
            options.push_back(option);
        Picture p;
        const std::string error = drawOutput(dir, ringDxf(version), options, p);
        if (error == "skip")
            GTEST_SKIP() << "no librecad or pdftoppm (Debian: librecad, poppler-utils)";
        ASSERT_EQ(error, "");
        ASSERT_GT(p.x1, p.x0) << "nothing is drawn";
        const auto inkAt = [&](double x, double y) {
            const auto [u, v] = ringPixel(p, x, y);
            return p.inkNear(u, v, 0);
        };
        // Filled: the circles' centres, a point where two overlap, a point near the outline.
        for (const auto& [x, y] : {std::pair{20.0, 0.0}, {-10.0, -17.32}, {15.0, 8.66}, {30.0, 0.0}})
            EXPECT_TRUE(inkAt(x, y)) << version << " " << option << ": no fill at (" << x << ", " << y << ")";
        // Open: the hole, near its edge, and outside between two circles.
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {6.0, 0.0}, {-3.0, 5.0}, {27.0, 15.6}})
            EXPECT_FALSE(inkAt(x, y)) << version << " " << option << ": ink at (" << x << ", " << y << ")";
    }
}

// The fills against the union of the discs as Shapely makes it: a fill for each of its
// outlines, an island for each of its holes, every path closed, and the signed areas of the
// paths summing to its area. A ring with a disc in its hole (a fill within the hole), and
// random sets with holes.
TEST(ReadByEzdxf, FillsAsTheUnionOfTheDiscsHasItsPartsHolesAndArea)
{
    std::vector<e2e::DxfCircle> ringAndIsland = {{0, 0, 3}};
    for (int k = 0; k < 8; ++k)
        ringAndIsland.push_back({15 * std::cos(k * M_PI / 4), 15 * std::sin(k * M_PI / 4), 6.5});
    std::vector<std::vector<e2e::DxfCircle>> drawings = {ringAndIsland};
    for (const unsigned seed : {7u, 8u}) {
        std::mt19937_64 random(seed);
        const auto uniform = [&](double from, double to) { return from + (to - from) * (random() >> 11) * 0x1p-53; };
        std::vector<e2e::DxfCircle> circles;
        for (int k = 0; k < 150; ++k)
            circles.push_back({uniform(0, 100), uniform(0, 100), uniform(3, 8)});
        drawings.push_back(circles);
    }
    for (std::size_t d = 0; d < drawings.size(); ++d) {
        e2e::TempDir dir;
        makeOutput(dir, e2e::circlesDxf(drawings[d], "AC1015"), {"--fill"});
        const e2e::Outcome read = e2e::runCommand(
            dir.path(), {"/usr/bin/python3", SOTOWA_DXF_CLIENT_CHECK, "--union", "in.dxf", "out.dxf"});
        if (read.status == kSkipped || read.status == 127)
            GTEST_SKIP() << "ezdxf cannot be run: " << read.err;
        ASSERT_EQ(read.status, 0) << read.err;
        std::size_t fills = 0, islands = 0, open = 0, outlines = 0, holes = 0;
        double area = 0, unionArea = 0;
        std::istringstream lines(read.out);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            if (kind == "union") {
                std::string parts;
                words >> parts;
                if (parts == "-")
                    GTEST_SKIP() << "no Shapely (Debian: python3-shapely)";
                outlines = std::stoul(parts);
                words >> holes >> unionArea;
            }
            if (kind != "HATCH")
                continue;
            ++fills;
            std::string layer, fill, path;
            words >> layer >> fill;
            for (bool first = true; words >> path; first = false) {
                // flags:edges:clockwise edges:closed:area
                islands += first ? 0 : 1;
                open += path.find(":closed:") == std::string::npos;
                area += std::stod(path.substr(path.rfind(':') + 1));
            }
        }
        EXPECT_EQ(fills, outlines) << "drawing " << d << ":\n" << read.out;
        EXPECT_EQ(islands, holes) << "drawing " << d;
        EXPECT_EQ(open, 0u) << "drawing " << d;
        EXPECT_NEAR(area, unionArea, 2e-6 * unionArea) << "drawing " << d;
    }
}

// Two discs of radius r about (-d, 0) and (d, 0), their inner corners rounded by concave arcs
// of radius R about (0, c) and (0, -c), c = sqrt((r + R)^2 - d^2), as a cutter of radius R
// leaves them: the outline runs counter-clockwise, the roundings clockwise about their
// centres, each meeting a circle where the line of their centres crosses it. Made by hand,
// as an answer with concave arcs in an outline would be. Upright, it is turned a quarter
// counter-clockwise, so that the rounding on the left runs through the angle 0.
struct RoundedPair {
    double d = 10, r = 12, R = 4;
    bool upright = false;
    // A point of the pair, lying or upright.
    envelope::Point place(double x, double y) const { return upright ? envelope::Point{-y, x} : envelope::Point{x, y}; }
    double c() const { return std::sqrt((r + R) * (r + R) - d * d); }
    // The angle at a circle's centre between the x axis and the centre of a rounding.
    double alpha() const { return std::atan2(c(), d); }
    // The area the other way: the four half-discs, the two triangles of the centres less
    // the sectors within them (two of each circle, one of each rounding), whose overlaps
    // with the discs' lens cancel.
    double area() const { return 2 * M_PI * r * r + 2 * d * c() - 2 * alpha() * r * r - (M_PI - 2 * alpha()) * R * R; }
    envelope::Loop loop() const
    {
        const double a = alpha() * 180 / M_PI;
        const auto meeting = [&](double x, double y) {  // from the circle at (x, 0) towards (0, y)
            return envelope::Point{x - r * x / (r + R), r * y / (r + R)};
        };
        const envelope::Point rightTop = meeting(d, c()), leftTop = meeting(-d, c()), leftBottom = meeting(-d, -c()),
                              rightBottom = meeting(d, -c());
        envelope::Loop loop;
        loop.arcs = {{{d, 0, r}, {a - 180, 180 - a}, rightBottom, rightTop, true, 1},
                     {{0, c(), R}, {180 + a, 360 - a}, rightTop, leftTop, false, std::nullopt},
                     {{-d, 0, r}, {a, 360 - a}, leftTop, leftBottom, true, 0},
                     {{0, -c(), R}, {a, 180 - a}, leftBottom, rightBottom, false, std::nullopt}};
        loop.area = area();
        for (envelope::OutlineArc& arc : loop.arcs) {
            const envelope::Point centre = place(arc.circle.x, arc.circle.y);
            arc.circle.x = centre.x;
            arc.circle.y = centre.y;
            arc.start = place(arc.start.x, arc.start.y);
            arc.end = place(arc.end.x, arc.end.y);
            if (upright)
                arc.arc = envelope::toNormalForm(arc.arc.start + 90, arc.arc.end + 90);
        }
        return loop;
    }
};

// The rounded pair as the tool writes a fill and an outline: a DXF of R2000 of its HATCH
// and its arcs, written by the tool's own writer.
void writeRoundedPair(const std::string& path, const RoundedPair& pair)
{
    const std::string head
        = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$HANDSEED\n  5\n10\n  0\nENDSEC\n"
          "  0\nSECTION\n  2\nENTITIES\n";
    const std::string tail = "  0\nENDSEC\n  0\nEOF\n";
    io::Stream out;
    ASSERT_TRUE(out.openWrite(path.c_str()));
    out.putBytes(head.data(), head.size());
    {
        dxf::EntityWriter writer(out, {"\n", 1015, true, "", 1});
        const envelope::Loop loop = pair.loop();
        const envelope::Loop* paths[] = {&loop};
        writer.hatch(paths);
        for (const envelope::OutlineArc& a : loop.arcs)
            writer.arc(a.circle, a.arc);
    }
    out.putBytes(tail.data(), tail.size());
    ASSERT_TRUE(out.close());
}

// ezdxf reads the two clockwise edges as such, the path closed, enclosing the pair's area.
TEST(ReadByEzdxf, AFillWithClockwiseEdgesInItsOutline)
{
    for (const bool upright : {false, true}) {
        e2e::TempDir dir;
        const RoundedPair pair{.upright = upright};
        writeRoundedPair(dir.file("pair.dxf"), pair);
        const e2e::Outcome read
            = e2e::runCommand(dir.path(), {"/usr/bin/python3", SOTOWA_DXF_CLIENT_CHECK, "pair.dxf"});
        if (read.status == kSkipped || read.status == 127)
            GTEST_SKIP() << "ezdxf cannot be run: " << read.err;
        ASSERT_EQ(read.status, 0) << read.err;
        const std::string expected = "errors 0\nHATCH 0 solid 17:4:2:closed:";
        ASSERT_EQ(read.out.substr(0, expected.size()), expected) << upright << "\n" << read.out;
        EXPECT_NEAR(std::stod(read.out.substr(expected.size())), pair.area(), 1e-9 * pair.area()) << read.out;
    }
}

// LibreCAD fills the rounded corners up to their arcs and no further: the arcs are drawn
// clockwise, not as the rest of their circles.
TEST(DrawnByLibreCad, AFillWithClockwiseEdgesUpToTheirArcs)
{
    for (const bool upright : {false, true}) {
        e2e::TempDir dir;
        const RoundedPair pair{.upright = upright};
        writeRoundedPair(dir.file("pair.dxf"), pair);
        Picture p;
        const std::string error = drawByLibreCad(dir, "pair.dxf", p);
        if (error == "skip")
            GTEST_SKIP() << "no librecad or pdftoppm (Debian: librecad, poppler-utils)";
        ASSERT_EQ(error, "");
        ASSERT_GT(p.x1, p.x0) << "nothing is drawn";
        // Lying, the drawing spans x -(d + r)..(d + r), y -r..r; upright the other way round.
        const envelope::Point half = pair.place(pair.d + pair.r, pair.r);
        const double halfWidth = std::abs(half.x), halfHeight = std::abs(half.y);
        const double scale = (p.x1 - p.x0) / (2 * halfWidth);
        EXPECT_NEAR((p.y1 - p.y0) / scale, 2 * halfHeight, 1) << upright << ": the drawing is not in its proportions";
        // Ink at a point of the pair, lying.
        const auto inkAt = [&](double x, double y) {
            const envelope::Point at = pair.place(x, y);
            return p.inkNear(static_cast<int>(std::lround(p.x0 + (at.x + halfWidth) * scale)),
                             static_cast<int>(std::lround(p.y0 + (halfHeight - at.y) * scale)), 0);
        };
        // The sharp corner the discs alone would leave, and the rounding's nearest point.
        const double corner = std::sqrt(pair.r * pair.r - pair.d * pair.d), rounding = pair.c() - pair.R;
        EXPECT_TRUE(inkAt(0, 0)) << upright << ": the middle is not filled";
        for (const double side : {1.0, -1.0}) {
            const std::string id = (upright ? "upright, " : "lying, ") + std::to_string(side);
            EXPECT_TRUE(inkAt(0, side * (corner + rounding) / 2)) << id << ": the rounded corner is not filled";
            EXPECT_FALSE(inkAt(0, side * (rounding + 1.5))) << id << ": a fill beyond the rounding";
            EXPECT_FALSE(inkAt(0, side * pair.c())) << id << ": a fill about the rounding's centre";
        }
    }
}

}  // namespace
