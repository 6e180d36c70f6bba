// run_faults_test.cpp - whole runs in the test process with read faults injected through
// failing file calls under the streams: the exchange file is read once at level 0 and twice at a trace level
// (to count it, then to filter it), and a read error in any pass must keep the host's file
// and end with status 1. The notice of the circles left out comes with the result only.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "failing_files.h"
#include "run/context.h"

#ifndef _WIN32
namespace {

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// One run in dir with the read budget, its standard error caught in a file outside dir.
int runIn(const std::string& dir, const char* option, long long readLimit, const std::string& errorsFile,
          std::string& errors)
{
    char here[4096];
    if (getcwd(here, sizeof here) == nullptr || chdir(dir.c_str()) != 0)
        return 126;
    std::FILE* err = std::fopen(errorsFile.c_str(), "wb");
    if (err == nullptr)
        return 126;
    int status;
    {
        FailingFiles files;
        files.readLimit = readLimit;
        run::Context run;
        run.files = &files;
        run.errors.attachConsole(err);
        std::string name = "sotowa", arg = option;
        char* argv[] = {name.data(), arg.data(), nullptr};
        status = run::runFilter(run, 2, argv);
    }
    std::fclose(err);
    errors = slurp(errorsFile);
    return chdir(here) == 0 ? status : 126;
}

struct ReadFaultCase {
    const char* id;
    const char* option;   // "-t0" or a trace level
    long long readLimit;  // bytes the run may read in all before its reads fail
    int status;
    bool resultBack;  // ROV_TEMP.TXT holds the result, and no scratch file is left; else
                      // ROV_TEMP.TXT is unchanged beside a scratch file
};

TEST(RunFaults, AReadErrorInAnyPassKeepsTheExchangeFile)
{
    // Several stream buffers long, so that the second pass can fail in its middle.
    std::string input;
    int circles = 0;
    for (; input.size() < 3 * kStreamBuffer; ++circles)
        input += "ci " + std::to_string(input.size() % 97) + " 0 5\r\nch 1 2 3 0 \"some text of a label\r\n";
    const std::string leftOut = "sotowa: " + std::to_string(circles - kMaxCircleRecords)
        + " circles left out of the envelope at the limit of 15 circle records; -n0 takes them all\r\n";
    const long long size = static_cast<long long>(input.size()), buffer = static_cast<long long>(kStreamBuffer);
    const ReadFaultCase cases[] = {
        {"fails at once", "-t0", 0, 1, false},
        {"fails in the middle", "-t0", buffer, 1, false},
        {"fails at the last byte", "-t0", size - 1, 1, false},
        {"enough for the one pass", "-t0", size, 0, true},
        // A traced run counts the records before it filters them.
        {"traced, fails while counting", "-t1", buffer, 1, false},
        {"traced, fails at the start of filtering", "-t1", size, 1, false},
        {"traced, fails at the last byte", "-t1", 2 * size - 1, 1, false},
        {"traced, enough for both passes", "-t1", 2 * size, 0, false},
    };
    for (const ReadFaultCase& c : cases) {
        char pattern[] = "/tmp/sotowa-runfault-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr) << c.id;
        const std::string dir = pattern, exchange = dir + "/ROV_TEMP.TXT", scratch = dir + "/ROV_TEMP.$$$";
        std::ofstream(exchange, std::ios::binary) << input;

        std::string errors;
        EXPECT_EQ(runIn(dir, c.option, c.readLimit, dir + ".stderr", errors), c.status) << c.id;
        EXPECT_EQ(errors, c.status == 0 ? leftOut : "Cannot read file: ROV_TEMP.TXT \r\n") << c.id;
        const std::string left = slurp(exchange);
        if (c.resultBack) {
            EXPECT_NE(left, input) << c.id << ": the result did not come back";
            EXPECT_EQ(left.compare(left.size() - 6, 6, "lc20\r\n"), 0) << c.id << ": the result is not whole";
            EXPECT_FALSE(exists(scratch)) << c.id << ": the scratch file stayed";
        } else {
            EXPECT_TRUE(left == input) << c.id << ": the exchange file changed";
            EXPECT_TRUE(exists(scratch)) << c.id;
        }
        std::remove(exchange.c_str());
        std::remove(scratch.c_str());
        std::remove((dir + ".stderr").c_str());
        EXPECT_EQ(rmdir(dir.c_str()), 0) << c.id << ": other files were left";
    }
}

}  // namespace
#endif
