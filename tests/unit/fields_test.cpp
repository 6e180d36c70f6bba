// fields_test.cpp - the number readers of the record fields.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "exchange/fields.h"

using exchange::readHex;
using exchange::readInt;
using exchange::readReal;
using exchange::scanFields;

namespace {

struct RealCase {
    const char* text;
    bool parses;
    double value;
    int consumed;
};

TEST(ReadReal, TakesTheLongestNumberAfterWhiteSpace)
{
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

TEST(ReadReal, ReadsNotANumberAndInfinity)
{
    double v = 0;
    ASSERT_NE(readReal("nan", v), nullptr);
    EXPECT_TRUE(std::isnan(v));
    ASSERT_NE(readReal("-inf", v), nullptr);
    EXPECT_EQ(v, -HUGE_VAL);
}

struct IntCase {
    const char* text;
    bool parses;
    int value;
};

TEST(ReadInt, ReadsDecimalAndSaturates)
{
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
        int v = 77;
        const bool parsed = readInt(c.text, v) != nullptr;
        EXPECT_EQ(parsed, c.parses) << "case \"" << c.text << "\"";
        EXPECT_EQ(v, c.parses ? c.value : 77) << "case \"" << c.text << "\"";
    }
}

TEST(ReadHex, ReadsEitherCaseWithOptionalPrefixAndSaturates)
{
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
    scanFields(" 10 x 30 7", a, b, c, d);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(d, 4);
    scanFields("2.5 2.5 0 1\n", a, b, c, d);
    EXPECT_EQ(a, 2.5);
    EXPECT_EQ(b, 2.5);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(d, 1);
}

}  // namespace
