// dispatcher_test.cpp - what each record becomes, in both copy-through modes, and the
// attribute state it leaves.

#include <string>

#include "fixture.h"

namespace {

class DispatcherTest : public FilterTest {
protected:
    // Runs one pass over the text and returns what it wrote. The check on the return code doesn't
    // stop the test, so the output is still compared after a failed pass. Counters and attributes
    // stay in ex and arcs for the caller to look at.
    std::string pass(const std::string& in, int isHD)
    {
        sw.isHD = isHD;
        input(in);
        EXPECT_EQ(PATTERN_HD_Ci(kLineLimit), 0);
        return result();
    }
};

struct RowCase {
    const char* record;
    const char* copyOn;   // the result with copy-through on
    const char* copyOff;  // and off
};

TEST_F(DispatcherTest, HandlesEveryKindOfRecordByItsFirstCharacters)
{
    // The rows fall into three groups: # and z records come through in both modes, hs and hcw in
    // neither, and the rest only with copy-through on. A ci of three numbers is taken in and
    // leaves no text, while one with an arc's angles is copied. A last line without an end gets CR
    // LF.
    const RowCase cases[] = {
        {"hq anything\r\n", "hd\r\n", ""},
        {"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\r\n", "", ""},
        {"hcw 1 2 3 4 5 6 7 8 9 10\r\n", "", ""},
        {"hcx 1\r\n", "", ""},
        {"# comment\r\n", "# comment\r\n", "# comment\r\n"},
        {"z 1\r\n", "z 1\r\n", "z 1\r\n"},
        {"bz 2\r\n", "bz 2\r\n", "bz 2\r\n"},
        {"cn0 2.5 2.5 0 1\r\n", "cn0 2.5 2.5 0 1\r\n", ""},
        {"cn3\r\n", "cn3\r\n", ""},
        {"lg1\r\n", "lg1\r\n", ""},
        {"ly1\r\n", "ly1\r\n", ""},
        {"lt1\r\n", "lt1\r\n", ""},
        {"lc1\r\n", "lc1\r\n", ""},
        {"ci 1 2 3 30 60 1 0\r\n", "ci 1 2 3 30 60 1 0\r\n", ""},
        {"ci 1 2 3\r\n", "", ""},
        {"ch 1.00 2.00 3 0 \"t\r\n", "ch 1.00 2.00 3 0 \"t\r\n", ""},
        {"hd\r\n", "hd\r\n", ""},
        {"LC5\r\n", "LC5\r\n", ""},
        {"h\r\n", "h\r\n", ""},
        {"\r\n", "\r\n", ""},
        {"text without end", "text without end\r\n", ""},
    };
    for (const RowCase& c : cases) {
        for (int hd = 0; hd <= 1; ++hd) {
            EXPECT_EQ(pass(c.record, hd), hd ? c.copyOn : c.copyOff) << "record \"" << c.record << "\", isHD " << hd;
            // State builds up over a pass, so each one needs a new fixture; the last SetUp is
            // matched by the TearDown that GoogleTest runs itself.
            TearDown();
            SetUp();
        }
    }
}

TEST_F(DispatcherTest, CopiesOrDropsTheRestOfALongLineWithItsFirstPiece)
{
    // 6 + 248 characters here and 2 + 252 in hq: both openings are 254 long, which puts the hs or
    // ci at the start of the next piece.
    const std::string text = "ch 1 \"" + std::string(248, 'a');
    const std::string hs = text + "hs stays\r\n";  // the rest begins like a dropped record
    const std::string ci = text + "ci 1 2 3\r\n";  // and like a circle
    const std::string hq = "hq" + std::string(252, 'q') + "ci 1 2 3\r\n";
    EXPECT_EQ(pass(hs + ci + hq, 1), hs + ci + "hd\r\n");
    // The ci inside the long lines was never parsed as a record.
    EXPECT_EQ(ex.iCi_cnt, 0);
    EXPECT_EQ(arcs.iCA, 0);
}

TEST_F(DispatcherTest, ALongCommentStaysOneLineWithCopyThroughOff)
{
    const std::string comment = "#" + std::string(300, 'c') + "\r\n";
    EXPECT_EQ(pass(comment + "ch x\r\n", 0), comment);
}

TEST_F(DispatcherTest, TellsTheFullCircleByItsThreeBlanks)
{
    // Every single blank counts, the leading one too, but a tab doesn't; two blanks in a row
    // therefore make four out of three numbers.
    EXPECT_EQ(SPCNT(" 10 20 5\n"), 3);
    EXPECT_EQ(SPCNT(" 10 20 5 \n"), 4);
    EXPECT_EQ(SPCNT(" 10\t20 5\n"), 2);
    EXPECT_EQ(SPCNT(" 10 20 5"), 3);
    EXPECT_EQ(SPCNT(" 1 2\r 3 4\n"), 2);  // a lone CR ends the count too

    // Four blanks: the seven-number form, and HP is never negative after a full circle.
    EXPECT_EQ(pass("ci 10 20 5\r\nci 10 20 5 \r\nci 10  20 5\r\nci 1 2 3 0 0 -1 0\r\n", 1),
              "ci 10 20 5 \r\nci 10  20 5\r\n");
    EXPECT_EQ(ex.iCi_cnt, 4);
    EXPECT_EQ(arcs.iCA, 2);
    EXPECT_EQ(ex.HP, 1);
}

TEST_F(DispatcherTest, CountsArcsAndCopiesCirclesThatCannotBePlaced)
{
    EXPECT_EQ(pass("ci 1 2 3 30 60 1 0\r\nci nan 0 1\r\nci 0 0 inf\r\nci 0 0 1\r\n", 1),
              "ci 1 2 3 30 60 1 0\r\nci nan 0 1\r\nci 0 0 inf\r\n");
    EXPECT_EQ(ex.iCi_cnt, 4);
    EXPECT_EQ(arcs.iCA, 1);
    // Refused circles take no slot: the fourth record's radius lands at index 0.
    EXPECT_EQ(arcs.CR0[0], 1);
}

TEST_F(DispatcherTest, KeepsTheFirstValueOfEveryAttribute)
{
    pass("lc20\r\nlc5\r\nlc7\r\nlt-3\r\nlt 4\r\nlyA\r\nly2\r\nlgff\r\ncn3\r\ncn0 2.5 2.5 0 1\r\nlcx\r\n", 1);
    EXPECT_EQ(ex.COLOR, 7);
    // The first record was lc20, yet 5 is kept: 20 is also the value that stands for no colour so
    // far, so the next one still counts as first.
    EXPECT_EQ(ex.COLORi, 5);
    EXPECT_EQ(ex.TYPE, 4);
    EXPECT_EQ(ex.TYPEi, -3);
    EXPECT_EQ(ex.LAYER, 2);
    EXPECT_EQ(ex.LAYERi, 10);
    EXPECT_EQ(ex.GROUPi, 255);
    EXPECT_EQ(ex.MOJIS, 0);
    EXPECT_EQ(ex.MOJISi, 3);
    // Still the starting value, since cn3 came before the cn0 that carries sizes.
    EXPECT_EQ(ex.MOJIWi, -20.0);
}

struct TrailerCase {
    const char* input;
    const char* trailer;
};

TEST_F(DispatcherTest, TheTrailerRestoresTheFirstAttributes)
{
    // Group and layer are written in lower-case hexadecimal, so an unset 20 reads 14 and -1 reads
    // ffffffff; type and colour are decimal.
    const TrailerCase cases[] = {
        {"", "lg14\r\nly14\r\nlt20\r\nlc20\r\n"},
        {"lc5\r\nlc7\r\nlyA\r\n", "lg14\r\nlya\r\nlt20\r\nlc5\r\n"},
        {"cn0 2.5 2.5 0 1\r\ncn4\r\n", "cn0 2.50 2.50 0.00 1\r\nlg14\r\nly14\r\nlt20\r\nlc20\r\n"},
        {"cn3\r\ncn0 2.5 2.5 0 1\r\n", "cn3\r\nlg14\r\nly14\r\nlt20\r\nlc20\r\n"},
        {"cn0 0 2.5 0 1\r\n", "lg14\r\nly14\r\nlt20\r\nlc20\r\n"},
        {"cn11\r\n", "lg14\r\nly14\r\nlt20\r\nlc20\r\n"},
        {"cn-2\r\n", "cn-2\r\nlg14\r\nly14\r\nlt20\r\nlc20\r\n"},
        {"lg-1\r\n", "lgffffffff\r\nly14\r\nlt20\r\nlc20\r\n"},
    };
    for (const TrailerCase& c : cases) {
        input(c.input);
        sw.isHD = 0;
        PATTERN_HD_Ci(kLineLimit);
        // Must follow the pass, which collects the first values, and precede result(); with isHD
        // at 0 the trailer is the only output.
        IniZokusei();
        EXPECT_EQ(result(), c.trailer) << "input \"" << c.input << "\"";
        TearDown();
        SetUp();
    }
}

}  // namespace
