// windows_test.cpp - what only the Windows build meets: names looked up without case,
// options behind "/" and the exit statuses as Windows hands them on (a host that still
// holds its file open is in protocol_test.cpp). Run only under the emulator
// (tools/test-windows).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "harness.h"

#ifndef SOTOWA_CASES_DIR
#define SOTOWA_CASES_DIR "cases"
#endif

namespace {

const std::string kCase = std::string(SOTOWA_CASES_DIR) + "/two-crossing";

std::string caseFile(const std::string& name)
{
    return e2e::readFile(kCase + "/" + name);
}

class Windows : public testing::Test {
protected:
    void SetUp() override
    {
        if (!e2e::underEmulator())
            GTEST_SKIP() << "only for the Windows build under its emulator";
    }
};

// Windows, and Wine, look names up without case, but a replace onto a name that differs
// only in case keeps the old spelling on the disk: only the rename sequence brings the
// host's file under the upper-case name.
TEST_F(Windows, FindsTheExchangeFileUnderAnyCaseAndLeavesItInUpperCase)
{
    struct Case {
        const char* hostName;
        std::vector<std::string> args;
        bool stepNameTaken = false;  // ROV_x2x2.$$$ is a directory
    };
    const Case cases[] = {
        {"Rov_Temp.Txt", {}},
        {"rov_temp.TXT", {}},
        {"ROV_TEMP.txt", {}},
        // At a trace level the result stays in the scratch file, and the host's file is
        // still brought under the upper-case name.
        {"Rov_Temp.Txt", {"-t1"}},
        // Already in upper case, the file is left under its name: with the second step's
        // name taken by a directory, a detour would have put it back as rov_temp.txt.
        {"ROV_TEMP.TXT", {}, true},
    };
    const std::string input = caseFile("before/ROV_TEMP.TXT");
    const std::string result = caseFile("after/ROV_TEMP.TXT");
    for (const Case& c : cases) {
        const std::string id = std::string(c.hostName) + (c.args.empty() ? "" : " " + c.args[0]);
        e2e::TempDir dir;
        e2e::writeFile(dir.file(c.hostName), input);
        if (c.stepNameTaken) {
            ASSERT_EQ(mkdir(dir.file("ROV_x2x2.$$$").c_str(), 0700), 0) << id;
        }
        const e2e::Outcome r = e2e::runFilter(dir.path(), c.args);
        EXPECT_EQ(r.status, 0) << id;
        EXPECT_EQ(r.err, "") << id;
        const auto files = e2e::snapshot(dir.path());
        ASSERT_EQ(files.count("ROV_TEMP.TXT"), 1u) << id << ": the exchange file is not under its upper-case name";
        if (c.args.empty()) {
            EXPECT_EQ(files.size(), c.stepNameTaken ? 2u : 1u) << id;
            EXPECT_EQ(e2e::visible(files.at("ROV_TEMP.TXT")), e2e::visible(result)) << id;
        } else {
            EXPECT_EQ(files.size(), 2u) << id;
            EXPECT_TRUE(files.at("ROV_TEMP.TXT") == input) << id << ": the host's content changed";
            EXPECT_EQ(files.count("ROV_TEMP.$$$"), 1u) << id;
        }
    }
}

TEST_F(Windows, TakesOptionsBehindASlashInEitherCase)
{
    // Recorded cases run with "-" options, run again with the same options behind "/".
    struct Case {
        const char* recorded;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"single-circle-copy-off", {"/h1"}},
        {"single-circle-copy-off", {"/H1"}},
        {"pen-of-first-circle", {"/c1"}},
        {"two-crossing-copy-off-amp", {"/h1", "/A5"}},
        {"trace-1", {"/T1"}},
    };
    for (const Case& c : cases) {
        const std::string id = std::string(c.recorded) + " with " + c.args[0];
        const std::string rec = std::string(SOTOWA_CASES_DIR) + "/" + c.recorded;
        e2e::TempDir dir;
        e2e::writeFile(dir.file("ROV_TEMP.TXT"), e2e::readFile(rec + "/before/ROV_TEMP.TXT"));
        const e2e::Outcome r = e2e::runFilter(dir.path(), c.args);
        EXPECT_EQ(r.status, 0) << id;
        EXPECT_EQ(e2e::visible(r.out), e2e::visible(e2e::readFile(rec + "/stdout"))) << id;
        EXPECT_EQ(r.err, "") << id;
        const auto files = e2e::snapshot(dir.path());
        for (const char* f : {"ROV_TEMP.TXT", "ROV_TEMP.$$$"}) {
            const std::string expected = e2e::readFile(rec + "/after/" + f);
            const auto it = files.find(f);
            if (expected.empty())
                EXPECT_TRUE(it == files.end()) << id << ": unexpected " << f;
            else if (it == files.end())
                ADD_FAILURE() << id << ": " << f << " is missing";
            else
                EXPECT_EQ(e2e::visible(it->second), e2e::visible(expected)) << id << ": " << f;
        }
    }
}

TEST_F(Windows, ExitStatusesReachTheShellAs1And255)
{
    struct Case {
        const char* id;
        std::string input;  // empty: no exchange file
        int status;
        std::string err;
    };
    std::string tooLong;
    for (int k = 0; k < 50001; ++k)
        tooLong += "ch 1 2 3 0 \"t\r\n";
    const Case cases[] = {
        {"too many lines", tooLong, 1,
         "sotowa: ROV_TEMP.TXT has more than 50000 records (a long line counts once for every 254 bytes); nothing was "
         "changed\r\n"},
        // exit(-1) is the exit code 0xFFFFFFFF on Windows, of which the shell sees 255.
        {"no exchange file", "", 255, "Cannot open file: ROV_TEMP.TXT \r\n"},
    };
    for (const Case& c : cases) {
        e2e::TempDir dir;
        if (!c.input.empty())
            e2e::writeFile(dir.file("ROV_TEMP.TXT"), c.input);
        const e2e::Outcome r = e2e::runFilter(dir.path(), {});
        EXPECT_EQ(r.status, c.status) << c.id;
        EXPECT_EQ(e2e::visible(r.err), e2e::visible(c.err)) << c.id;
        if (!c.input.empty()) {
            EXPECT_TRUE(e2e::readFile(dir.file("ROV_TEMP.TXT")) == c.input) << c.id << ": the exchange file changed";
        }
    }
}

}  // namespace
