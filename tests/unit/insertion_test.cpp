// insertion_test.cpp - meeting a new circle with the stored entries.

#include <string>

#include "fixture.h"

namespace {

// Feeds circles one by one to the insertion code and checks what the table then holds: the arc
// left of an entry in degrees, and whether the entry was swallowed or emptied. The cases go from a
// single circle and pairs to refusals at the limits, groups whose hidden parts must stay hidden,
// and the traced text. Tests that address an entry by a fixed index rely on no earlier circle
// having been split into two entries.
class InsertionTest : public FilterTest {};

TEST_F(InsertionTest, TheFirstCircleSetsTheTableUpWithoutLimits)
{
    // A count this high lies past the sixteenth circle, which is refused further down, yet the
    // first circle is still taken: the call returns 0 and no notice reaches the result.
    ex.iCi_cnt = 40;
    ex.COLOR = 3;
    ex.TYPE = 4;
    // A leftover in a slot the first circle does not use; it must be back at 0 afterwards, which
    // shows that the whole table is reset and not just entry 0.
    arcs.SK0[7] = 99;
    EXPECT_EQ(circle(10, 20, 5), 0);
    EXPECT_EQ(arcs.iCA, 1);
    EXPECT_EQ(arcs.CX0[0], 10);
    EXPECT_EQ(arcs.CR0[0], 5);
    EXPECT_EQ(arcs.SK0[0], 0);
    EXPECT_EQ(arcs.EK0[0], 720);
    EXPECT_EQ(arcs.SK0[7], 0);
    EXPECT_EQ(arcs.EK0[iCAMAX - 1], 720);
    EXPECT_EQ(ex.COLORw, 3);
    EXPECT_EQ(ex.TYPEw, 4);
    EXPECT_EQ(result(), "");
}

// The arcs are in degrees, and 0 to 720 stands for a circle that nothing has cut yet. A swallowed
// circle keeps that range, so only its flag tells that it is hidden.
struct PairCase {
    const char* id;
    double a[3], b[3];  // stored circle, then the new one
    int swallowed0, swallowed1;
    double sk0, ek0, sk1, ek1;
};

TEST_F(InsertionTest, ClassifiesTwoCircles)
{
    // For the crossing to the right, the centres are 10 apart with both radii 10, so the half
    // angle is acos(5 / 10) = 60: the stored circle keeps 60 to 300 and the new one -120 to 120.
    // Touching inside (4 = 10 - 6) counts as swallowed, touching outside (20 = 10 + 10) cuts
    // nothing, and of two equal circles the stored one gives way, so that one stays visible.
    const PairCase cases[] = {
        {"apart", {0, 0, 10}, {30, 0, 10}, 0, 0, 0, 720, 0, 720},
        {"smaller inside", {0, 0, 10}, {0, 0, 5}, 0, 1, 0, 720, 0, 720},
        {"larger around", {0, 0, 5}, {0, 0, 10}, 1, 0, 0, 720, 0, 720},
        {"the same twice", {1, 2, 3}, {1, 2, 3}, 1, 0, 0, 720, 0, 720},
        {"touching inside", {0, 0, 10}, {4, 0, 6}, 0, 1, 0, 720, 0, 720},
        {"touching outside", {0, 0, 10}, {20, 0, 10}, 0, 0, 0, 720, 0, 720},
        {"crossing, new to the right", {0, 0, 10}, {10, 0, 10}, 0, 0, 60, 300, -120, 120},
        {"crossing, new to the left", {0, 0, 10}, {-10, 0, 10}, 0, 0, -120, 120, 60, 300},
        {"radius 0 inside", {0, 0, 10}, {1, 1, 0}, 0, 1, 0, 720, 0, 720},
        {"radius 0 stored", {1, 1, 0}, {0, 0, 10}, 1, 0, 0, 720, 0, 720},
    };
    for (const PairCase& c : cases) {
        circle(c.a[0], c.a[1], c.a[2]);
        EXPECT_EQ(circle(c.b[0], c.b[1], c.b[2]), 0) << c.id;
        EXPECT_EQ(arcs.iCA, 2) << c.id;
        EXPECT_EQ(arcs.iCDEL[0], c.swallowed0) << c.id;
        EXPECT_EQ(arcs.iCDEL[1], c.swallowed1) << c.id;
        EXPECT_NEAR(arcs.SK0[0], c.sk0, 1e-7) << c.id;
        EXPECT_NEAR(arcs.EK0[0], c.ek0, 1e-7) << c.id;
        EXPECT_NEAR(arcs.SK0[1], c.sk1, 1e-7) << c.id;
        EXPECT_NEAR(arcs.EK0[1], c.ek1, 1e-7) << c.id;
        // The new circle takes slot 1 even when it is swallowed, so its centre and radius are
        // checked there in all the cases.
        EXPECT_EQ(arcs.CX0[1], c.b[0]) << c.id;
        EXPECT_EQ(arcs.CR0[1], c.b[2]) << c.id;
        // The next pair needs an empty table, or its circles would not land in entries 0 and 1.
        // The last SetUp is paired with the TearDown that the test framework runs itself.
        TearDown();
        SetUp();
    }
}

TEST_F(InsertionTest, RemarksOnTangentCircles)
{
    circle(0, 0, 10);
    circle(20, 0, 10);
    EXPECT_EQ(result(), "# \x90\xDA\x89\x7E\x82\xA0\x82\xE8\r\n");
}

TEST_F(InsertionTest, RefusesAtTheLimitsWithANoticeAndChangesNothing)
{
    const std::string notice = "h# \x89\x7E\x82\xCC\x95\xEF\x97\x8D\x8F\x88\x97\x9D\x82\xCC\x8C\xC0\x93\x78\x82\xF0"
                               "\x89\x7A\x82\xA6\x82\xDC\x82\xB5\x82\xBD";
    // The centres are 3 apart and the radii 1, so no two circles meet and each one takes exactly
    // one entry.
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(circle(3 * k, 0, 1), 0) << "circle " << k;
    EXPECT_EQ(circle(100, 0, 1), 1);
    EXPECT_EQ(arcs.iCA, 15);
    // Now the table is full while the circle count is small, so the second refusal comes from the
    // entries; the number closing the notice, 16 or 30, tells the two limits apart.
    arcs.iCA = iCAMAX;
    ex.iCi_cnt = 3;
    EXPECT_EQ(circle(200, 0, 1), 1);
    EXPECT_EQ(arcs.iCA, iCAMAX);
    EXPECT_EQ(result(), notice + "(16)\r\n" + notice + "(30)\r\n");
}

TEST_F(InsertionTest, ANewCircleInsideOneAndAcrossAnotherIsSwallowedAndRestricted)
{
    circle(0, 0, 10);
    circle(13, 0, 4);
    ASSERT_EQ(arcs.iCA, 2);
    // The centre distance to the first circle is 8 = 10 - 2, and to the second 5, between 4 - 2
    // and 4 + 2. Being swallowed by one entry must not end the pass before the other is met.
    circle(8, 0, 2);  // touches (0, 0, 10) from inside, crosses (13, 0, 4)
    EXPECT_EQ(arcs.iCDEL[2], 1);
    EXPECT_NE(arcs.EK0[2], 720);
    EXPECT_EQ(arcs.iCDEL[1], 0);
    EXPECT_NE(arcs.EK0[1], 720);
}

// Three of the faults behind the insertion rules, each with the circles that show it.
struct EnvelopeCase {
    const char* id;
    std::vector<std::array<double, 3>> circles;
    std::array<double, 3> hidden;  // a circle of which nothing may be emitted
};

TEST_F(InsertionTest, HiddenCirclesStayHidden)
{
    // In the first case the small circles cut (0, 0, 5) on its right and then on its left, which
    // leaves two pieces. In the others each circle of radius 8 hides acos(0.68), about 47 degrees,
    // to either side of its direction, so four of them cover the whole rim of (0, 0, 10).
    const EnvelopeCase cases[] = {
        // A piece split off a swallowed circle is swallowed too.
        {"swallowed piece", {{0, 0, 5}, {5, 0, 3}, {0, 0, 10}, {-5, 0, 2}}, {0, 0, 5}},
        // An emptied circle still covers the circles inside it.
        {"emptied disc", {{0, 0, 10}, {10, 0, 8}, {0, 10, 8}, {-10, 0, 8}, {0, -10, 8}, {0, 0, 3}}, {0, 0, 3}},
        {"emptied disc, centre", {{0, 0, 10}, {10, 0, 8}, {0, 10, 8}, {-10, 0, 8}, {0, -10, 8}}, {0, 0, 10}},
    };
    for (const EnvelopeCase& c : cases) {
        for (const auto& k : c.circles)
            circle(k[0], k[1], k[2]);
        for (int e = 0; e < arcs.iCA; ++e) {
            // A split piece carries the centre and radius of its circle, so this finds all the
            // pieces of the hidden circle, wherever they stand in the table.
            const bool same = arcs.CX0[e] == c.hidden[0] && arcs.CY0[e] == c.hidden[1] && arcs.CR0[e] == c.hidden[2];
            if (same) {
                EXPECT_TRUE(arcs.iCDEL[e] == 1 || arcs.iCEMPTY[e] == 1) << c.id << ": entry " << e << " is visible";
            }
        }
        TearDown();
        SetUp();
    }
}

TEST_F(InsertionTest, TheSideTestFoldsACrossingJustBelowZero)
{
    // The search ends just below 0 degrees on the stored circle.
    circle(0, 0, 10);
    // The centres are about 10 apart and the half angle is about 8 degrees, so the crossings lie
    // near -13 and 3 degrees. The arc to keep runs from about 3 to 347, 344 degrees long; the
    // wrong side would leave only 16.
    circle(9.962, -0.872, 1.395);
    ASSERT_EQ(arcs.iCA, 2);
    // The stored circle keeps the long arc, away from the small circle at about -5 degrees.
    EXPECT_GT(arcs.EK0[0] - arcs.SK0[0], 340);
    EXPECT_GT(arcs.SK0[0], 0);
    EXPECT_LT(arcs.EK0[0], 360);
}

TEST_F(InsertionTest, PiecesOfTheNewCircleMeetTheLaterEntries)
{
    // A ring of five: the last circle is split by the first one met, and the piece split
    // off it must still be narrowed by the entries met after that.
    const double ring[][3]
        = {{10, 0, 10}, {3.09, 9.511, 10}, {-8.09, 5.878, 10}, {-8.09, -5.878, 10}, {3.09, -9.511, 10}};
    for (const auto& c : ring)
        circle(c[0], c[1], c[2]);
    for (int e = 0; e < arcs.iCA; ++e) {
        if (arcs.iCDEL[e] || arcs.iCEMPTY[e])
            continue;
        // Only points within the arc are sampled, since its ends lie on another circle. The ring
        // includes the entry's own circle, whose distance equals its radius, so the tolerance is
        // needed for that one too.
        for (int t = 1; t < 20; ++t) {
            // An uncut entry still has its end at 720, which would go round twice; one turn is
            // enough.
            const double len = arcs.EK0[e] > 719 ? 360 : arcs.EK0[e] - arcs.SK0[e];
            const double a = (arcs.SK0[e] + len * t / 20) * PAI / 180;
            const double x = arcs.CX0[e] + arcs.CR0[e] * std::cos(a), y = arcs.CY0[e] + arcs.CR0[e] * std::sin(a);
            for (const auto& c : ring)
                EXPECT_GE(std::hypot(x - c[0], y - c[1]), c[2] - 1e-6)
                    << "entry " << e << " shows (" << x << ", " << y << ") inside (" << c[0] << ", " << c[1] << ", "
                    << c[2] << ")";
        }
    }
}

TEST_F(InsertionTest, TracesACrossingAtLevelTwo)
{
    sw.isTest = 2;
    circle(0, 0, 10);
    circle(10, 0, 10);
    const std::string out = console();
    EXPECT_NE(out.find("\r\n# SOTOWA --- line_cnt<1>--iCi_cnt(2)--- \r\n"
                       "# CX(10.0) CY(0.0) CR(10.0) SK(0.0) EK(0.0) HP(1.0) JK(0.0)\r\n#  en(1)\r\n"
                       "# len(10.00)  r01+r02(20.00)\r\n# k0(60.000000000) len0(0.000000000)\r\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("#  sk01(60.0000)  ek01(300.0000)   ---jk(0.0000)\r\n"
                       "#  sk02(120.0000)  ek02(240.0000)   ---jk(180.0000)\r\n"
                       "# sk01(60.000) ek01(300.000)  sk02(-120.000) ek02(120.000) \r\n"),
              std::string::npos)
        << out;
    // The result is compared whole, while the console is only searched for its parts. The range
    // 240 to 480 is the console's -120 to 120 moved on by one turn.
    EXPECT_EQ(result(),
              "#  sk01(60.0000)  ek01(300.0000)   ---jk(0.0000)\r\n"
              "#  sk02(120.0000)  ek02(240.0000)   ---jk(180.0000)\r\n"
              "# KSORT()  sta_0(0.00) end_0(720.00) start(60.00) end(300.00)\r\n"
              "# KSORT()  sta_0(0.00) end_0(720.00) start(240.00) end(480.00)\r\n");
}

}  // namespace
