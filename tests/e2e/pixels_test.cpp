// pixels_test.cpp - the preview as a user sees it: sotowa-svg's pictures rendered by headless
// Chromium (tools/screenshot) and their pixels looked at. The envelope must be drawn, a
// circle taken out must show in a colour of its own where the envelope does not cover it,
// and a tall chain and a drawing at site coordinates must come out whole. Without Chromium
// the tests are skipped.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "harness.h"
#include "png.h"

#ifndef SOTOWA_SCREENSHOT
#define SOTOWA_SCREENSHOT "tools/screenshot"
#endif
#ifndef SOTOWA_EXAMPLES_DIR
#define SOTOWA_EXAMPLES_DIR "examples"
#endif

namespace {

// What a pixel shows, told by its colour: the envelope is red, the circles taken out are
// blue, those left out at a limit green, the other records grey and the texts slate; lines are smoothed into the white
// around them, so the test is on the hue, not on exact values.
enum class Ink { White, Envelope, Removed, LeftOut, Other };

Ink inkAt(const e2e::Image& im, int x, int y)
{
    const std::uint8_t* p = im.at(x, y);
    const int r = p[0], g = p[1], b = p[2];
    if (r > 235 && g > 235 && b > 235)
        return Ink::White;
    if (r > g + 60 && r > b + 60)
        return Ink::Envelope;
    if (b > r + 50 && b > g + 10)
        return Ink::Removed;
    if (g > r + 60 && g > b + 30)
        return Ink::LeftOut;
    return Ink::Other;
}

struct Rendered {
    e2e::Image image;
    std::string skipped;  // why there is no picture, when Chromium is missing
    std::string error;
};

// The preview of the files, sotowa-svg run on them with the arguments, as Chromium shows it.
Rendered render(const std::map<std::string, std::string>& files, const std::vector<std::string>& args)
{
    Rendered out;
    e2e::TempDir dir;
    for (const auto& [name, bytes] : files)
        e2e::writeFile(dir.file(name), bytes);
    const e2e::Outcome drawn = e2e::runCommand(dir.path(), e2e::previewCommand(args));
    if (drawn.status != 0) {
        out.error = "sotowa-svg: " + drawn.err;
        return out;
    }
    e2e::writeFile(dir.file("preview.svg"), drawn.out);
    const e2e::Outcome shot = e2e::runCommand(dir.path(), {SOTOWA_SCREENSHOT, "preview.svg", "preview.png"});
    if (shot.status == 77)
        out.skipped = shot.err;
    else if (shot.status != 0)
        out.error = "screenshot: " + shot.err;
    else
        out.error = e2e::readPng(e2e::readFile(dir.file("preview.png")), out.image);
    return out;
}

struct Inked {
    int envelope = 0, removed = 0, leftOut = 0, other = 0;
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;  // the box of every pixel that is not white
    double envelopeX = 0, envelopeY = 0;     // the centre of the envelope's pixels
};

Inked inked(const e2e::Image& im, int left, int top, int right, int bottom)
{
    Inked n;
    for (int y = std::max(top, 0); y < std::min(bottom, im.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, im.width); ++x) {
            const Ink ink = inkAt(im, x, y);
            if (ink == Ink::White)
                continue;
            n.x0 = n.x0 < 0 ? x : std::min(n.x0, x);
            n.y0 = n.y0 < 0 ? y : n.y0;
            n.x1 = std::max(n.x1, x);
            n.y1 = y;
            if (ink == Ink::Envelope) {
                ++n.envelope;
                n.envelopeX += x;
                n.envelopeY += y;
            }
            n.removed += ink == Ink::Removed;
            n.leftOut += ink == Ink::LeftOut;
            n.other += ink == Ink::Other;
        }
    if (n.envelope > 0) {
        n.envelopeX /= n.envelope;
        n.envelopeY /= n.envelope;
    }
    return n;
}

Inked inked(const e2e::Image& im)
{
    return inked(im, 0, 0, im.width, im.height);
}

#define RENDER_OR_SKIP(rendered)                                                                                       \
    if (!(rendered).skipped.empty())                                                                                   \
        GTEST_SKIP() << (rendered).skipped;                                                                            \
    ASSERT_EQ((rendered).error, "")

TEST(Pixels, TheRingShowsItsEnvelopeAndTheHoleTakenOut)
{
    const std::string dir = std::string(SOTOWA_EXAMPLES_DIR) + "/ring/";
    const Rendered r
        = render({{"in.TXT", e2e::readFile(dir + "ROV_TEMP.TXT")}, {"out.TXT", e2e::readFile(dir + "result.TXT")}},
                 {"in.TXT", "out.TXT"});
    RENDER_OR_SKIP(r);
    const Inked all = inked(r.image);
    EXPECT_GT(all.envelope, 3000) << "the envelope is not drawn";
    EXPECT_GT(all.removed, 500) << "the circles taken out are not drawn";
    EXPECT_GT(all.other, 500) << "the arc and the texts are not drawn";
    // The hole, a circle of radius 6 around the hub's centre, lies inside the envelope: within
    // 100 pixels of the centre (the hub's own circle, of radius 20, is about 250 away) it
    // shows as taken out, and nothing of the envelope is there.
    const int cx = static_cast<int>(all.envelopeX), cy = static_cast<int>(all.envelopeY);
    const Inked hole = inked(r.image, cx - 100, cy - 100, cx + 100, cy + 100);
    EXPECT_GT(hole.removed, 100) << "the hole is not drawn as taken out";
    EXPECT_EQ(hole.envelope, 0) << "the hole is drawn as envelope";
}

struct WholeCase {
    const char* id;
    std::string input;
    bool leftOut;  // circles beyond the limits, shown in their own colour
};

void PrintTo(const WholeCase& c, std::ostream* os)
{
    *os << c.id;
}

std::string circles(double x, double y, double dy, const std::vector<double>& radii)
{
    std::string s;
    char line[128];
    for (std::size_t k = 0; k < radii.size(); ++k) {
        std::snprintf(line, sizeof line, "ci %.3f %.3f %g\r\n", x, y + dy * static_cast<double>(k), radii[k]);
        s += line;
    }
    return s;
}

class Whole : public testing::TestWithParam<WholeCase> {};

// Nothing touches the picture's edges, the drawing reaches across most of its longer side,
// and the envelope is there.
TEST_P(Whole, DrawingsComeOutWholeAndNotBlank)
{
    const WholeCase& c = GetParam();
    const Rendered r = render({{"in.TXT", c.input}, {"out.TXT", e2e::resultOf(c.input)}}, {"in.TXT", "out.TXT"});
    RENDER_OR_SKIP(r) << c.id;
    const e2e::Image& im = r.image;
    const Inked all = inked(im);
    EXPECT_GT(all.envelope, 500) << c.id << ": blank";
    const Inked rim[] = {inked(im, 0, 0, im.width, 1), inked(im, 0, im.height - 1, im.width, im.height),
                         inked(im, 0, 0, 1, im.height), inked(im, im.width - 1, 0, im.width, im.height)};
    for (const Inked& edge : rim)
        EXPECT_EQ(edge.x0, -1) << c.id << ": the drawing runs into the picture's edge";
    const bool tall = im.height >= im.width;
    const int span = tall ? all.y1 - all.y0 : all.x1 - all.x0, longer = tall ? im.height : im.width;
    EXPECT_GT(span, 0.8 * longer) << c.id << ": the drawing covers " << span << " of " << longer << " pixels";
    if (c.leftOut)
        EXPECT_GT(all.leftOut, 500) << c.id << ": the circles left out are not drawn";
    else
        EXPECT_EQ(all.leftOut, 0) << c.id;
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, Whole,
    testing::Values(WholeCase{"a tall chain of 40 links", circles(0, 0, 10, std::vector<double>(40, 6)), true},
                    // A hub, two bosses and a hole at site coordinates.
                    WholeCase{"a drawing at 1e7", circles(1e7, 2e7, 0, {20, 6}) + circles(1e7, 2e7 + 25, -50, {8, 8}),
                              false}),
    [](const testing::TestParamInfo<WholeCase>& info) { return e2e::testName(info.param.id); });

}  // namespace
