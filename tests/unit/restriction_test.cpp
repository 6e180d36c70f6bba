// restriction_test.cpp - folding angles and narrowing a visible arc by a range.

#include <string>

#include "fixture.h"

namespace {

TEST(K0to360, FoldsIntoTheClosedTurn)
{
    const double cases[][2]
        = {{360, 360}, {0, 0}, {-360, 0}, {720, 360}, {-0.5, 359.5}, {725, 5}, {-725, 355}, {1e-20, 1e-20}};
    for (const auto& c : cases)
        EXPECT_EQ(K0to360(c[0]), c[1]) << "angle " << c[0];
    EXPECT_TRUE(std::isnan(K0to360(std::nan(""))));
}

TEST(NormalForm, RunsThroughZeroWithANegativeStart)
{
    double s = 300, e = 40;
    normalForm(s, e);
    EXPECT_EQ(s, -60);
    EXPECT_EQ(e, 40);
    s = 40, e = 300;
    normalForm(s, e);
    EXPECT_EQ(s, 40);
    EXPECT_EQ(e, 300);
}

struct RestrictCase {
    const char* id;
    double sk, ek;        // the entry's visible arc; (0, 720) is the whole circle
    double start, end;    // the range
    int count;            // pieces appended before the call
    bool empty;           // nothing left
    double keptS, keptE;  // what the entry keeps
    bool appended;
    double pieceS, pieceE;
};

class RestrictionTest : public FilterTest {
protected:
    void entry(double sk, double ek)
    {
        arcs.iCA = 1;  // entry 0 is stored; slot 1 is the new circle's, pieces go behind it
        arcs.CX0[0] = 11;
        arcs.CY0[0] = 12;
        arcs.CR0[0] = 5;
        arcs.SK0[0] = sk;
        arcs.EK0[0] = ek;
    }
};

TEST_F(RestrictionTest, KeepsTheOverlapAndAppendsASecondPiece)
{
    const RestrictCase cases[] = {
        {"whole by 30..200", 0, 720, 30, 200, 0, false, 30, 200, false, 0, 0},
        {"whole by -60..60", 0, 720, -60, 60, 0, false, -60, 60, false, 0, 0},
        {"-60..60 by 0..120", -60, 60, 0, 120, 0, false, 0, 60, false, 0, 0},
        {"-60..240 by 30..330", -60, 240, 30, 330, 0, false, 300, 330, true, 30, 240},
        {"-60..240 by 30..330 after a piece", -60, 240, 30, 330, 1, false, 300, 330, true, 30, 240},
        {"-30..30 by 0..30", -30, 30, 0, 30, 0, false, 0, 30, false, 0, 0},
        {"30..90 by 120..200", 30, 90, 120, 200, 0, true, 30, 90, false, 0, 0},
        {"30..90 touching 90..200", 30, 90, 90, 200, 0, true, 30, 90, false, 0, 0},
        {"-60..60 by itself", -60, 60, -60, 60, 0, false, -60, 60, false, 0, 0},
        // A second piece that starts at 0 is a piece like any other.
        {"-60..30 by 0..330", -60, 30, 0, 330, 0, false, 300, 330, true, 0, 30},
        // A range that only touches the arc one turn later leaves nothing, not a full turn.
        {"0..30 touching -30..0", 0, 30, -30, 0, 0, true, 0, 30, false, 0, 0},
        {"30..90 by -300..30", 30, 90, -300, 30, 0, false, 60, 90, false, 0, 0},
        {"10..350 by -20..20", 10, 350, -20, 20, 0, false, 340, 350, true, 10, 20},
    };
    for (const RestrictCase& c : cases) {
        entry(c.sk, c.ek);
        const int got = KSORT(c.start, c.end, 0, c.count);
        EXPECT_EQ(got, c.count + (c.appended ? 1 : 0)) << c.id;
        EXPECT_EQ(arcs.iCEMPTY[0], c.empty ? 1 : 0) << c.id;
        EXPECT_EQ(arcs.CR0[0], 5) << c.id << ": the circle keeps its radius";
        EXPECT_EQ(arcs.SK0[0], c.keptS) << c.id;
        EXPECT_EQ(arcs.EK0[0], c.keptE) << c.id;
        if (c.appended) {
            const int j = 1 + got;
            EXPECT_EQ(arcs.SK0[j], c.pieceS) << c.id;
            EXPECT_EQ(arcs.EK0[j], c.pieceE) << c.id;
            EXPECT_EQ(arcs.CX0[j], 11) << c.id;
            EXPECT_EQ(arcs.CY0[j], 12) << c.id;
            EXPECT_EQ(arcs.CR0[j], 5) << c.id;
        }
        EXPECT_EQ(arcs.iCA, 1) << c.id;
        TearDown();
        SetUp();
    }
}

TEST_F(RestrictionTest, APieceOfASwallowedCircleIsSwallowedToo)
{
    entry(-60, 240);
    arcs.iCDEL[0] = 1;
    ASSERT_EQ(KSORT(30, 330, 0, 0), 1);
    EXPECT_EQ(arcs.iCDEL[2], 1);
    EXPECT_EQ(arcs.iCEMPTY[2], 0);
}

TEST_F(RestrictionTest, TracesEachCallAtLevelOne)
{
    sw.isTest = 1;
    entry(0, 720);
    KSORT(30, 200, 0, 0);
    entry(-60, 60);
    KSORT(-60, 60, 0, 0);
    entry(30, 90);
    KSORT(120, 200, 0, 0);
    entry(-60, 240);
    KSORT(30, 330, 0, 0);
    const std::string ksort1 = "# KSORT()  sta_0(0.00) end_0(720.00) start(30.00) end(200.00)\r\n";
    const std::string ksort2 = "# KSORT()  sta_0(300.00) end_0(420.00) start(300.00) end(420.00)\r\n";
    const std::string ksort3 = "# KSORT()  sta_0(30.00) end_0(90.00) start(120.00) end(200.00)\r\n";
    const std::string ksort4 = "# KSORT()  sta_0(300.00) end_0(600.00) start(30.00) end(330.00)\r\n";
    EXPECT_EQ(result(),
              ksort1 + "#      st1(30.00)en1(200.00)  st2(30.00)en2(200.00)  st3(-1.00)en3(-1.00)\r\n" + ksort2
                  + "## )))) same st(-60.00) en(60.00)\r\n" + ksort3
                  + "#      st1(-1.00)en1(-1.00)  st2(-1.00)en2(-1.00)  st3(-1.00)en3(-1.00)\r\n"
                    "### r zero\r\n"
                  + ksort4 + "#      st1(300.00)en1(330.00)  st2(30.00)en2(600.00)  st3(-1.00)en3(-1.00)\r\n"
                  + "# ===== UP UP UP UP UP ====i(0)== iCA(1)+j(1)+ ===xi(11.00) st(30.00)==xj(11.00)\r\n");
    EXPECT_EQ(console(), ksort1 + ksort2 + ksort3 + ksort4);
}

}  // namespace
