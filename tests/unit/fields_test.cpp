// fields_test.cpp - the number readers of the record fields.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "exchange/fields.h"

using exchange::readHex;
using exchange::readInt;
using exchange::readReal;
using exchange::scanFields;

namespace {

// The field consumed counts from the start of text, leading white space included: " 1.5" gives 4.
// Where parses is false, value and consumed are not compared.
struct RealCase {
    const char* text;
    bool parses;
    double value;
    int consumed;
};

TEST(ReadReal, TakesTheLongestNumberAfterWhiteSpace)
{
    // An incomplete tail is given back instead of failing the number: "1e" reads as 1 and "0x" as
    // 0, each ending after one character. Out of range still parses: 1e400 becomes HUGE_VAL and
    // 1e-400 becomes 0, with the whole text consumed.
    const RealCase cases[] = {
        {" 1.5", true, 1.5, 4},       {"\t-2.25e1x", true, -22.5, 8},
        {"+7", true, 7, 2},           {"5.", true, 5, 2},
        {".5", true, 0.5, 2},         {"1e", true, 1, 1},
        {"0x1p4", true, 16, 5},       {"0x", true, 0, 1},
        {"1e400", true, HUGE_VAL, 5}, {"-1e400", true, -HUGE_VAL, 6},
        {"1e-400", true, 0, 6},       {"0.0001e-400", true, 0, 11},
        {"abc", false, 0, 0},         {"", false, 0, 0},
        {"+-1", false, 0, 0},         {"-", false, 0, 0},
        {".", false, 0, 0},
    };
    for (const RealCase& c : cases) {
        // 99 is no case's expected value, so a stale or stray write shows up.
        double v = 99;
        const char* end = readReal(c.text, v);
        EXPECT_EQ(end != nullptr, c.parses) << "case \"" << c.text << "\"";
        if (end == nullptr) {
            EXPECT_EQ(v, 99) << "case \"" << c.text << "\": a failed field keeps its value";
            continue;
        }
        EXPECT_EQ(v, c.value) << "case \"" << c.text << "\"";
        EXPECT_EQ(end - c.text, c.consumed) << "case \"" << c.text << "\"";
    }
}

// Kept apart from the table because NaN compares unequal even to itself, so EXPECT_EQ could not
// check it.
TEST(ReadReal, ReadsNotANumberAndInfinity)
{
    double v = 0;
    ASSERT_NE(readReal("nan", v), nullptr);
    EXPECT_TRUE(std::isnan(v));
    ASSERT_NE(readReal("-inf", v), nullptr);
    EXPECT_EQ(v, -HUGE_VAL);
}

// Plain decimals are read by a shortcut of their own; every text must come out as
// from_chars reads it, the same double and the same end: the edges of the shortcut (2^53,
// 19 digits, an exponent behind the digits) and random texts of every length and place of
// the point, with what may follow a number.
TEST(ReadReal, ReadsPlainDecimalsAsFromCharsDoes)
{
    // 2^53 is 9007199254740992. The next integer has no double of its own and is a tie that rounds
    // to even, back to ...992, while ...995 lies between ...994 and ...996 and goes to ...996. A
    // reader that drops or rounds digits early fails here.
    std::vector<std::string> texts = {"9007199254740992",
                                      "9007199254740993",
                                      "9007199254740995",
                                      "900719925474099.3",
                                      "0.9007199254740993",
                                      "1234567890123456789",
                                      "12345678901234567890",
                                      "0000000000000000000001.5",
                                      "0.30000000000000004",
                                      "0.1",
                                      "5.",
                                      ".5",
                                      "1.5e3",
                                      "1.5E-3",
                                      "1.5e",
                                      "2.x",
                                      "0x",
                                      "3..4"};
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937_64 random(20260611);
    const char* tails[] = {"", " 7", "e5", "E+2", "x", ".", "-1", "\r\n"};
    for (int k = 0; k < 200000; ++k) {
        std::string t;
        const int digits = static_cast<int>(random() % 24) + 1;
        // Ranges from -1 to digits. With 3 digits, 0 puts the point in front, 1 and 2 put it
        // inside, and 3 leaves it to the check after the loop, which appends it.
        const int point = static_cast<int>(random() % (digits + 2)) - 1;  // -1: none
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                t += '.';
            t += static_cast<char>('0' + random() % 10);
        }
        if (point == digits)
            t += '.';
        // Some tails extend the number ("e5", "E+2", or "." when there is no point yet), others
        // must end it ("x", " 7", "-1").
        texts.push_back(t + tails[random() % std::size(tails)]);
    }
    for (const std::string& t : texts) {
        double mine = -1, theirs = -1;
        const char* end = readReal(t.c_str(), mine);
        // The comparison holds only for texts both readers treat alike. from_chars takes no
        // leading blank or plus sign and reports an error out of range, where readReal succeeds,
        // so none of the texts has these; keep to that when adding some.
        const auto r = std::from_chars(t.data(), t.data() + t.size(), theirs);
        ASSERT_EQ(end != nullptr, r.ec == std::errc{}) << t;
        if (end == nullptr)
            continue;
        // Comparing bits demands the identical double, with no tolerance for a last-place
        // difference.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(mine), std::bit_cast<std::uint64_t>(theirs)) << t;
        ASSERT_EQ(end, r.ptr) << t;
    }
}

// Shared by the decimal and hexadecimal tables; value counts only where parses is true.
struct IntCase {
    const char* text;
    bool parses;
    int value;
};

TEST(ReadInt, ReadsDecimalAndSaturates)
{
    // 2147483648 is one past INT_MAX and is held there rather than wrapping to a negative number.
    // "1.9" stops at the point and gives 1, without rounding.
    const IntCase cases[] = {
        {"5", true, 5},
        {" -12x", true, -12},
        {"+3", true, 3},
        {"2147483647", true, INT_MAX},
        {"2147483648", true, INT_MAX},
        {"-99999999999999999999", true, INT_MIN},
        {"x1", false, 0},
        {"-", false, 0},
        {"1.9", true, 1},
    };
    for (const IntCase& c : cases) {
        // A failed read must leave this 77 in place, which the second check below asks for.
        int v = 77;
        const bool parsed = readInt(c.text, v) != nullptr;
        EXPECT_EQ(parsed, c.parses) << "case \"" << c.text << "\"";
        EXPECT_EQ(v, c.parses ? c.value : 77) << "case \"" << c.text << "\"";
    }
}

TEST(ReadHex, ReadsEitherCaseWithOptionalPrefixAndSaturates)
{
    // Eight digits fill the 32 bits, so ffffffff comes out as -1. A ninth digit saturates to the
    // same pattern, hence -1 for 1ffffffff too. In "0xg" no digit follows the prefix, so just the
    // 0 is read.
    const IntCase cases[] = {
        {"a", true, 10},  {"A", true, 10},        {"0x1F", true, 31},      {"ff \n", true, 255}, {"-1", true, -1},
        {"0xg", true, 0}, {"ffffffff", true, -1}, {"1ffffffff", true, -1}, {"g", false, 0},      {"", false, 0},
    };
    for (const IntCase& c : cases) {
        int v = 77;
        const bool parsed = readHex(c.text, v) != nullptr;
        EXPECT_EQ(parsed, c.parses) << "case \"" << c.text << "\"";
        EXPECT_EQ(v, c.parses ? c.value : 77) << "case \"" << c.text << "\"";
    }
}

TEST(ScanFields, StopsAtTheFirstFieldThatDoesNotParse)
{
    double a = 1, b = 2, c = 3;
    int d = 4;
    // The x stops the scan at b. Although 30 and 7 would parse, c and d keep their 3 and 4, since
    // later fields are not matched up again.
    scanFields(" 10 x 30 7", a, b, c, d);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(d, 4);
    // Every value here differs from what the first call left, so each check proves a fresh write,
    // including the int read after three doubles.
    scanFields("2.5 2.5 0 1\n", a, b, c, d);
    EXPECT_EQ(a, 2.5);
    EXPECT_EQ(b, 2.5);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(d, 1);
}

}  // namespace
