// same_bytes_test.cpp - the lifted runs of both programs write the same bytes on any heap and
// from any build: the programs under test (this build's with jemalloc preloaded, or the
// Windows build under its emulator, see tools/test-windows) against this build's own on the
// plain heap, on the recorded lifted cases, the DXF fixtures (plain, with --polylines, and
// rounded and shrunk) and random sets of thousands of circles.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "dxf_files.h"
#include "harness.h"

#ifndef SOTOWA_CASES_DIR
// Used when the build defines no path. The name is relative, so it is looked up from the directory
// in which the test is started.
#define SOTOWA_CASES_DIR "cases"
#endif
#ifndef SOTOWA_DXF_FIXTURES
#define SOTOWA_DXF_FIXTURES "dxf"
#endif
#ifndef SOTOWA_JEMALLOC
#define SOTOWA_JEMALLOC ""
#endif

namespace {

// Passed by randomCircles to both exchangeFile and circlesDxf, so the filter and the DXF program
// are tested on the same set.
struct Circle {
    double x, y, r;
};

// Comparable circles in a square, crossing and leaving holes, with the decimals of a drawing.
std::vector<Circle> randomCircles(int n, unsigned seed)
{
    // A fixed seed per set: the id in a failure message (circle count and seed) is enough to build
    // the set again.
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> at(0, 100), radius(0.5, 2.5);
    std::vector<Circle> cs;
    // The side grows with the root of n, which keeps the density at 300 circles per 100 by 100
    // square: n = 300 gives a factor of 1, n = 3000 about 3.16, a square some 316 wide. Larger
    // sets therefore cross about as often per circle as small ones.
    const double side = std::sqrt(n / 300.0);
    for (int k = 0; k < n; ++k) {
        char text[96];
        // Written out and read back, so that each double is exactly what six decimals spell.
        // exchangeFile then prints the same decimals again, and the DXF gets no digits that the
        // "ci" records lack.
        std::snprintf(text, sizeof text, "%.6f %.6f %.6f", at(random) * side, at(random) * side, radius(random));
        Circle c{};
        std::sscanf(text, "%lf %lf %lf", &c.x, &c.y, &c.r);
        cs.push_back(c);
    }
    return cs;
}

std::string exchangeFile(const std::vector<Circle>& cs)
{
    std::string text;
    for (const Circle& c : cs) {
        char line[128];
        std::snprintf(line, sizeof line, "ci %.6f %.6f %.6f\r\n", c.x, c.y, c.r);
        text += line;
    }
    return text;
}

class SameBytes : public testing::Test {
protected:
    void SetUp() override
    {
        // The emulator is asked about first, because a run under it compares two builds and needs
        // no second heap. Otherwise an empty path or an unreadable library skips the test, since
        // both runs would use the same heap.
        if (!e2e::underEmulator() && (std::string(SOTOWA_JEMALLOC).empty() || access(SOTOWA_JEMALLOC, R_OK) != 0))
            GTEST_SKIP() << "no jemalloc to preload (Debian: libjemalloc2), and no other build under test";
    }

    // The program under test: on the other heap unless it is the other build.
    static e2e::ChildSetup otherHeap()
    {
        if (e2e::underEmulator())
            return {};
        // The variable is set when the returned function is called, not here, so asking for the
        // setup leaves the test's own environment alone. The loader reads LD_PRELOAD at program
        // start, so it has to be set before the program is executed.
        return [] { setenv("LD_PRELOAD", SOTOWA_JEMALLOC, 1); };
    }

    // The lines of two results that differ, for the message.
    static std::string difference(const std::string& a, const std::string& b)
    {
        // One offset serves both texts, which holds only while their line feeds stand at the same
        // places.
        std::size_t line = 0, at = 0, differing = 0;
        std::string first;
        while (at < a.size() || at < b.size()) {
            const std::size_t ea = a.find('\n', at), eb = b.find('\n', at);
            const std::string la = a.substr(at, ea == std::string::npos ? std::string::npos : ea - at);
            const std::string lb = b.substr(at, eb == std::string::npos ? std::string::npos : eb - at);
            if (la != lb) {
                if (differing++ == 0)
                    first = "line " + std::to_string(line + 1) + ": " + la + " against " + lb;
            }
            if (ea != eb || ea == std::string::npos)
                break;
            at = ea + 1;
            ++line;
        }
        return std::to_string(differing) + " differing lines, the first " + first;
    }

    static void expectSameFilterResult(const std::string& id, const std::string& input,
                                       const std::vector<std::string>& args)
    {
        std::string results[2];
        for (int k = 0; k < 2; ++k) {
            // A fresh directory for each run: the result replaces the input under the same name,
            // so the second program would otherwise read the first one's result.
            e2e::TempDir dir;
            e2e::writeFile(dir.file("ROV_TEMP.TXT"), input);
            // Run 0 is the reference, this build on the plain heap; run 1 is the program under
            // test.
            std::vector<std::string> argv = k == 0 ? e2e::nativeFilterCommand() : e2e::filterCommand();
            argv.insert(argv.end(), args.begin(), args.end());
            const e2e::Outcome r = e2e::runCommand(dir.path(), argv, k == 0 ? e2e::ChildSetup{} : otherHeap());
            // A failed run leaves only this function; the caller's loop goes on with its next
            // case.
            ASSERT_EQ(r.status, 0) << id << ": " << r.err;
            results[k] = e2e::readFile(dir.file("ROV_TEMP.TXT"));
        }
        // Compared as a bool, so a failure prints the first differing line instead of two whole
        // files.
        EXPECT_TRUE(results[0] == results[1]) << id << ": " << difference(results[0], results[1]);
    }

    static void expectSameDxf(const std::string& id, const std::string& drawing)
    {
        // Plain, as polylines, and rounded and shrunk, whose arcs are cut where they cross.
        const std::vector<std::vector<std::string>> variants
            = {{}, {"--polylines"}, {"--polylines", "--round", "0.5", "--shrink", "0.25"}};
        for (const std::vector<std::string>& options : variants) {
            std::string results[2];
            for (int k = 0; k < 2; ++k) {
                e2e::TempDir dir;
                e2e::writeFile(dir.file("in.dxf"), drawing);
                std::vector<std::string> args = options;
                // The options come first, then the input and output names.
                args.insert(args.end(), {"in.dxf", "out.dxf"});
                const std::vector<std::string> argv = k == 0 ? e2e::nativeDxfCommand(args) : e2e::dxfCommand(args);
                const e2e::Outcome r = e2e::runCommand(dir.path(), argv, k == 0 ? e2e::ChildSetup{} : otherHeap());
                ASSERT_EQ(r.status, 0) << id << ": " << r.err;
                results[k] = e2e::readFile(dir.file("out.dxf"));
            }
            std::string variant;
            for (const std::string& o : options)
                variant += " " + o;
            EXPECT_TRUE(results[0] == results[1]) << id << variant << ": " << difference(results[0], results[1]);
        }
    }
};

TEST_F(SameBytes, InTheRecordedLiftedCases)
{
    for (const std::string& name : e2e::listNames(SOTOWA_CASES_DIR)) {
        const std::string dir = std::string(SOTOWA_CASES_DIR) + "/" + name;
        const std::string argsText = e2e::readFile(dir + "/args");
        std::vector<std::string> args;
        // One argument a line. A last line without a line feed still counts, and a final line feed
        // adds no empty argument: "-n0\n-h0\n" gives two.
        for (std::size_t at = 0; at < argsText.size();) {
            const std::size_t end = argsText.find('\n', at);
            args.push_back(argsText.substr(at, end - at));
            at = end == std::string::npos ? argsText.size() : end + 1;
        }
        bool lifted = false;
        // Lifted means that some argument starts with "-n", whatever number follows; other
        // recorded cases are passed over.
        for (const std::string& a : args)
            lifted = lifted || a.rfind("-n", 0) == 0;
        if (lifted)
            expectSameFilterResult(name, e2e::readFile(dir + "/before/ROV_TEMP.TXT"), args);
    }
}

TEST_F(SameBytes, InTheDxfFixturesPlainAsPolylinesAndOffset)
{
    for (const std::string& name : e2e::listNames(SOTOWA_DXF_FIXTURES))
        expectSameDxf(name, e2e::readFile(std::string(SOTOWA_DXF_FIXTURES) + "/" + name));
}

TEST_F(SameBytes, InRandomSetsOfThousandsOfCircles)
{
    struct Set {
        int circles;
        unsigned seed;
    };
    // Even the largest set, at one short record a circle, stays below the filter's limit of 50000
    // records, beyond which it would exit with status 1.
    for (const Set& s : {Set{300, 1}, Set{300, 2}, Set{3000, 3}, Set{20000, 4}}) {
        const std::vector<Circle> cs = randomCircles(s.circles, s.seed);
        const std::string id = std::to_string(s.circles) + " circles, seed " + std::to_string(s.seed);
        // Without -n0 the default limit of 15 "ci" records would apply and nearly all of the set
        // would be copied through instead of computed.
        expectSameFilterResult(id, exchangeFile(cs), {"-n0"});
        // Each DXF set costs six runs, three variants by two programs; the set of 20000 goes
        // through the filter alone.
        if (s.circles <= 3000) {
            std::vector<e2e::DxfCircle> dxf;
            for (const Circle& c : cs)
                dxf.push_back({c.x, c.y, c.r});
            expectSameDxf(id, e2e::circlesDxf(dxf));
        }
    }
}

}  // namespace
