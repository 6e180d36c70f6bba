// envelope_section_test.cpp - the envelope in the result: the pen, then a record for every
// visible entry.

#include <string>
#include <vector>

#include "exchange/envelope_section.h"
#include "fixture.h"

namespace {

using envelope::Entry;

class EnvelopeSectionTest : public FilterTest {
protected:
    std::string written(const std::vector<Entry>& entries)
    {
        exchange::writeEnvelope(result, entries, attributes, settings, &trace);
        return resultText();
    }

    exchange::Attributes attributes;
};

TEST_F(EnvelopeSectionTest, ChoosesThePenOfTheInputOrOfTheFirstCircle)
{
    attributes.penColour.first = 3;
    attributes.lineType.first = 4;
    attributes.firstCirclePenColour = 5;
    attributes.firstCircleLineType = 6;
    settings.penOfFirstCircle = true;
    EXPECT_EQ(written({}), "lc5 \r\nlt6 \r\n");
    ASSERT_TRUE(result.openWrite(path("result").c_str()));
    settings.penOfFirstCircle = false;
    EXPECT_EQ(written({}), "lc3 \r\nlt4 \r\n");
}

TEST_F(EnvelopeSectionTest, WritesWholeCirclesAndArcsAndSkipsHiddenEntries)
{
    const std::vector<Entry> entries = {
        {{10, 20, 5}, {0, 720}, false, false}, {{11, 12, 5}, {-60, 60}, false, false},
        {{1, 1, 1}, {0, 720}, true, false},   // swallowed
        {{2, 2, 2}, {30, 90}, false, true},   // nothing visible
        {{3, 3, 0}, {0, 720}, false, false},  // radius 0, whole
    };
    EXPECT_EQ(written(entries),
              "lc20 \r\nlt20 \r\n"
              "ci 10.000000000000 20.000000000000 5.000000000000\r\n"
              "ci 11.000000000000 12.000000000000 5.000000000000 -60.000000000000 60.000000000000 "
              "1.000000 0.000000\r\n"
              "ci 3.000000000000 3.000000000000 0.000000000000\r\n");
}

TEST_F(EnvelopeSectionTest, LeavesOutArcsTooShortToBePartOfTheOutline)
{
    // Rounding remainders where three circles meet in a point: shorter than 1e-9 of the
    // largest radius (340), they are left out, as empty entries are.
    settings.copyThrough = false;
    settings.offset = 0;
    settings.traceLevel = 1;
    const std::vector<Entry> entries = {
        {{-300, -160, 340}, {61.927513064147, 61.927513064186}, false, false},
        {{-300, -160, 340}, {61.9, 61.9}, false, false},
        {{0, 0, 1}, {0, 1e-4}, false, false},  // 1.7e-6 long: drawn
    };
    EXPECT_EQ(written(entries),
              "lc20 \r\nlt20 \r\n"
              "#  SOTOWA_OUT  i(0)  iCA(3)\r\n"
              "#  SOTOWA_OUT  i(1)  iCA(3)\r\n"
              "#  SOTOWA_OUT  i(2)  iCA(3)\r\n"
              "ci 0.000000000000 0.000000000000 1.000000000000 0.000000000000 0.000100000000 1.000000 0.000000\r\n");
}

TEST_F(EnvelopeSectionTest, ShiftsTheEnvelopeWithCopyThroughOffAndTracesAtLevelOne)
{
    settings.copyThrough = false;
    settings.offset = 10;
    settings.traceLevel = 1;
    const std::vector<Entry> entries = {
        {{10, 20, 5}, {0, 720}, false, false},
        {{1, 2, 3}, {0, 720}, true, false},
        {{2, 2, 2}, {30, 90}, false, true},
    };
    EXPECT_EQ(written(entries),
              "lc20 \r\nlt20 \r\n"
              "#  SOTOWA_OUT  i(0)  iCA(3)\r\n"
              "ci 10.000000000000 30.000000000000 5.000000000000\r\n"
              "#ci 1.000000000000 2.000000000000 3.000000000000 0.000000000000 720.000000000000 "
              "1.000000 0.000000\r\n"
              "#  SOTOWA_OUT  i(2)  iCA(3)\r\n");
}

// A reader of the result (the preview) finds the envelope by its first two records: the
// pens as the writer writes them, read back with LF ends, and nothing else.
TEST_F(EnvelopeSectionTest, ItsBeginningIsToldFromTheTrailersPens)
{
    exchange::writePen(result, -2);
    exchange::writeLineType(result, 17);
    std::string lines = resultText();
    for (std::size_t at; (at = lines.find("\r\n")) != std::string::npos;)
        lines.erase(at, 1);
    const std::size_t split = lines.find('\n') + 1;
    EXPECT_TRUE(exchange::beginsEnvelope(lines.substr(0, split), lines.substr(split)));

    struct Case {
        const char *pen, *lineType;
    };
    const Case others[] = {
        {"lc3\n", "lt1\n"},     // the trailer's, without the blank
        {"lt1 \n", "lc3 \n"},   // the other order
        {"lc \n", "lt1 \n"},    // no number
        {"lc3  \n", "lt1 \n"},  // two blanks
        {"lc3 \n", "lt1 "},     // no line end
    };
    for (const Case& c : others)
        EXPECT_FALSE(exchange::beginsEnvelope(c.pen, c.lineType)) << c.pen << c.lineType;
}

}  // namespace
