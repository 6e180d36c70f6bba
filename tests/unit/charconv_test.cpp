// charconv_test.cpp - the shortest digits and the reading of decimals made without the
// standard library's to_chars and from_chars (the browser's build uses them) give what the
// library's give.

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "io/charconv.h"

namespace {

using Limits = std::numeric_limits<double>;

constexpr std::chars_format kPlain{};  // std::to_chars without a format

std::string ownText(double v, std::chars_format fmt, std::size_t room = 400)
{
    std::string text(room, '\0');
    const auto r = fmt == kPlain ? io::own::doubleToChars(text.data(), text.data() + room, v)
                                 : io::own::doubleToChars(text.data(), text.data() + room, v, fmt);
    if (r.ec != std::errc{})
        return r.ptr == text.data() + room ? "too large" : "wrong end";
    return text.substr(0, static_cast<std::size_t>(r.ptr - text.data()));
}

std::string libraryText(double v, std::chars_format fmt, std::size_t room = 400)
{
    std::string text(room, '\0');
    const auto r = fmt == kPlain ? std::to_chars(text.data(), text.data() + room, v)
                                 : std::to_chars(text.data(), text.data() + room, v, fmt);
    if (r.ec != std::errc{})
        return "too large";
    return text.substr(0, static_cast<std::size_t>(r.ptr - text.data()));
}

// text read as the library reads it: the same end, the same error and the same bits (a NaN's
// sign among them), or the value left as it was.
void expectSameReading(std::string_view text)
{
    const double untouched = -12345.25;
    double mine = untouched, theirs = untouched;
    const char* first = text.data();
    const auto a = io::own::doubleFromChars(first, first + text.size(), mine);
    const auto b = std::from_chars(first, first + text.size(), theirs);
    ASSERT_TRUE(a.ptr == b.ptr && a.ec == b.ec
                && std::bit_cast<std::uint64_t>(mine) == std::bit_cast<std::uint64_t>(theirs))
        << "\"" << text << "\": " << (a.ptr - first) << " against " << (b.ptr - first) << ", " << std::hexfloat << mine
        << " against " << theirs;
}

// Every form of v as the library writes it, read back as the library reads it.
void expectSameText(double v)
{
    char mine[400], theirs[400];
    for (const auto fmt : {kPlain, std::chars_format::fixed, std::chars_format::scientific}) {
        const auto a = fmt == kPlain ? io::own::doubleToChars(mine, mine + sizeof mine, v)
                                     : io::own::doubleToChars(mine, mine + sizeof mine, v, fmt);
        const auto b = fmt == kPlain ? std::to_chars(theirs, theirs + sizeof theirs, v)
                                     : std::to_chars(theirs, theirs + sizeof theirs, v, fmt);
        if (std::string_view(mine, static_cast<std::size_t>(a.ptr - mine))
            != std::string_view(theirs, static_cast<std::size_t>(b.ptr - theirs))) {
            ASSERT_EQ(ownText(v, fmt), libraryText(v, fmt))
                << std::hexfloat << v << " in format " << static_cast<int>(fmt);
        }
        // Long fixed texts (hundreds of digits) are read on a few cases only: they take long.
        if (fmt != std::chars_format::fixed || a.ptr - mine <= 64)
            expectSameReading(std::string_view(mine, static_cast<std::size_t>(a.ptr - mine)));
    }
}

// The edges of the digits: powers of two, whose interval below is half the one above; the
// extremes and subnormals; integers around 2^53, where fixed notation turns to the exact
// value; ties between the two notations' lengths; exponents of one, two and three digits.
TEST(Charconv, TheOwnShortestDigitsGiveToCharsTextOnHardCases)
{
    const double cases[] = {0.0,
                            -0.0,
                            Limits::infinity(),
                            -Limits::infinity(),
                            Limits::quiet_NaN(),
                            -Limits::quiet_NaN(),
                            Limits::denorm_min(),
                            -Limits::denorm_min(),
                            Limits::min(),
                            std::nextafter(Limits::min(), 0.0),
                            Limits::max(),
                            -Limits::max(),
                            Limits::epsilon(),
                            0.1 + 0.2,
                            1e21,
                            1e22,
                            1e23,
                            1e-5,
                            1e-4,
                            123456789012345683968.0,
                            0x1p53,
                            0x1p53 - 1,
                            0x1p53 + 2,
                            0x1p63,
                            0x1p64,
                            0x1p1023,
                            0x1p-1022,
                            9007199254740993.0 * 4,
                            5e-324 * 3,
                            2.2250738585072011e-308,
                            1.7976931348623157e308,
                            4.9406564584124654e-324,
                            9.5e-5,
                            1234567.0,
                            0.000123,
                            123456.0,
                            100.0,
                            1e15,
                            1e16,
                            1e100,
                            1e-100,
                            -359.9999999994};
    for (const double v : cases)
        expectSameText(v);
}

// A million doubles, each in the three forms: random bits, and the numbers a drawing holds
// (short decimals, integers, values next to powers of ten and two, subnormals).
TEST(Charconv, TheOwnShortestDigitsGiveToCharsTextOnAMillionDoubles)
{
    std::mt19937_64 random(20261226);
    const auto check = [](double v) {
        if (std::isfinite(v))
            expectSameText(v);
    };
    for (int k = 0; k < 200000; ++k) {
        const std::uint64_t bits = random();
        check(std::bit_cast<double>(bits));
        check(std::bit_cast<double>(bits & 0x800FFFFFFFFFFFFF));  // subnormal
        check(static_cast<double>(static_cast<std::int64_t>(random() % 2000000000) - 1000000000)
              / std::pow(10.0, static_cast<int>(random() % 9)));
        check(static_cast<double>(random() >> (random() % 64)));
        check(std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 200) - 100));
    }
    for (int e = -324; e <= 308; ++e) {
        const double p = std::pow(10.0, e);
        for (double v = p, k = 0; k < 3; ++k, v = std::nextafter(v, 0.0))
            check(v);
        for (double v = p, k = 0; k < 3; ++k, v = std::nextafter(v, Limits::infinity()))
            check(v);
    }
    for (int e = -1074; e <= 1023; ++e)
        for (const double v : {std::ldexp(1.0, e), std::nextafter(std::ldexp(1.0, e), 0.0)})
            check(v);
}

// Decimals as a drawing may hold them and as from_chars refuses or stops short of them: signs,
// points without digits on one side, exponents without digits, out of range either way,
// halfway between two doubles (the smallest subnormal's half among them), more digits than a
// double holds, words, and what from_chars does not read (+, blanks, hexadecimal).
TEST(Charconv, TheOwnReadingReadsAsFromChars)
{
    const std::string many(800, '9');
    const char* const cases[] = {"0",
                                 "-0",
                                 "12",
                                 "-730.24999999999363",
                                 "1250.5000000003577",
                                 "49.999999999927972",
                                 ".5",
                                 "5.",
                                 "-.5",
                                 ".",
                                 "-",
                                 "",
                                 "e5",
                                 "1e",
                                 "1e+",
                                 "1e-",
                                 "1E5",
                                 "1e+05",
                                 "1.5e-3x",
                                 "00012.500",
                                 "1e308",
                                 "1.8e308",
                                 "1e309",
                                 "-1e400",
                                 "1e-400",
                                 "0e999",
                                 "0.0e-999",
                                 "2.4703282292062327e-324",
                                 "2.4703282292062328e-324",
                                 "4.9406564584124654e-324",
                                 "2.2250738585072011e-308",
                                 "9007199254740993",
                                 "9007199254740992.5",
                                 "1.00000000000000011102230246251565404236316680908203125",
                                 "123456789012345678901234567890",
                                 "inf",
                                 "-INF",
                                 "infinity",
                                 "Infinit",
                                 "nan",
                                 "-nan",
                                 "NaN(abc_1)",
                                 "nan(",
                                 "nan(a b)",
                                 "+1",
                                 " 1",
                                 "0x1p3",
                                 "1,5",
                                 "1e99999999999999999999",
                                 "1e-99999999999999999999"};
    for (const char* text : cases)
        expectSameReading(text);
    expectSameReading(many);
    expectSameReading("0." + many + "e-300");
    expectSameReading(many + "e-900");
}

// Where the text does not fit, to_chars writes nothing of use and says so: every room short
// of the text, in each form.
TEST(Charconv, TheOwnShortestDigitsSayWhenTheTextDoesNotFit)
{
    for (const double v : {-1.25e-7, 123456789012345683968.0, 0.0, -Limits::infinity()})
        for (const auto fmt : {kPlain, std::chars_format::fixed, std::chars_format::scientific}) {
            const std::size_t size = libraryText(v, fmt).size();
            for (std::size_t room = 0; room < size; ++room)
                EXPECT_EQ(ownText(v, fmt, room), "too large") << v << " in " << room;
            EXPECT_EQ(ownText(v, fmt, size), libraryText(v, fmt));
        }
}

}  // namespace
