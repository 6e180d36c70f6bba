// lifted_test.cpp - the lifted run on the largest selection the host hands over: 50000
// circles, every one taken, and the whole result back in the exchange file.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "harness.h"

namespace {

std::string formatted(const char* format, double a, double b)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

TEST(Lifted, TakesEveryCircleOf50000AndWritesTheWholeResultBack)
{
    // 25000 pairs of crossing circles, each pair apart from the others: the first of a pair
    // keeps the arc facing away from the second and the second the arc facing away from the
    // first, both ending where the two cross, about 41.4 degrees off the line of centres.
    std::string input, envelope;
    input.reserve(50000 * 24);
    envelope.reserve(50000 * 80);
    for (int k = 0; k < 25000; ++k) {
        const double x = 4 * (k % 160), y = 4 * (k / 160);
        input += formatted("ci %.0f %.0f 1\r\n", x, y) + formatted("ci %.1f %.0f 1\r\n", x + 1.5, y);
        envelope
            += formatted("ci %.12f %.12f 1.000000000000 41.409622109271 318.590377890729 1.000000 0.000000\r\n", x, y);
        envelope += formatted("ci %.12f %.12f 1.000000000000 -138.590377890729 138.590377890729 1.000000 0.000000\r\n",
                              x + 1.5, y);
    }
    e2e::TempDir dir;
    e2e::writeFile(dir.file("ROV_TEMP.TXT"), input);

    const e2e::Outcome r = e2e::runFilter(dir.path(), {"-n0"});

    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const auto files = e2e::snapshot(dir.path());
    ASSERT_EQ(files.size(), 1u);
    // Every circle left out of the copy, the envelope's 50000 records, the trailer.
    const std::string& result = files.at("ROV_TEMP.TXT");
    const std::string expected = "lc20 \r\nlt20 \r\n" + envelope + "lg14\r\nly14\r\nlt20\r\nlc20\r\n";
    if (result != expected) {
        std::size_t at = 0;
        while (at < result.size() && at < expected.size() && result[at] == expected[at])
            ++at;
        const std::size_t line = expected.rfind('\n', at) == std::string::npos ? 0 : expected.rfind('\n', at) + 1;
        ADD_FAILURE() << "the result (" << result.size() << " bytes, " << expected.size() << " expected) differs from "
                      << e2e::visible(expected.substr(line, 100)) << " on: " << e2e::visible(result.substr(line, 100));
    }
}

}  // namespace
