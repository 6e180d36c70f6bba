// circle_spans_test.cpp - the packed list of the circles' bytes that the DXF tool's second
// reading leaves out: every span comes back as it went in, from the first byte of the file to
// offsets and lengths beyond 32 bits.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "dxf/scan.h"

namespace {

using Spans = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

Spans readBack(const dxf::CircleSpans& spans)
{
    Spans out;
    for (dxf::CircleSpans::Reader r(spans); !r.done(); r.next())
        out.emplace_back(r.begin(), r.end());
    return out;
}

TEST(CircleSpans, GiveBackEverySpanInOrder)
{
    const Spans cases[] = {
        {},
        {{0, 0}},
        {{0, 72}, {72, 144}, {144, 145}},
        // Gaps and lengths about the 7-bit steps of the packing.
        {{127, 255}, {383, 16767}, {16768, 2114000}, {2114127, 2114128}},
        // Beyond 32 bits, and to the largest offset there is.
        {{0x1'0000'0000, 0x1'0000'0048},
         {0x7fff'ffff'ffff, 0x8000'0000'0000},
         {0xffff'ffff'ffff'fff0, 0xffff'ffff'ffff'ffff}},
    };
    for (const Spans& c : cases) {
        dxf::CircleSpans spans;
        for (const auto& [begin, end] : c)
            spans.add(begin, end);
        EXPECT_EQ(spans.size(), c.size());
        EXPECT_EQ(readBack(spans), c);
    }
}

}  // namespace
