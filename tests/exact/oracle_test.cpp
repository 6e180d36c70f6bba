// oracle_test.cpp - the oracle itself: how it reads exchange files and results, the
// boundary of the exact union, and its verdicts on hand-made results, right and wrong.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "envelope_check.h"
#include "exact_union.h"
#include "exchange_circles.h"

namespace {

using exact::Circle;
using exact::Verdict;
using Outcome = Verdict::Outcome;
using Check = Verdict::Check;

// Drives the exact-union oracle with small inputs whose answers can be worked out by hand. Tables
// of named rows feed the parameterized tests, first for reading circles and results, then for the
// union's boundary, then for verdicts. The verdict tests write records as text, wrap them into a
// full result, read that back and check it against the input circles, so parsing and the rounding
// to twelve decimals take part in every verdict. The single tests cover what a table does not show
// well: notices, large coordinates and a hole smaller than rounding.
constexpr double kPi = std::numbers::pi;

std::string fixed12(double v)
{
    // Twelve decimals round a value by at most 5e-13. Should a huge number not fit, snprintf cuts
    // the text to the buffer and still ends it.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.12f", v);
    return buf;
}

// Records as the filter writes them.
std::string whole(double x, double y, double r)
{
    return "ci " + fixed12(x) + " " + fixed12(y) + " " + fixed12(r);
}

// Seven numbers instead of three make the record an arc: the angles are in degrees, and the pair 1
// 0 closes it as in the arc row of the reading table.
std::string arc(double x, double y, double r, double startDegrees, double endDegrees)
{
    return whole(x, y, r) + " " + fixed12(startDegrees) + " " + fixed12(endDegrees) + " 1.000000 0.000000";
}

// A result whose envelope section holds the records; a copied record of the selection
// stands before it.
std::string resultOf(const std::vector<std::string>& records)
{
    // The section opens with lc20 and then lt20, each followed by a blank. The closing lines name
    // the same pens in the opposite order and without the blank, so the opening pair occurs just
    // once.
    std::string s = "ch 0 0 3 0 \"label\r\nlc5 \r\nlc20 \r\nlt20 \r\n";
    for (const std::string& r : records)
        s += r + "\r\n";
    return s + "lg14\r\nly14\r\nlt20\r\nlc20\r\n";
}

Verdict verdictOn(const std::vector<Circle>& circles, const std::vector<std::string>& records)
{
    return exact::checkEnvelope(circles, exact::readResult(resultOf(records)));
}

// ---- reading

struct ReadRow {
    // Also serves as the gtest parameter name, so it may hold only letters, digits and underscores
    // and must differ from row to row.
    const char* name;
    std::string exchange;
    std::vector<Circle> circles;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of the row
// type.
void PrintTo(const ReadRow& row, std::ostream* os)
{
    *os << row.name;
}

class ReadCircles : public testing::TestWithParam<ReadRow> {};

TEST_P(ReadCircles, TakesTheFullCirclesTheFilterTakes)
{
    const std::vector<Circle> got = exact::readCircles(GetParam().exchange);
    // Stops the test on a wrong count, because the loop indexes the expected circles by the
    // positions of those read.
    ASSERT_EQ(got.size(), GetParam().circles.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].x, GetParam().circles[k].x) << "circle " << k;
        EXPECT_EQ(got[k].y, GetParam().circles[k].y) << "circle " << k;
        EXPECT_EQ(got[k].r, GetParam().circles[k].r) << "circle " << k;
    }
}

// Of the seven-number forms, the one with -1 in sixth place counts as a full circle and the one
// with 1 there does not. 1e999 overflows a double, which puts it with nan among the numbers not
// taken.
INSTANTIATE_TEST_SUITE_P(
    Forms, ReadCircles,
    testing::Values(ReadRow{"three_numbers", "lc5\r\nci 10 20.5 5\r\n", {{10, 20.5, 5}}},
                    ReadRow{"seven_numbers_negative_flatness", "ci 10 20 5 0 0 -1 0\r\n", {{10, 20, 5}}},
                    ReadRow{"arc_is_left_alone", "ci 10 20 5 30 60 1 0\r\n", {}},
                    ReadRow{"blank_before_line_end_makes_seven_numbers", "ci 10 20 5 \r\n", {}},
                    ReadRow{"three_numbers_not_all_read_are_no_circle", "ci 1 2 3\r\nci 4 x 6\r\n", {{1, 2, 3}}},
                    ReadRow{"short_seven_numbers_after_a_circle", "ci 1 1 1 1 1 -1 1\r\nci 2 2 2 2\r\n", {{1, 1, 1}}},
                    ReadRow{"not_finite_is_not_taken", "ci nan 0 1\r\nci 1e999 0 1\r\nci 0 0 1\n", {{0, 0, 1}}},
                    ReadRow{"rest_of_a_long_line_is_no_record", std::string(254, 'a') + "ci 9 9 9\r\n", {}}),
    [](const testing::TestParamInfo<ReadRow>& info) { return info.param.name; });

TEST(ReadResult, TakesTheRecordsBehindTheLastEnvelopePenPair)
{
    const exact::FilterResult r = exact::readResult(
        "ci 1 1 1 5 6 1 0\r\nlc3 \r\nlt1 \r\n# note\r\nci 0.000000000000 1.000000000000 "
        "2.000000000000\r\nci 3.000000000000 0.000000000000 2.000000000000 -10.000000000000 "
        "10.000000000000 1.000000 0.000000\r\ncn0 2.50 2.50 0.00 1\r\nlg0\r\nly1a\r\nlt1\r\nlc3\r\n");
    EXPECT_EQ(r.problem, "");
    EXPECT_FALSE(r.limited);
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_TRUE(r.records[0].whole);
    EXPECT_EQ(r.records[0].line, 5);
    EXPECT_FALSE(r.records[1].whole);
    EXPECT_EQ(r.records[1].startDegrees, -10);
    EXPECT_EQ(r.records[1].endDegrees, 10);
}

TEST(ReadResult, NamesWhatIsWrongWithAResult)
{
    // In turn: no pen pair at all, a record with two numbers, and a text record between the
    // envelope's records and its end.
    EXPECT_NE(exact::readResult("ci 0 0 1\r\nlg14\r\n").problem, "");
    EXPECT_NE(exact::readResult("lc20 \r\nlt20 \r\nci 0 0\r\nlg14\r\n").problem, "");
    EXPECT_NE(exact::readResult("lc20 \r\nlt20 \r\nci 0 0 1\r\nch 0 0 3 0 \"x\r\nlg14\r\n").problem, "");
}

// ---- the exact union

struct UnionRow {
    const char* name;
    std::vector<Circle> circles;
    std::size_t arcs, regions, holes;
};

void PrintTo(const UnionRow& row, std::ostream* os)
{
    *os << row.name;
}

class UnionOfDiscs : public testing::TestWithParam<UnionRow> {};

TEST_P(UnionOfDiscs, HasTheBoundaryArcsRegionsAndHoles)
{
    const exact::UnionBoundary u = exact::unionBoundary(GetParam().circles);
    EXPECT_EQ(u.arcs.size(), GetParam().arcs);
    EXPECT_EQ(u.regions, GetParam().regions);
    EXPECT_EQ(u.holes, GetParam().holes);
}

// In ring_of_four neighbours lie 1.5·sqrt(2), about 2.12, apart, less than 2.4, so they cross;
// opposite ones lie 3 apart and do not. The middle is 1.5 from each centre, beyond the radius 1.2,
// and stays open. Each circle thus gives one outer and one inner arc: 8 arcs, 1 region, 1 hole.
INSTANTIATE_TEST_SUITE_P(
    Shapes, UnionOfDiscs,
    testing::Values(UnionRow{"two_crossing", {{0, 0, 2}, {3, 0, 2}}, 2, 1, 0},
                    UnionRow{"one_inside_another", {{0, 0, 2}, {0, 0.5, 0.5}}, 1, 1, 0},
                    UnionRow{"identical", {{1, 1, 1}, {1, 1, 1}}, 1, 1, 0},
                    UnionRow{"apart", {{0, 0, 1}, {5, 0, 1}}, 2, 2, 0},
                    UnionRow{"ring_of_four", {{1.5, 0, 1.2}, {0, 1.5, 1.2}, {-1.5, 0, 1.2}, {0, -1.5, 1.2}}, 8, 1, 1},
                    UnionRow{"no_radius_no_disc", {{0, 0, 1}, {0.5, 0, 0}, {5, 5, -2}}, 1, 1, 0},
                    UnionRow{"nothing", {{0, 0, 0}}, 0, 0, 0}),
    [](const testing::TestParamInfo<UnionRow>& info) { return info.param.name; });

TEST(UnionOfDiscs, AnglesComeFromExactDifferencesFarFromTheOrigin)
{
    // Two circles of radius 2 whose centres lie 3 apart cross at ±acos(3/4) of the first.
    const exact::UnionBoundary u = exact::unionBoundary({{1e7, -1e7, 2}, {1e7 + 3, -1e7, 2}});
    ASSERT_EQ(u.arcs.size(), 2u);
    // The order of the arcs is not assumed; the one belonging to the first circle is picked by its
    // index.
    const exact::BoundaryArc& first = u.arcs[0].circle == 0 ? u.arcs[0] : u.arcs[1];
    // Doubles near 1e7 are about 2e-9 apart, so a bound of 1e-14 can be met only if the angle is
    // not taken from rounded crossing points.
    EXPECT_NEAR(first.start, std::acos(0.75), 1e-14);
    EXPECT_NEAR(first.length, 2 * kPi - 2 * std::acos(0.75), 1e-14);
}

// ---- verdicts on hand-made results

// Two crossing circles, one apart and one inside the first.
const std::vector<Circle> kDrawing = {{0, 0, 2}, {3, 0, 2}, {10, 0, 1}, {0, 0.5, 0.5}};
// About 41.41 degrees. The first circle's boundary then runs from 41.41 to 318.59 and the second's
// from -138.59 to 138.59. Constants here are initialized in the order they are declared, so this
// one must stay above the records built from it.
const double kCrossing = std::acos(0.75) * 180 / kPi;  // where the first two cross, seen from the first
const std::string kFirst = arc(0, 0, 2, kCrossing, 360 - kCrossing);
const std::string kSecond = arc(3, 0, 2, kCrossing - 180, 180 - kCrossing);
const std::string kApart = whole(10, 0, 1);
// The drawing's magnitude is 10: the tolerance is 1e-5, and 1e-4·M is 1e-3 drawing units.
const double kShift = 1e-3 / 2 * 180 / kPi;  // degrees that move a point of the first circle by 1e-4·M

struct VerdictRow {
    const char* name;
    std::vector<std::string> records;
    Outcome outcome;
    // The check expected to fail first, since one wrong record can break several; none goes with a
    // pass.
    Check firstCheck;
};

void PrintTo(const VerdictRow& row, std::ostream* os)
{
    *os << row.name;
}

class HandMadeResult : public testing::TestWithParam<VerdictRow> {};

TEST_P(HandMadeResult, GetsItsVerdict)
{
    const Verdict v = verdictOn(kDrawing, GetParam().records);
    EXPECT_EQ(v.outcome, GetParam().outcome) << exact::report(v);
    EXPECT_EQ(v.firstCheck, GetParam().firstCheck) << exact::report(v);
}

// The circle at 10.001 is off by 1e-3, a hundred times the tolerance, and also leaves the real one
// undrawn, yet the circle check must be the one reported. The tiny arc at angle 0 lies at (2, 0),
// 1 from the second centre and so covered; its ends of 5e-11 degrees survive the twelve decimals.
INSTANTIATE_TEST_SUITE_P(
    Envelopes, HandMadeResult,
    testing::Values(
        VerdictRow{"right", {kFirst, kSecond, kApart}, Outcome::pass, Check::none},
        VerdictRow{"right_in_another_order", {kApart, kSecond, kFirst}, Outcome::pass, Check::none},
        VerdictRow{"arc_cut_in_two",
                   {arc(0, 0, 2, kCrossing, 180), arc(0, 0, 2, 180, 360 - kCrossing), kSecond, kApart},
                   Outcome::pass,
                   Check::none},
        VerdictRow{"ends_off_by_1e-9_degrees",
                   {arc(0, 0, 2, kCrossing + 1e-9, 360 - kCrossing - 1e-9), kSecond, kApart},
                   Outcome::pass,
                   Check::none},
        VerdictRow{"record_of_radius_0_besides", {kFirst, kSecond, kApart, whole(5, 5, 0)}, Outcome::pass, Check::none},
        VerdictRow{"arc_left_out", {kFirst, kApart}, Outcome::fail, Check::drawn},
        VerdictRow{"arc_moved_along_its_circle_by_1e-4_M",
                   {arc(0, 0, 2, kCrossing + kShift, 360 - kCrossing + kShift), kSecond, kApart},
                   Outcome::fail,
                   Check::onBoundary},
        VerdictRow{"record_twice", {kFirst, kSecond, kApart, kApart}, Outcome::fail, Check::overlap},
        VerdictRow{"circle_not_in_the_input", {kFirst, kSecond, whole(10.001, 0, 1)}, Outcome::fail, Check::circle},
        VerdictRow{"whole_circle_where_an_arc_is_boundary",
                   {whole(0, 0, 2), kSecond, kApart},
                   Outcome::fail,
                   Check::onBoundary},
        VerdictRow{
            "circle_inside_drawn", {kFirst, kSecond, kApart, whole(0, 0.5, 0.5)}, Outcome::fail, Check::onBoundary},
        VerdictRow{"arc_of_1e-10_degrees_where_its_circle_is_covered",
                   {kFirst, kSecond, kApart, arc(0, 0, 2, -5e-11, 5e-11)},
                   Outcome::fail,
                   Check::onBoundary}),
    [](const testing::TestParamInfo<VerdictRow>& info) {
        std::string name = info.param.name;
        // gtest accepts no hyphen in a parameter name, so 1e-9 becomes 1e_9.
        for (char& c : name)
            if (c == '-')
                c = '_';
        return name;
    });

TEST(HandMadeResult, AnHNoticeLeavesNothingToCheck)
{
    // The records after the notice are the right ones, so the notice alone decides the outcome.
    const std::string result = "h# limit(16)\r\nci 9 9 1\r\n" + resultOf({kFirst, kSecond, kApart});
    const Verdict v = exact::checkEnvelope(kDrawing, exact::readResult(result));
    EXPECT_EQ(v.outcome, Outcome::notCheckable);
}

TEST(HandMadeResult, FarFromTheOriginTheEndsKeepTheirPrecision)
{
    // Rounded to doubles at 1e7, the crossing points would be off by about 1e-9 and their
    // angles by some 3e-8 degrees.
    std::vector<Circle> far;
    // Every shifted coordinate is a whole or half number, exact in a double at this size, so the
    // drawing keeps its shape and its angles.
    for (const Circle& c : kDrawing)
        far.push_back({c.x + 1e7, c.y - 1e7, c.r});
    const Verdict v = verdictOn(far,
                                {arc(1e7, -1e7, 2, kCrossing, 360 - kCrossing),
                                 arc(1e7 + 3, -1e7, 2, kCrossing - 180, 180 - kCrossing), whole(1e7 + 10, -1e7, 1)});
    EXPECT_EQ(v.outcome, Outcome::pass) << exact::report(v);
    EXPECT_LT(v.worstEndDegrees, 1e-9) << exact::report(v);
}

// The arc of circle c outside the two others, which all pass through the point p: it
// runs between c's other crossings with them and away from p.
std::string outerArc(const Circle& c, const Circle& a, const Circle& b, double px, double py)
{
    // Two circles cross at points that mirror each other in the line of their centres, so
    // mirroring p gives the other crossing, here as an angle about c. The centres must differ, or
    // the division is by zero.
    auto reflected = [&](const Circle& o) {  // p mirrored in the line of the two centres
        const double dx = o.x - c.x, dy = o.y - c.y;
        const double t = ((px - c.x) * dx + (py - c.y) * dy) / (dx * dx + dy * dy);
        return std::atan2(2 * (c.y + t * dy) - py - c.y, 2 * (c.x + t * dx) - px - c.x);
    };
    double from = reflected(a), to = reflected(b);
    const double atP = std::atan2(py - c.y, px - c.x);
    // Adding 4 pi keeps the argument positive for any two atan2 angles, so the result is the
    // counter-clockwise turn from s to e in [0, 2 pi).
    auto ccw = [](double s, double e) { return std::fmod(e - s + 4 * kPi, 2 * kPi); };
    // If p is met before the other end, this is the arc through p; swapping the ends gives the one
    // that avoids it.
    if (ccw(from, atP) < ccw(from, to))
        std::swap(from, to);
    // Brings the ends to start <= end with end in [0, 360). From 150 to -100 becomes 150 to 260,
    // and from 100 to 50 becomes -260 to 50.
    double start = from * 180 / kPi, end = to * 180 / kPi;
    if (end < 0)
        end += 360;
    if (start > end)
        start -= 360;
    return arc(c.x, c.y, c.r, start, end);
}

TEST(HandMadeResult, AHoleShorterThanTheRoundingIsNotMissing)
{
    // Three circles through (-5, -1.9) in decimal; in doubles they miss the point, and
    // the exact union keeps a hole there far shorter than anything drawable.
    const std::vector<Circle> circles = exact::readCircles("ci -2 2.1 5\r\nci -9 1.1 5\r\nci -5 -4.9 3\r\n");
    // Confirms first that the hole exists and is tiny; otherwise a pass below would prove nothing
    // about such holes. The shortest component is the hole, and 9 is the largest coordinate.
    const exact::UnionBoundary u = exact::unionBoundary(circles);
    ASSERT_EQ(u.holes, 1u);
    double shortest = 1e300;
    for (const double length : u.componentLength)
        shortest = std::min(shortest, length);
    ASSERT_LT(shortest, 1e-12 * 9);

    const Circle &a = circles[0], &b = circles[1], &c = circles[2];
    // Only the three outer arcs are drawn, so the hole's own boundary is absent from the result
    // and must be forgiven.
    const Verdict v
        = verdictOn(circles, {outerArc(a, b, c, -5, -1.9), outerArc(b, c, a, -5, -1.9), outerArc(c, a, b, -5, -1.9)});
    EXPECT_EQ(v.outcome, Outcome::pass) << exact::report(v);
}

}  // namespace
