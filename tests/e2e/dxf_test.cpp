// dxf_test.cpp - sotowa-dxf run as a user runs it, in a fresh directory: what it keeps of a
// drawing byte for byte, the entities and handles it adds, its options, and how it refuses
// bad input and wrong arguments without touching the output.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>

#include "dxf/tool.h"
#include "dxf_files.h"
#include "harness.h"

#ifndef SOTOWA_DXF_FIXTURES
#define SOTOWA_DXF_FIXTURES "tests/e2e/dxf"
#endif
#ifndef SOTOWA_EXAMPLES_DIR
#define SOTOWA_EXAMPLES_DIR "examples"
#endif
#ifndef SOTOWA_VERSION
#define SOTOWA_VERSION "?"
#endif

namespace {

std::string fixture(const std::string& name)
{
    return e2e::readFile(std::string(SOTOWA_DXF_FIXTURES) + "/" + name);
}

struct Ran {
    e2e::Outcome outcome;
    std::string output;
    std::vector<std::string> names;  // left in the directory
};

Ran runOn(const std::string& input, const std::vector<std::string>& options)
{
    e2e::TempDir dir;
    e2e::writeFile(dir.file("in.dxf"), input);
    std::vector<std::string> args = options;
    args.push_back("in.dxf");
    args.push_back("out.dxf");
    Ran r{e2e::runCommand(dir.path(), e2e::dxfCommand(args)), e2e::readFile(dir.file("out.dxf")), {}};
    r.names = e2e::listNames(dir.path());
    return r;
}

std::uint64_t hex(const std::string& s)
{
    std::uint64_t v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v, 16);
    return v;
}

bool isHandleCode(int code)
{
    return code == 5 || code == 105 || (code >= 320 && code <= 369);
}

struct KeepCase {
    const char* fixture;
    std::vector<std::string> options;
    std::vector<std::string> takenLayers;  // of the circles that must be gone
    const char* toLayer;                   // of the new entities; nullptr: a layer of the circles taken
    bool handles;
};

void PrintTo(const KeepCase& c, std::ostream* os)
{
    *os << c.fixture;
    for (const std::string& o : c.options)
        *os << " " << o;
}

class Keeps : public testing::TestWithParam<KeepCase> {};

// The output is the input with the model space's circles taken out, $HANDSEED raised and the
// new entities in front of the ENTITIES section's end: every other group as it was, to the
// byte, line ends included.
TEST_P(Keeps, EveryOtherByteAndAddsTheEnvelopeAtTheEndOfTheEntities)
{
    const KeepCase& c = GetParam();
    const std::string input = fixture(c.fixture);
    const Ran r = runOn(input, c.options);
    ASSERT_EQ(r.outcome.status, 0) << r.outcome.err;
    const bool keep = std::find(c.options.begin(), c.options.end(), "--keep") != c.options.end();
    const bool fill = std::find(c.options.begin(), c.options.end(), "--fill") != c.options.end();

    // The input's groups, taken circles removed, the output's new entities, $HANDSEED and
    // (for a new layer) the LAYER table's count and new entry put where they must stand.
    const std::vector<e2e::Group> in = e2e::readGroups(input), out = e2e::readGroups(r.output);
    std::vector<e2e::Group> expected;
    std::string section, table;
    std::uint64_t largestHandle = 0;
    bool skipping = false, seedNext = false, tableHead = false;
    std::size_t taken = 0;
    std::size_t o = 0;  // where the output stands
    for (std::size_t k = 0; k < in.size(); ++k) {
        const e2e::Group& g = in[k];
        if (isHandleCode(g.code))
            largestHandle = std::max(largestHandle, hex(g.value));
        if (k > 0 && in[k - 1].code == 0 && in[k - 1].value == "SECTION")
            section = g.value;
        if (g.code == 0)
            skipping = false;
        const bool paper = [&] {
            for (std::size_t j = k + 1; j < in.size() && in[j].code != 0; ++j)
                if (in[j].code == 67 && in[j].value == "1")
                    return true;
            return false;
        }();
        if (section == "ENTITIES" && g.code == 0 && g.value == "CIRCLE" && !keep && !paper) {
            std::string layer;
            for (std::size_t j = k + 1; j < in.size() && in[j].code != 0; ++j)
                if (in[j].code == 8)
                    layer = in[j].value;
            skipping = std::find(c.takenLayers.begin(), c.takenLayers.end(), layer) != c.takenLayers.end();
            taken += skipping;
        }
        if (section == "ENTITIES" && g.code == 0 && g.value == "ENDSEC") {
            // The new entities stand in the output from here up to its ENDSEC.
            while (o < out.size() && !(out[o].code == 0 && out[o].value == "ENDSEC"))
                expected.push_back(out[o++]);
            section.clear();
        }
        if (g.code == 0)
            tableHead = g.value == "TABLE";
        if (tableHead && g.code == 2)
            table = g.value;
        if (table == "LAYER" && g.code == 0 && g.value == "ENDTAB") {
            // A new layer's entry, if any, stands in the output from here up to its ENDTAB.
            while (o < out.size() && !(out[o].code == 0 && out[o].value == "ENDTAB"))
                expected.push_back(out[o++]);
            table.clear();
        }
        if (skipping)
            continue;
        e2e::Group kept = g;
        if (((seedNext && g.code == 5 && c.handles) || (tableHead && table == "LAYER" && g.code == 70))
            && expected.size() < out.size())
            kept.valueLine = out[expected.size()].valueLine;
        seedNext = g.code == 9 && g.value == "$HANDSEED";
        expected.push_back(kept);
        o = expected.size();
    }
    EXPECT_EQ(e2e::visible(r.output), e2e::visible(e2e::joined(expected)));

    // The new entities, behind the input's entities that stay: ARC and CIRCLE (and with
    // --fill a HATCH before them) on the expected layer, with fresh handles in a file that
    // has handles, and none in one that has not.
    const std::vector<e2e::Entity> before = e2e::entitiesOf(input), after = e2e::entitiesOf(r.output);
    ASSERT_GT(after.size(), before.size() - taken);
    const std::size_t added = after.size() - (before.size() - taken);
    std::uint64_t seed = 0;
    for (std::size_t k = 0; k + 1 < out.size(); ++k)
        if (out[k].code == 9 && out[k].value == "$HANDSEED")
            seed = hex(out[k + 1].value);
    for (std::size_t k = after.size() - added; k < after.size(); ++k) {
        const e2e::Entity& e = after[k];
        EXPECT_TRUE(e.type == "ARC" || e.type == "CIRCLE" || (fill && e.type == "HATCH")) << e.type;
        ASSERT_NE(e.find(8), nullptr);
        if (c.toLayer != nullptr)
            EXPECT_EQ(e.find(8)->value, c.toLayer);
        else
            EXPECT_NE(std::find(c.takenLayers.begin(), c.takenLayers.end(), e.find(8)->value), c.takenLayers.end())
                << e.find(8)->value;
        const e2e::Group* handle = e.find(5);
        if (!c.handles) {
            EXPECT_EQ(handle, nullptr) << "an R12 entity with a handle";
            continue;
        }
        ASSERT_NE(handle, nullptr) << "a new entity without a handle";
        EXPECT_GT(hex(handle->value), largestHandle) << "a handle in use already";
        EXPECT_LT(hex(handle->value), seed) << "$HANDSEED is not past the new handles";
        ASSERT_NE(e.find(330), nullptr);
        EXPECT_EQ(e.find(330)->value, before.front().find(330)->value) << "the owner is not the model space";
    }
    EXPECT_EQ(r.names, (std::vector<std::string>{"in.dxf", "out.dxf"})) << "a temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, Keeps,
    testing::Values(KeepCase{"plate-r12.dxf", {}, {"HOLES", "PADS"}, nullptr, false},
                    KeepCase{"plate-r2000.dxf", {}, {"HOLES", "PADS"}, nullptr, true},
                    KeepCase{"plate-r2000-crlf.dxf", {}, {"HOLES", "PADS"}, nullptr, true},
                    KeepCase{"plate-r2018.dxf", {}, {"HOLES", "PADS"}, nullptr, true},
                    KeepCase{
                        "plate-r2018.dxf", {"--layer", "pads", "--to-layer", "OUTLINE"}, {"PADS"}, "OUTLINE", true},
                    KeepCase{"plate-r2000.dxf", {"--keep", "--grow=1.5"}, {"HOLES", "PADS"}, nullptr, true},
                    KeepCase{"plate-r12.dxf", {"--layer=HOLES", "--grow", "0"}, {"HOLES"}, "HOLES", false}),
    [](const testing::TestParamInfo<KeepCase>& info) { return std::to_string(info.index); });

INSTANTIATE_TEST_SUITE_P(
    Fills, Keeps,
    testing::Values(
        KeepCase{"plate-r2000-crlf.dxf", {"--fill"}, {"HOLES", "PADS"}, nullptr, true},
        KeepCase{"plate-r2018.dxf", {"--fill", "--layer", "pads", "--to-layer", "FILL"}, {"PADS"}, "FILL", true}),
    [](const testing::TestParamInfo<KeepCase>& info) { return std::to_string(info.index); });

TEST(Dxf, RewritesItsInputInPlaceWhenBothNamesAreOne)
{
    e2e::TempDir dir;
    const std::string input = fixture("plate-r2000.dxf");
    e2e::writeFile(dir.file("a.dxf"), input);
    const e2e::Outcome beside = e2e::runCommand(dir.path(), e2e::dxfCommand({"a.dxf", "b.dxf"}));
    const e2e::Outcome inPlace = e2e::runCommand(dir.path(), e2e::dxfCommand({"a.dxf", "a.dxf"}));
    ASSERT_EQ(beside.status, 0) << beside.err;
    ASSERT_EQ(inPlace.status, 0) << inPlace.err;
    EXPECT_EQ(e2e::readFile(dir.file("a.dxf")), e2e::readFile(dir.file("b.dxf")));
    EXPECT_EQ(e2e::listNames(dir.path()), (std::vector<std::string>{"a.dxf", "b.dxf"}));
}

TEST(Dxf, CountsTheCirclesItCannotTakeAndKeepsThem)
{
    std::string input = e2e::circlesDxf({{0, 0, 1}, {1e16, 0, 1}, {0, 0, 1e-14}, {3, 0, 1}});
    const std::string inf = input.substr(0, input.rfind("  0\nENDSEC")) + "  0\nCIRCLE\n 10\ninf\n 20\n0\n 40\n1\n";
    input = inf + input.substr(input.rfind("  0\nENDSEC"));
    const Ran r = runOn(input, {});
    ASSERT_EQ(r.outcome.status, 0) << r.outcome.err;
    EXPECT_EQ(r.outcome.err,
              "sotowa-dxf: in.dxf: kept 3 circles as they were: 3 not finite or beyond 1e15 or below "
              "a radius of 5e-13\n");
    std::size_t kept = 0, whole = 0;
    for (const e2e::Entity& e : e2e::entitiesOf(r.output)) {
        kept += e.type == "CIRCLE" && e.find(40)->value != "1.0";
        whole += e.type == "CIRCLE" && e.find(40)->value == "1.0";
    }
    EXPECT_EQ(kept, 3u) << "the circles it cannot take are not kept as they were";
    EXPECT_EQ(whole, 2u) << "the two circles apart are not drawn whole";
}

struct BadCase {
    const char* id;
    std::string input;
    std::string message;  // behind "sotowa-dxf: in.dxf:"
    std::vector<std::string> args = {"in.dxf", "out.dxf"};
    int status = 1;
};

// A DXF before R13 has no HATCH: --fill is refused there with status 2, as an option that
// cannot be followed, before anything is written.
std::string noFill(const std::string& version)
{
    return " --fill writes HATCH entities, which came with R13 (AC1012); this drawing " + version
        + ": save it as R13 or later, or leave out --fill";
}

TEST(Dxf, RefusesBadInputNamingTheLineAndLeavesTheOutputAsItWas)
{
    const std::string good = e2e::circlesDxf({{0, 0, 1}, {1, 0, 1}});
    const std::string noRadius = "  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n 10\n1\n 20\n2\n  0\nENDSEC\n  0\nEOF\n";
    const BadCase cases[] = {
        {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "\x00\x01",
         "1: a binary DXF: only DXF as text is read"},
        {"empty", "", "1: not a DXF file: it is empty"},
        {"no DXF", "hello\nworld\n", "1: not a DXF file: it does not begin with a group code"},
        {"no section", "  0\nLINE\n  0\nEOF\n", "1: not a DXF file: it does not begin with a SECTION"},
        {"truncated", good.substr(0, good.size() - 12), "30: the file ends without its EOF"},
        {"cut in a pair", good.substr(0, good.size() - 4), "31: the file ends after group code 0, before its value"},
        {"no radius", noRadius, "5: a CIRCLE without its radius (group 40)"},
        {"no centre", "  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n 40\n1\n  0\nENDSEC\n  0\nEOF\n",
         "5: a CIRCLE without its centre (groups 10 and 20)"},
        {"radius no number",
         "  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n 10\n0\n 20\n0\n 40\n1x\n  0\nENDSEC\n  0\nEOF\n",
         "12: the CIRCLE's group 40 \"1x\" is no number"},
        {"code no integer", "  0\nSECTION\n  2\nENTITIES\n 1o\nCIRCLE\n  0\nENDSEC\n  0\nEOF\n",
         "5: the group code \"1o\" is no integer"},
        {"no ENDSEC", "  0\nSECTION\n  2\nENTITIES\n  0\nEOF\n",
         "5: the section ENTITIES has no ENDSEC before this EOF"},
        {"R12 filled", fixture("plate-r12.dxf"), noFill("is AC1009 (R12)"), {"--fill", "in.dxf", "out.dxf"}, 2},
        {"R10 filled in place",
         e2e::circlesDxf({{0, 0, 1}}, "AC1006"),
         noFill("is AC1006"),
         {"in.dxf", "--polylines", "--fill", "in.dxf"},
         2},
        {"no version filled to standard output",
         good,
         noFill("names no version, which is R12"),
         {"--fill", "in.dxf", "-"},
         2},
    };
    for (const BadCase& c : cases)
        for (const bool outputThere : {false, true}) {
            e2e::TempDir dir;
            e2e::writeFile(dir.file("in.dxf"), c.input);
            if (outputThere)
                e2e::writeFile(dir.file("out.dxf"), "older\n");
            const auto before = e2e::snapshot(dir.path());
            const e2e::Outcome r = e2e::runCommand(dir.path(), e2e::dxfCommand(c.args));
            EXPECT_EQ(r.status, c.status) << c.id;
            EXPECT_EQ(r.err, "sotowa-dxf: in.dxf:" + c.message + "\n") << c.id;
            EXPECT_EQ(r.out, "") << c.id;
            EXPECT_TRUE(e2e::snapshot(dir.path()) == before) << c.id << ": the directory changed";
        }
}

// Only a regular file is read: a directory is no drawing, and a FIFO would hold the run
// until a writer came.
TEST(Dxf, AnInputThatIsNoRegularFileIsRefusedBeforeItIsRead)
{
    e2e::TempDir dir;
    std::filesystem::create_directory(dir.file("folder.dxf"));
    std::vector<std::string> notFiles{"folder.dxf"};
    // Wine shows a FIFO to a Windows program as no file type it knows; only Linux has one.
    if (!e2e::underEmulator()) {
        ASSERT_EQ(mkfifo(dir.file("fifo.dxf").c_str(), 0600), 0);
        notFiles.push_back("fifo.dxf");
    }
    for (const std::string& name : notFiles) {
        const e2e::Outcome r = e2e::runCommand(dir.path(), e2e::dxfCommand({name, "out.dxf"}));
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.err, "sotowa-dxf: cannot open " + name + ": it is no regular file\n") << name;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.dxf"))) << name;
    }
}

TEST(Dxf, AFileItCannotReadOrWriteFailsWithStatusOneAndLeavesNoTemporaryFile)
{
    e2e::TempDir dir;
    e2e::writeFile(dir.file("in.dxf"), e2e::circlesDxf({{0, 0, 1}}));
    const e2e::Outcome missing = e2e::runCommand(dir.path(), e2e::dxfCommand({"none.dxf", "out.dxf"}));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("sotowa-dxf: cannot open none.dxf", 0), 0u) << missing.err;
    // A directory in the output's place cannot be replaced by a file.
    e2e::runCommand(dir.path(), {"mkdir", "out.dxf"});
    const e2e::Outcome overDirectory = e2e::runCommand(dir.path(), e2e::dxfCommand({"in.dxf", "out.dxf"}));
    EXPECT_EQ(overDirectory.status, 1);
    EXPECT_EQ(overDirectory.err, "sotowa-dxf: cannot write out.dxf: it is no regular file\n");
    const e2e::Outcome noDirectory = e2e::runCommand(dir.path(), e2e::dxfCommand({"in.dxf", "no/out.dxf"}));
    EXPECT_EQ(noDirectory.status, 1);
    EXPECT_EQ(noDirectory.err.rfind("sotowa-dxf: cannot create a temporary file beside no/out.dxf: ", 0), 0u)
        << noDirectory.err;
    EXPECT_EQ(e2e::listNames(dir.path()), (std::vector<std::string>{"in.dxf", "out.dxf"}));
}

// Each names what is wrong: the option, the operand, the bound.
TEST(Dxf, WrongArgumentsGetTheUsageWithStatusTwo)
{
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, "needs INPUT and OUTPUT"},
        {{"in.dxf"}, "needs INPUT and OUTPUT"},
        {{"in.dxf", "out.dxf", "more.dxf"}, "needs INPUT and OUTPUT only, not a third operand more.dxf"},
        {{"--grow", "-1", "in.dxf", "out.dxf"}, "--grow needs a distance from 0 to 1e15 drawing units, not \"-1\""},
        {{"--grow=x", "in.dxf", "out.dxf"}, "--grow needs a distance from 0 to 1e15 drawing units, not \"x\""},
        {{"--grow=nan", "in.dxf", "out.dxf"}, "--grow needs a distance from 0 to 1e15 drawing units, not \"nan\""},
        {{"--grow", "1e20", "in.dxf", "out.dxf"}, "--grow needs a distance from 0 to 1e15 drawing units, not \"1e20\""},
        {{"--round", "-1", "in.dxf", "out.dxf"}, "--round needs a distance from 0 to 1e15 drawing units, not \"-1\""},
        {{"--shrink=inf", "in.dxf", "out.dxf"}, "--shrink needs a distance from 0 to 1e15 drawing units, not \"inf\""},
        {{"in.dxf", "out.dxf", "--shrink"}, "--shrink needs a value"},
        {{"--frobnicate", "in.dxf", "out.dxf"}, "unknown option --frobnicate"},
        {{"-p", "in.dxf", "out.dxf"}, "unknown option -p (a file of that name is ./-p)"},
        {{"in.dxf", "out.dxf", "--layer"}, "--layer needs a value"},
        {{"--keep=1", "in.dxf", "out.dxf"}, "--keep takes no value"},
        {{"--to-layer=", "in.dxf", "out.dxf"}, "--to-layer needs a layer name of one line, not \"\""},
    };
    for (const auto& c : cases) {
        e2e::TempDir dir;
        e2e::writeFile(dir.file("in.dxf"), e2e::circlesDxf({{0, 0, 1}}));
        const e2e::Outcome r = e2e::runCommand(dir.path(), e2e::dxfCommand(c.args));
        std::string id;
        for (const std::string& a : c.args)
            id += a + " ";
        EXPECT_EQ(r.status, 2) << id;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "sotowa-dxf: " + c.message) << id;
        EXPECT_NE(r.err.find("\nUsage: sotowa-dxf [OPTION]... INPUT OUTPUT"), std::string::npos) << id;
        EXPECT_NE(r.err.find("0 <= D <= 1e15"), std::string::npos) << id;
        EXPECT_EQ(e2e::listNames(dir.path()), std::vector<std::string>{"in.dxf"}) << id;
    }
}

TEST(Dxf, AnswersHelpAndVersionWhereverTheyStand)
{
    for (const auto& args : {std::vector<std::string>{"--help"},
                             {"in.dxf", "--help", "--grow=-1"},
                             {"-?"},
                             {"/?", "--version"},
                             {"--version"},
                             {"--keep", "--version", "--help"}}) {
        e2e::TempDir dir;
        const e2e::Outcome r = e2e::runCommand(dir.path(), e2e::dxfCommand(args));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        const bool version = args.front() == "--version" || args.front() == "--keep";
        if (version)
            EXPECT_EQ(r.out, "sotowa-dxf " SOTOWA_VERSION "\n");
        else
            EXPECT_EQ(r.out.rfind("Usage: sotowa-dxf", 0), 0u) << r.out;
        EXPECT_TRUE(e2e::listNames(dir.path()).empty());
    }
}

}  // namespace

namespace {

// Lines longer than the tool reads at once, one of them with its CR and LF on either side of
// a read's end: kept to the byte, and the circles behind them still found.
TEST(Dxf, KeepsLinesLongerThanOneReadAndFindsWhatFollowsThem)
{
    for (const char* lineEnd : {"\r\n", "\n"}) {
        // The comment's line end begins at the last byte of the first read of 65536 bytes.
        const std::string comment = "999" + std::string(lineEnd) + std::string(65535 - 3 - std::strlen(lineEnd), 'x')
            + lineEnd + "999" + lineEnd + std::string(200000, 'y') + lineEnd;
        const std::string input = comment + e2e::circlesDxf({{0, 0, 1}, {1, 0, 1}}, "AC1009", lineEnd);
        const Ran r = runOn(input, {});
        ASSERT_EQ(r.outcome.status, 0) << r.outcome.err;
        EXPECT_EQ(r.output.substr(0, comment.size()), comment);
        std::size_t arcs = 0, circles = 0;
        for (const e2e::Entity& e : e2e::entitiesOf(r.output)) {
            arcs += e.type == "ARC";
            circles += e.type == "CIRCLE";
            EXPECT_EQ(e.groups.front().codeLine, std::string("  0") + lineEnd) << "a line end not the file's";
        }
        EXPECT_EQ(arcs, 2u);
        EXPECT_EQ(circles, 0u);
    }
}

}  // namespace

namespace {

TEST(Dxf, TheExampleLeavesItsRecordedResult)
{
    const std::string dir = std::string(SOTOWA_EXAMPLES_DIR) + "/dxf/";
    const Ran r = runOn(e2e::readFile(dir + "plate.dxf"), {});
    EXPECT_EQ(r.outcome.status, 0);
    EXPECT_EQ(r.outcome.err, "sotowa-dxf: in.dxf: kept 1 circle as it was: 1 in blocks\n");
    EXPECT_TRUE(r.output == e2e::readFile(dir + "plate-envelope.dxf")) << "the result differs from the recorded one";
}

}  // namespace

namespace {

// A header written as some programs write it, its variables behind the header's ENDSEC:
// they are copied where they stand, and the user is told, with the line of the first.
TEST(Dxf, CopiesGroupsBetweenSectionsAsTheyAreAndSaysSo)
{
    const std::string input = fixture("between-sections.dxf");
    const Ran r = runOn(input, {});
    ASSERT_EQ(r.outcome.status, 0) << r.outcome.err;
    EXPECT_EQ(r.outcome.err,
              "sotowa-dxf: in.dxf:17: 6 groups stand between sections, outside any: copied as they are\n");
    // Up to the first circle, only $HANDSEED changes.
    const std::size_t circles = input.find("  0\nCIRCLE\n");
    std::string head = input.substr(0, circles);
    head.replace(head.find("FFFF\n"), 5, "10002\n");
    EXPECT_EQ(r.output.substr(0, circles + 1), head) << "the groups between the sections are not kept";
    std::size_t arcs = 0;
    for (const e2e::Entity& e : e2e::entitiesOf(r.output))
        arcs += e.type == "ARC";
    EXPECT_EQ(arcs, 2u);
}

std::string withHandSeed(const std::string& seed, const std::string& entityHandle)
{
    std::string s = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$HANDSEED\n  5\n" + seed
        + "\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  5\n" + entityHandle
        + "\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n";
    for (const char* x : {"0", "1.5"})
        s += std::string("  0\nCIRCLE\n100\nAcDbEntity\n  8\n0\n100\nAcDbCircle\n 10\n") + x + "\n 20\n0\n 40\n1\n";
    return s + "  0\nENDSEC\n  0\nEOF\n";
}

// Two arcs need two handles, and $HANDSEED one above them: near 2^64 there is no room for
// them, and the drawing is refused (a handle that wrapped to 0 would be another's).
TEST(Dxf, NeverWritesADuplicateHandle)
{
    const struct {
        const char* seed;
        const char* line;
        std::string err;  // empty: taken
    } cases[] = {
        {"FFFFFFFFFFFFFFFC", "20", ""},
        {"FFFFFFFFFFFFFFFD", "20",
         "sotowa-dxf: in.dxf:12: the handle FFFFFFFFFFFFFFFD leaves no room for 2 new handles below "
         "FFFFFFFFFFFFFFFF\n"},
        {"21", "FFFFFFFFFFFFFFFF",
         "sotowa-dxf: in.dxf:22: the handle FFFFFFFFFFFFFFFF leaves no room for 2 new handles below "
         "FFFFFFFFFFFFFFFF\n"},
    };
    for (const auto& c : cases) {
        const std::string input = withHandSeed(c.seed, c.line);
        const Ran r = runOn(input, {});
        EXPECT_EQ(r.outcome.err, c.err) << c.seed;
        if (!c.err.empty()) {
            EXPECT_EQ(r.outcome.status, 1) << c.seed;
            EXPECT_EQ(r.names, std::vector<std::string>{"in.dxf"}) << c.seed;
            continue;
        }
        ASSERT_EQ(r.outcome.status, 0) << c.seed;
        std::vector<std::uint64_t> handles;
        for (const e2e::Entity& e : e2e::entitiesOf(r.output))
            handles.push_back(hex(e.find(5)->value));
        EXPECT_EQ(handles, (std::vector<std::uint64_t>{0x20, 0xFFFFFFFFFFFFFFFD, 0xFFFFFFFFFFFFFFFE}));
        EXPECT_NE(r.output.find("$HANDSEED\n  5\nFFFFFFFFFFFFFFFF\n"), std::string::npos);
    }
}

// A value is read up to 4096 bytes: a layer name longer than that is not cut short in the
// new entities (on a layer that does not exist), the drawing is refused with its line.
TEST(Dxf, RefusesALayerNameLongerThanItReadsWithItsLine)
{
    std::string input = e2e::circlesDxf({{0, 0, 1}, {1, 0, 1}});
    const std::string longName(5000, 'L');
    input.replace(input.find("  8\n0\n"), 6, "  8\n" + longName + "\n");
    const Ran r = runOn(input, {});
    EXPECT_EQ(r.outcome.status, 1);
    EXPECT_EQ(r.outcome.err,
              "sotowa-dxf: in.dxf:8: the CIRCLE's group 8 is longer than 4096 bytes, more than is "
              "read of a value\n");
    EXPECT_EQ(r.names, std::vector<std::string>{"in.dxf"});
    // On a layer not taken it is copied as it was.
    const Ran other = runOn(input, {"--layer", "0"});
    ASSERT_EQ(other.outcome.status, 0) << other.outcome.err;
    EXPECT_NE(other.output.find("\n" + longName + "\n"), std::string::npos);
}

// A circle of the extrusion (0, 0, -1) lies in the drawing's plane, its own x mirrored: it
// is taken at (-x, y). The circles of another plane and of paper space are kept, each told.
TEST(Dxf, TakesMirroredCirclesAndCountsTheOthersApart)
{
    for (const char* name : {"attributes-r12.dxf", "attributes-r2018.dxf"}) {
        const Ran r = runOn(fixture(name), {});
        ASSERT_EQ(r.outcome.status, 0) << r.outcome.err;
        EXPECT_EQ(r.outcome.err,
                  "sotowa-dxf: in.dxf: kept 2 circles as they were: 1 in paper space, 1 in another plane\n");
        std::vector<std::pair<double, double>> centres;
        for (const e2e::Entity& e : e2e::entitiesOf(r.output))
            if (e.type == "ARC")
                centres.emplace_back(e.real(10), e.real(20));
        std::sort(centres.begin(), centres.end());
        centres.erase(std::unique(centres.begin(), centres.end()), centres.end());
        EXPECT_EQ(centres, (std::vector<std::pair<double, double>>{{0, 0}, {15, 0}, {25, 0}})) << name;
    }
}

// The groups carried stand where the entity's subclasses have them: the common ones behind
// AcDbEntity in its order, thickness in the entity's own subclass.
TEST(Dxf, WritesTheCarriedGroupsInTheirPlaces)
{
    const Ran r = runOn(fixture("attributes-r2018.dxf"), {});
    ASSERT_EQ(r.outcome.status, 0) << r.outcome.err;
    const std::vector<e2e::Entity> entities = e2e::entitiesOf(r.output);
    const auto arc
        = std::find_if(entities.begin(), entities.end(), [](const e2e::Entity& e) { return e.type == "ARC"; });
    ASSERT_NE(arc, entities.end());
    std::vector<std::string> codes;
    for (const e2e::Group& g : arc->groups)
        if (g.code != 0 && g.code != 5 && g.code != 330
            && (g.code < 10 || g.code > 51 || g.code % 10 == 8 || g.code % 10 == 9))
            codes.push_back(std::to_string(g.code) + " " + g.value);
    EXPECT_EQ(codes,
              (std::vector<std::string>{"100 AcDbEntity", "8 CUT", "6 DASHED", "62 1", "370 50", "48 2.0",
                                        "420 16744448", "440 33554508", "100 AcDbCircle", "39 3.0", "100 AcDbArc"}));
}

// A circle of radius exactly the distance shrunk by ends in a point: no loop is written for it,
// and the run says so; the circle beside it shrinks to a circle.
TEST(Dxf, SaysWhenACircleShrinksToAPoint)
{
    const std::string input = e2e::circlesDxf({{0, 0, 1.5}, {5, 0, 2}, {9, 0, 1}});
    const Ran r = runOn(input, {"--grow", "0.5", "--shrink", "2"});
    ASSERT_EQ(r.outcome.status, 0) << r.outcome.err;
    EXPECT_EQ(r.outcome.err, "sotowa-dxf: in.dxf: 1 circle shrinks to a point: no loop written for it\n");
    std::vector<std::string> radii;
    for (const e2e::Entity& e : e2e::entitiesOf(r.output))
        radii.push_back(e.type + " " + e.find(40)->value);
    EXPECT_EQ(radii, (std::vector<std::string>{"CIRCLE 0.5"}));
}

// A selection of layers that takes no circle says so, and names the layers that have some:
// the copy is made (status 0), as a drawing without circles on those layers is no fault.
TEST(Dxf, SaysWhenTheLayersSelectedHoldNoCircle)
{
    const std::string input = fixture("plate-r2000.dxf");
    const Ran r = runOn(input, {"--layer", "NOPE"});
    EXPECT_EQ(r.outcome.status, 0);
    EXPECT_EQ(r.outcome.err,
              "sotowa-dxf: in.dxf: no circle taken: none of the model space is on layer NOPE; "
              "circles are on layers HOLES, PADS\n");
    EXPECT_TRUE(r.output == input);
}

}  // namespace

namespace {

// Progress goes to a terminal alone, once a run takes a second: on one line, each state
// written over the one before from its start, and cleared at the end, so that nothing is
// left on the screen. A run on a pipe says nothing. (A fast machine may finish before the
// second: then only the form of what is shown is held.)
TEST(Dxf, ShowsProgressOnATerminalAloneAndClearsIt)
{
    if (e2e::underEmulator())
        GTEST_SKIP() << "no terminal under the emulator";
    e2e::TempDir dir;
    std::vector<e2e::DxfCircle> circles;
    for (long long k = 0; k < 150000; ++k)
        circles.push_back({(k * 7919 % 3001) * 1.0, (k * 104729 % 2999) * 1.0, 0.5 + k % 9 * 0.5});
    e2e::writeFile(dir.file("in.dxf"), e2e::circlesDxf(circles));
    const e2e::Outcome piped = e2e::runCommand(dir.path(), e2e::dxfCommand({"in.dxf", "piped.dxf"}));
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.err, "");

    std::string command;
    for (const std::string& a : e2e::dxfCommand({"in.dxf", "shown.dxf"}))
        command += "'" + a + "' ";
    const auto begun = std::chrono::steady_clock::now();
    const e2e::Outcome shown = e2e::runCommand(dir.path(), {"script", "-qec", command, "/dev/null"});
    const auto took = std::chrono::steady_clock::now() - begun;
    if (shown.status == 127)
        GTEST_SKIP() << "no script (Debian: util-linux)";
    ASSERT_EQ(shown.status, 0) << shown.out << shown.err;
    EXPECT_TRUE(e2e::readFile(dir.file("shown.dxf")) == e2e::readFile(dir.file("piped.dxf")));
    if (took > std::chrono::seconds(3)) {
        EXPECT_NE(shown.out.find("\rsotowa-dxf: in.dxf: "), std::string::npos) << "no progress in a long run";
    }
    // Every state begins at the line's start; the last clears the line with blanks.
    if (shown.out.empty())
        return;
    ASSERT_EQ(shown.out.back(), '\r') << "the cursor is not back at the line's start";
    const std::string screen = shown.out.substr(0, shown.out.size() - 1);
    std::size_t widest = 0;
    for (std::size_t at = 0; at < screen.size();) {
        ASSERT_EQ(screen[at], '\r') << screen;
        const std::size_t next = std::min(screen.find('\r', at + 1), screen.size());
        const std::string state = screen.substr(at + 1, next - at - 1);
        EXPECT_EQ(state.find('\n'), std::string::npos) << "progress on more than one line";
        widest = std::max(widest, state.size());
        const bool blank = state.find_first_not_of(' ') == std::string::npos;
        if (next == screen.size()) {
            EXPECT_TRUE(blank && state.size() == widest) << "the line is not cleared: " << screen;
        } else if (!blank) {
            EXPECT_TRUE(state.rfind("sotowa-dxf: in.dxf: reading", 0) == 0
                        || state.rfind("sotowa-dxf: in.dxf: finding the envelope", 0) == 0
                        || state.rfind("sotowa-dxf: in.dxf: writing", 0) == 0)
                << state;
        }
        at = next;
    }
}

// The phases a run has begun, as a caller that asked to be told hears them (the browser's
// page shows them so); the listener is a plain function, so the record is the test's own.
std::vector<std::string>& phasesTold()
{
    static std::vector<std::string> told;
    return told;
}

// The run tells each phase as it begins, in order, off a terminal too; a run that stops at
// a fault in the drawing tells no phase after reading.
TEST(Dxf, TellsEachPhaseAsItBeginsToTheCallerThatAsks)
{
    e2e::TempDir dir;
    e2e::writeFile(dir.file("in.dxf"), e2e::circlesDxf({{0, 0, 1}, {1.5, 0, 1}}));
    e2e::writeFile(dir.file("bad.dxf"), "  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n 10\nten\n");
    const std::vector<std::string> whole = {"reading", "finding the envelope", "writing"}, stopped = {"reading"};
    for (const auto& [input, status, phases] : {std::tuple{"in.dxf", 0, whole}, std::tuple{"bad.dxf", 1, stopped}}) {
        phasesTold().clear();
        std::FILE* console = std::tmpfile();
        ASSERT_NE(console, nullptr);
        int got = -1;
        {
            dxf::Run run;
            run.console.attachConsole(console);
            run.errors.attachConsole(console);
            run.progress.tellPhasesTo([](const char* what) { phasesTold().emplace_back(what); });
            std::string words[] = {"sotowa-dxf", dir.file(input), dir.file("out.dxf")};
            char* argv[] = {words[0].data(), words[1].data(), words[2].data()};
            got = dxf::runTool(run, 3, argv);
        }
        std::fclose(console);
        EXPECT_EQ(got, status) << input;
        EXPECT_EQ(phasesTold(), phases) << input;
    }
}

}  // namespace
