// emission_test.cpp - the envelope section: the pen, then a record for every visible entry.

#include <string>

#include "fixture.h"

namespace {

// Entries are put straight into the arrays behind SOTOWA_OUT, with no circles inserted first, so
// each test decides exactly which arcs and flags the writer meets.
class EmissionTest : public FilterTest {
protected:
    // Fills the slot at iCA and raises the count, so entries are numbered 0, 1, 2 in call order;
    // the trace test relies on those indices. The defaults make an entry visible.
    void entry(double x, double y, double r, double sk, double ek, int swallowed = 0, int empty = 0)
    {
        const int k = arcs.iCA++;
        arcs.CX0[k] = x;
        arcs.CY0[k] = y;
        arcs.CR0[k] = r;
        arcs.SK0[k] = sk;
        arcs.EK0[k] = ek;
        arcs.iCDEL[k] = swallowed;
        arcs.iCEMPTY[k] = empty;
    }
};

TEST_F(EmissionTest, ChoosesThePenOfTheInputOrOfTheFirstCircle)
{
    const int isMOTO[] = {0, 1, -1, 2};
    // Only isMOTO 1 picks the w pair (5, 6); 0, -1 and 2 all give the i pair (3, 4).
    const char* pens[] = {"lc3 \r\nlt4 \r\n", "lc5 \r\nlt6 \r\n", "lc3 \r\nlt4 \r\n", "lc3 \r\nlt4 \r\n"};
    for (int c = 0; c < 4; ++c) {
        ex.COLORi = 3;
        ex.TYPEi = 4;
        ex.COLORw = 5;
        ex.TYPEw = 6;
        sw.isMOTO = isMOTO[c];
        SOTOWA_OUT();
        EXPECT_EQ(result(), pens[c]) << "isMOTO " << isMOTO[c];
        // Renews the fixture by hand so that result() holds one case's records.
        TearDown();
        SetUp();
    }
}

TEST_F(EmissionTest, WritesWholeCirclesAndArcsAndSkipsHiddenEntries)
{
    entry(10, 20, 5, 0, 720);
    // Any span other than 0 to 720 takes the longer form with both angles.
    entry(11, 12, 5, -60, 60);
    entry(1, 1, 1, 0, 720, 1);     // swallowed
    entry(2, 2, 2, 30, 90, 0, 1);  // nothing visible
    entry(3, 3, 0, 0, 720);        // radius 0, whole
    SOTOWA_OUT();
    EXPECT_EQ(result(),
              "lc20 \r\nlt20 \r\n"
              "ci 10.000000000000 20.000000000000 5.000000000000\r\n"
              "ci 11.000000000000 12.000000000000 5.000000000000 -60.000000000000 60.000000000000 "
              "1.000000 0.000000\r\n"
              "ci 3.000000000000 3.000000000000 0.000000000000\r\n");
}

TEST_F(EmissionTest, ShiftsTheEnvelopeWithCopyThroughOffAndTracesAtLevelOne)
{
    // With isHD 0, Amp is added to y: 20 + 10 = 30. The swallowed entry appears only as a "#ci"
    // trace with its y of 2 unshifted, and the empty one leaves just its index line.
    sw.isHD = 0;
    sw.Amp = 10;
    sw.isTest = 1;
    entry(10, 20, 5, 0, 720);
    entry(1, 2, 3, 0, 720, 1);
    entry(2, 2, 2, 30, 90, 0, 1);
    SOTOWA_OUT();
    EXPECT_EQ(result(),
              "lc20 \r\nlt20 \r\n"
              "#  SOTOWA_OUT  i(0)  iCA(3)\r\n"
              "ci 10.000000000000 30.000000000000 5.000000000000\r\n"
              "#ci 1.000000000000 2.000000000000 3.000000000000 0.000000000000 720.000000000000 "
              "1.000000 0.000000\r\n"
              "#  SOTOWA_OUT  i(2)  iCA(3)\r\n");
}

}  // namespace
