// stream_test.cpp - the record unit, the line-end translation, the formatted output and the
// digest of what was read.

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "exchange/records.h"
#include "failing_files.h"
#include "fixture.h"
#include "io/format.h"

namespace {

class StreamTest : public FileTest {
protected:
    std::vector<std::string> records(const std::string& bytes)
    {
        io::Stream in;
        openInput(in, bytes);
        exchange::RecordReader reader(in);
        std::vector<std::string> all;
        exchange::Record r;
        while (reader.read(r))
            all.emplace_back(r.text.data(), r.len);
        return all;
    }

    // Writes through a fresh stream on a file; returns the bytes in the file.
    template <typename Write> std::string written(Write write, const io::FileCalls& calls = io::FileCalls::system())
    {
        io::Stream out;
        EXPECT_TRUE(out.openWrite(path("result").c_str(), calls));
        write(out);
        closed = out.close();
        return slurp(path("result"));
    }

    bool closed = false;
};

TEST_F(StreamTest, ReadsCrLfAsOneLineFeedAndKeepsALoneCr)
{
    EXPECT_EQ(records("a\r\nb\rc\n\r\r\nd"), (std::vector<std::string>{"a\n", "b\rc\n", "\r\n", "d"}));
}

TEST_F(StreamTest, SplitsALongLineIntoRecordsOf254Bytes)
{
    const std::string line(600, 'x');
    const auto r = records(line + "\r\n");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], line.substr(0, 254));
    EXPECT_EQ(r[1], line.substr(254, 254));
    EXPECT_EQ(r[2], line.substr(508) + "\n");
}

TEST_F(StreamTest, ALineOf254BytesWithItsLineEndTakesTwoRecords)
{
    // 253 bytes and the line feed fill one record; one byte more pushes the line feed out.
    EXPECT_EQ(records(std::string(253, 'a') + "\r\n").size(), 1u);
    EXPECT_EQ(records(std::string(254, 'a') + "\r\n"), (std::vector<std::string>{std::string(254, 'a'), "\n"}));
}

// Only a full record without a line end at the input's end is told to end it: it is a line
// of its own, not the first piece of a longer one.
TEST_F(StreamTest, TellsAFullRecordThatEndsTheInput)
{
    const std::string full(254, 'a');
    struct Case {
        std::string bytes;
        bool endsInput;  // of the first record
    };
    const Case cases[] = {{full, true}, {full + "b", false}, {full + "\r\n", false}, {"ab", true}, {"ab\r\n", false}};
    for (const Case& c : cases) {
        io::Stream in;
        openInput(in, c.bytes);
        exchange::RecordReader reader(in);
        exchange::Record r;
        ASSERT_TRUE(reader.read(r));
        EXPECT_EQ(r.endsInput, c.endsInput) << c.bytes.size() << " bytes";
        // The look ahead loses nothing of what follows.
        std::string rest;
        while (reader.read(r))
            rest.append(r.text.data(), r.len);
        EXPECT_EQ(rest, c.bytes.size() > 254 ? c.bytes.substr(254, 1) == "b" ? "b" : "\n" : "") << c.bytes.size();
    }
}

TEST_F(StreamTest, KeepsNulBytesAndFindsCrLfAcrossABufferRefill)
{
    // The CR LF pair straddles the end of the stream's first buffer load.
    std::string bytes(kStreamBuffer - 1, 'y');
    for (std::size_t k = 253; k < bytes.size(); k += 254)
        bytes[k] = '\n';
    bytes += std::string("\r\nz\0z\r\n\0", 8);
    const auto r = records(bytes);
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[r.size() - 3].back(), '\n');
    EXPECT_EQ(r[r.size() - 3].find('\r'), std::string::npos);
    EXPECT_EQ(r[r.size() - 2], std::string("z\0z\n", 4));
    EXPECT_EQ(r.back(), std::string("\0", 1));
}

TEST_F(StreamTest, ACrAtTheEndOfABufferLoadWithoutLfStaysAByte)
{
    std::string bytes(kStreamBuffer - 1, 'y');
    for (std::size_t k = 200; k < bytes.size(); k += 201)
        bytes[k] = '\n';
    bytes += "\rz\r\n";
    const auto r = records(bytes);
    ASSERT_GE(r.size(), 2u);
    const std::string& last = r.back();
    EXPECT_EQ(last.substr(last.size() - 4), "y\rz\n");
}

TEST_F(StreamTest, WritesEveryLineFeedAsCrLf)
{
    const std::string bytes = written([](io::Stream& out) {
        out.put("a\nb\r\n", 5);
        out.put(std::string("c\0d\n", 4).data(), 4);
    });
    EXPECT_EQ(bytes, std::string("a\r\nb\r\r\nc\0d\r\n", 12));
}

TEST_F(StreamTest, FormatsLikePrintf)
{
    const std::string bytes = written([](io::Stream& out) {
        io::putf(out, "%d|%u|%x|%s|%%|%.2f|%.0f|%.12f|%.6f\n", -5, 50000u, -1, "s", 0.125, 2.5, -0.0, 1.0 / 3);
        io::putf(out, "%.1f %.3f %.9f %.4f %x\n", 1e22, -1e-9, 359.9999999994, std::nan(""), 20);
    });
    EXPECT_EQ(bytes,
              "-5|50000|ffffffff|s|%|0.12|2|-0.000000000000|0.333333\r\n"
              "10000000000000000000000.0 -0.000 359.999999999 nan 14\r\n");
}

// The check that keeps a putf call whose format disagrees with its arguments from compiling.
TEST(FormatCheck, TakesEachConversionsKindInOrderAndNoneLeftOver)
{
    using K = io::Arg::Kind;
    struct Case {
        const char* format;
        std::vector<K> kinds;
        bool fits;
    };
    const Case cases[] = {
        {"plain %% text", {}, true},
        {"%d %u %x", {K::Int, K::Unsigned, K::Int}, true},
        {"%s at %.3f", {K::Text, K::Real}, true},
        {"%d", {K::Real}, false},           // a real where an integer goes
        {"%.2f", {K::Int}, false},          // an integer where a real goes
        {"%s", {K::Int}, false},            // a number where a text goes
        {"%d %d", {K::Int}, false},         // a conversion without its argument
        {"%d", {K::Int, K::Int}, false},    // an argument left over
        {"%q", {K::Int}, false},            // no conversion of putf's
        {"ends in %", {K::Int}, false},     // the conversion cut off
        {"ends in %.3", {K::Real}, false},  // cut off in its precision
    };
    for (const Case& c : cases)
        EXPECT_EQ(io::formatFits(c.format, c.kinds.data(), c.kinds.size()), c.fits) << c.format;
}

// The shortcut against std::to_chars, which is printf's "%.Nf" on every platform: random
// doubles of every magnitude, ties that round to even, the edges of the shortcut's range.
TEST(FormatFixed, WritesWhatToCharsWrites)
{
    std::mt19937_64 random(20261222);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.125,
                                  2.5,
                                  3.5,
                                  -2.5,
                                  0.5e-12,
                                  1.5e-12,
                                  1e-300,
                                  5e-324,
                                  -5e-324,
                                  1e22,
                                  0x1p126 / 1e12,
                                  0x1p127,
                                  1e300,
                                  359.9999999994,
                                  9007199254740993.0,
                                  0.3,
                                  std::nextafter(0.5, 0.0),
                                  std::nextafter(0.5, 1.0)};
    // Around the edges of the digit writer: whole parts of 8, 9, 16, 17 and 20 digits, values
    // whose rounding carries into the whole part, and the largest value times 10^p that 64
    // bits hold, at each precision.
    for (double p = 1; p < 1e21; p *= 10)
        for (const double v : {p, p - 1, std::nextafter(p, 0.0), std::nextafter(p, 2 * p)})
            values.push_back(v);
    for (const double v : {0.9999999999995, 9.9999995, 99999999.9999999, 0.99999999999999989})
        values.push_back(v);
    for (int p = 0; p <= io::kShortcutPrecision; ++p) {
        const double edge = 0x1p64 / std::pow(10.0, p);
        for (double v = edge, k = 0; k < 4; ++k, v = std::nextafter(v, 0.0))
            values.push_back(v);
        for (double v = edge, k = 0; k < 4; ++k, v = std::nextafter(v, 2 * edge))
            values.push_back(v);
    }
    for (int k = 0; k < 200000; ++k) {
        const std::uint64_t bits = random();
        const double wild = std::bit_cast<double>(bits);
        if (std::isfinite(wild))
            values.push_back(wild);
        // Drawing-like numbers, and exact ties: odd multiples of 2^-n.
        values.push_back(std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 80)));
        values.push_back(std::ldexp(static_cast<double>((random() % 1000) * 2 + 1), -static_cast<int>(random() % 40)));
    }
    char mine[512], theirs[512];
    for (const double v : values)
        for (const int precision : {0, 1, 2, 4, 6, 9, 12, 17, 20}) {
            const char* end = io::formatFixed(mine, mine + sizeof mine, v, precision);
            const char* want
                = std::to_chars(theirs, theirs + sizeof theirs, v, std::chars_format::fixed, precision).ptr;
            ASSERT_EQ(std::string(mine, static_cast<std::size_t>(end - mine)),
                      std::string(theirs, static_cast<std::size_t>(want - theirs)))
                << "%." << precision << "f of " << v;
        }
}

// The line writer's pieces, as the envelope writes its records, against putf with the same
// format: a line far longer than its buffer, and numbers that reach its end.
TEST_F(StreamTest, TheLineWriterWritesWhatPutfWrites)
{
    const std::string text(1500, 't');
    const auto line = [&](io::Stream& out, bool pieces) {
        for (int k = 0; k < 40; ++k) {
            const double v = -1234.5678 * k;
            if (pieces)
                io::LineWriter(out).text("ci ").fixed(v, 12).text(" ").fixed(v / 7, 6).text(text.c_str()).text("\n");
            else
                io::putf(out, "ci %.12f %.6f%s\n", v, v / 7, text.c_str());
        }
    };
    const std::string wanted = written([&](io::Stream& out) { line(out, false); });
    EXPECT_EQ(written([&](io::Stream& out) { line(out, true); }), wanted);
    EXPECT_EQ(wanted.substr(0, 30), "ci -0.000000000000 -0.000000tt");
}

TEST_F(StreamTest, AFailedWriteIsRememberedUntilTheClose)
{
    FailingFiles faults;
    faults.writeLimit = 10;
    const std::string bytes = written(
        [](io::Stream& out) {
            const std::string big(kStreamBuffer * 2, 'x');
            out.put(big.data(), big.size());
            EXPECT_TRUE(out.failed());
        },
        faults);
    EXPECT_FALSE(closed);
    EXPECT_EQ(bytes.size(), 10u);
}

// A file read twice is judged unchanged by its digest: the same bytes must give the same
// value however the reads cut them, and one byte changed or added another value.
TEST(Digest, DependsOnTheBytesAloneNotOnHowTheyWereCut)
{
    std::mt19937 random(7);
    std::string bytes(1000, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    const auto digestOf = [](const std::string& b, std::size_t piece) {
        io::Digest d;
        for (std::size_t at = 0; at < b.size(); at += piece)
            d.add(b.data() + at, std::min(piece, b.size() - at));
        return d.value();
    };
    const std::uint64_t whole = digestOf(bytes, bytes.size());
    for (const std::size_t piece : {1u, 3u, 7u, 8u, 9u, 64u, 999u})
        EXPECT_EQ(digestOf(bytes, piece), whole) << piece;
    std::string changed = bytes;
    changed[500] ^= 1;
    EXPECT_NE(digestOf(changed, 7), whole);
    EXPECT_NE(digestOf(bytes + '\0', 7), whole);
    EXPECT_NE(digestOf(bytes.substr(0, 999), 7), whole);
}

}  // namespace
