// run_test.cpp - the run's life cycle on inputs too large to record: the line limit, the
// record unit in the count, and a result longer than the limit.

#include <gtest/gtest.h>

#include <string>

#include "fault_case.h"
#include "harness.h"

#ifndef SOTOWA_EXAMPLES_DIR
#define SOTOWA_EXAMPLES_DIR "examples"
#endif

namespace {

using e2e::kOverLimit;
using e2e::kTooLongNotice;
using e2e::lines;

const std::string kTrailer = "lg14\r\nly14\r\nlt20\r\nlc20\r\n";

struct LimitCase {
    const char* id;
    std::string input;
    bool refused;
};

TEST(Run, RefusesMoreThan50000RecordsAndLeavesTheExchangeFileAlone)
{
    const LimitCase cases[] = {
        {"50000 lines", lines(50000, "ch 1 2 3 0 \"t"), false},
        {"50001 lines", lines(50001, "ch 1 2 3 0 \"t"), true},
        // A line longer than a record counts once for every piece.
        {"49999 lines and one of 300 bytes", lines(49999, "ch") + std::string(300, 'x') + "\r\n", true},
        {"49998 lines and one of 300 bytes", lines(49998, "ch") + std::string(300, 'x') + "\r\n", false},
    };
    for (const LimitCase& c : cases) {
        e2e::TempDir dir;
        e2e::writeFile(dir.file("ROV_TEMP.TXT"), c.input);
        const e2e::Outcome r = e2e::runFilter(dir.path(), {});
        const auto files = e2e::snapshot(dir.path());
        EXPECT_EQ(r.out, "") << c.id;
        EXPECT_EQ(r.err, c.refused ? kTooLongNotice : "") << c.id;
        if (c.refused) {
            EXPECT_EQ(r.status, 1) << c.id;
            EXPECT_EQ(files.size(), 2u) << c.id;
            EXPECT_TRUE(files.at("ROV_TEMP.TXT") == c.input) << c.id << ": the exchange file changed";
            EXPECT_EQ(files.at("ROV_TEMP.$$$"), kOverLimit) << c.id;
        } else {
            EXPECT_EQ(r.status, 0) << c.id;
            EXPECT_EQ(files.size(), 1u) << c.id;
            // The whole result comes back, although it is longer than the limit.
            EXPECT_TRUE(files.at("ROV_TEMP.TXT") == c.input + "lc20 \r\nlt20 \r\n" + kTrailer) << c.id;
        }
    }
}

TEST(Run, WithoutAnExchangeFileCreatesNothing)
{
    e2e::TempDir dir;
    const e2e::Outcome r = e2e::runFilter(dir.path(), {"-t2"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "Cannot open file: ROV_TEMP.TXT \r\n");
    EXPECT_EQ(r.out, "#### debug #### \r\n");
    EXPECT_TRUE(e2e::snapshot(dir.path()).empty());
}

// The offset shifts every record of the envelope: one beyond the largest number of a circle
// is taken as 0, so that each record the host reads back is still one record (a line feed
// within 254 bytes), with the default engine and the lifted one.
TEST(Run, AnOffsetTooLargeForARecordIsZero)
{
    const std::string ring = e2e::readFile(std::string(SOTOWA_EXAMPLES_DIR) + "/ring/ROV_TEMP.TXT");
    for (const char* lifted : {"-n1", "-n0"}) {
        const std::string unshifted = e2e::resultOf(ring, {"-h0", "-a0", lifted});
        for (const char* offset : {"-a1e300", "-a-1e300", "-a1.0000000001e15"}) {
            const std::string result = e2e::resultOf(ring, {"-h0", offset, lifted});
            EXPECT_EQ(result, unshifted) << offset << " " << lifted;
            std::size_t start = 0;
            for (std::size_t end = result.find('\n'); end != std::string::npos; end = result.find('\n', start)) {
                EXPECT_LE(end + 1 - start, 254u)
                    << offset << " " << lifted << ": " << result.substr(start, end - start);
                start = end + 1;
            }
        }
    }
}

}  // namespace
