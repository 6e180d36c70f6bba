// filter_test.cpp - what each record becomes, in both copy-through modes, the attribute
// state it leaves, and how a circle record is read.

#include <cstring>
#include <memory>
#include <string>

#include "exchange/filter.h"
#include "fixture.h"

namespace {

class RecordFilterTest : public FilterTest {
protected:
    // A fresh filter over the input; returns what it wrote into the result.
    std::string pass(const std::string& in, bool copyThrough)
    {
        settings.copyThrough = copyThrough;
        openInput(input, in);
        EXPECT_TRUE(result.openWrite(path("result").c_str()));
        filter = std::make_unique<exchange::RecordFilter>(settings, &trace);
        exchange::RecordReader records(input);
        filter->filterRecords(records, result, kLineLimit);
        return resultText();
    }

    std::unique_ptr<exchange::RecordFilter> filter;
};

struct RowCase {
    const char* record;
    const char* copyOn;   // the result with copy-through on
    const char* copyOff;  // and off
};

TEST_F(RecordFilterTest, HandlesEveryKindOfRecordByItsFirstCharacters)
{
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
    for (const RowCase& c : cases)
        for (const bool on : {false, true})
            EXPECT_EQ(pass(c.record, on), on ? c.copyOn : c.copyOff) << "record \"" << c.record << "\", copy " << on;
}

TEST_F(RecordFilterTest, CopiesOrDropsTheRestOfALongLineWithItsFirstPiece)
{
    const std::string text = "ch 1 \"" + std::string(248, 'a');
    const std::string hs = text + "hs stays\r\n";  // the rest begins like a dropped record
    const std::string ci = text + "ci 1 2 3\r\n";  // and like a circle
    const std::string hq = "hq" + std::string(252, 'q') + "ci 1 2 3\r\n";
    EXPECT_EQ(pass(hs + ci + hq, true), hs + ci + "hd\r\n");
    EXPECT_EQ(filter->circleRecords(), 0);
    EXPECT_TRUE(filter->envelope().empty());
}

TEST_F(RecordFilterTest, ALongCommentStaysOneLineWithCopyThroughOff)
{
    const std::string comment = "#" + std::string(300, 'c') + "\r\n";
    EXPECT_EQ(pass(comment + "ch x\r\n", false), comment);
}

TEST_F(RecordFilterTest, TellsTheFullCircleByItsThreeBlanks)
{
    EXPECT_EQ(exchange::countBlanks(" 10 20 5\n"), 3);
    EXPECT_EQ(exchange::countBlanks(" 10 20 5 \n"), 4);
    EXPECT_EQ(exchange::countBlanks(" 10\t20 5\n"), 2);
    EXPECT_EQ(exchange::countBlanks(" 10 20 5"), 3);
    EXPECT_EQ(exchange::countBlanks(" 1 2\r 3 4\n"), 2);  // a lone CR ends the count too
    // ... but not in the first place, which is counted whatever it holds; the count stops
    // at kBlankScanMax characters.
    EXPECT_EQ(exchange::countBlanks("\n 1 2 3\n"), 3);
    EXPECT_EQ(exchange::countBlanks("\r 1 2\r 3"), 2);
    EXPECT_EQ(exchange::countBlanks(""), 0);
    EXPECT_EQ(exchange::countBlanks(std::string(300, ' ').c_str()), kBlankScanMax);

    // Four blanks: the seven-number form, and the flatness is never negative after a full
    // circle, so the record is copied as an arc.
    EXPECT_EQ(pass("ci 10 20 5\r\nci 10 20 5 \r\nci 10  20 5\r\nci 1 2 3 0 0 -1 0\r\n", true),
              "ci 10 20 5 \r\nci 10  20 5\r\n");
    EXPECT_EQ(filter->circleRecords(), 4);
    EXPECT_EQ(filter->envelope().entries().size(), 2u);
}

// A "ci" record as the stream hands it over.
exchange::CircleRead readRecord(const std::string& line, exchange::CircleFields& f, bool endsInput = false)
{
    exchange::Record rec;
    std::memcpy(rec.text.data(), line.data(), line.size());
    rec.len = line.size();
    rec.endsInput = endsInput;
    return exchange::readCircle(rec, f);
}

TEST(ReadCircle, KeepsTheFieldsARecordDoesNotReach)
{
    exchange::CircleFields f;
    EXPECT_EQ(readRecord("ci 1 2 3 30 60 1 0\n", f), exchange::CircleRead::Arc);
    EXPECT_EQ(f.numbersRead, 7);
    EXPECT_EQ(readRecord("ci 4 5 6 \n", f), exchange::CircleRead::Arc);
    EXPECT_EQ(f.numbersRead, 3);
    EXPECT_EQ(f.x, 4);
    EXPECT_EQ(f.start, 30);
    EXPECT_EQ(f.end, 60);
    EXPECT_EQ(readRecord("ci 1 2 3 0 0 -1 0\n", f), exchange::CircleRead::FullCircle);
    EXPECT_EQ(f.flatness, 1);
    EXPECT_EQ(readRecord("ci 7 8 9 10 20\n", f), exchange::CircleRead::Arc);
    EXPECT_EQ(readRecord("ci nan 0 1\n", f), exchange::CircleRead::Unplaceable);
    // A full record without a line end is the first piece of a longer line, unless the input
    // ends with it; one byte shorter, it is the input's last line.
    const std::string piece = "ci 1 2 3." + std::string(kRecordUnit - 9, '0');
    EXPECT_EQ(readRecord(piece, f), exchange::CircleRead::Unplaceable);
    EXPECT_EQ(readRecord(piece, f, true), exchange::CircleRead::FullCircle);
    EXPECT_EQ(readRecord(piece.substr(0, piece.size() - 1), f), exchange::CircleRead::FullCircle);
}

TEST_F(RecordFilterTest, CountsArcsAndCopiesCirclesThatCannotBePlaced)
{
    EXPECT_EQ(pass("ci 1 2 3 30 60 1 0\r\nci nan 0 1\r\nci 0 0 inf\r\nci 0 0 1\r\n", true),
              "ci 1 2 3 30 60 1 0\r\nci nan 0 1\r\nci 0 0 inf\r\n");
    EXPECT_EQ(filter->circleRecords(), 4);
    ASSERT_EQ(filter->envelope().entries().size(), 1u);
    EXPECT_EQ(filter->envelope().entries()[0].circle.r, 1);
}

struct UntakenCase {
    std::string input;
    std::string copied;  // with copy-through on; off, nothing is
    std::size_t taken;   // circles in the envelope
};

// A record in a full circle's form that does not say a whole circle is copied as it was,
// never drawn from numbers of the records before, cut short or read in pieces.
TEST_F(RecordFilterTest, CopiesFullCircleFormsThatDoNotSayAWholeCircle)
{
    const auto padded = [](std::size_t bytes) {  // "ci 1 2 3.000..." of that many bytes
        std::string t = "ci 1 2 3.";
        return t + std::string(bytes - t.size(), '0');
    };
    const std::string hugeRadius = "ci 0 0 1" + std::string(400, '0') + "\r\n";
    const std::string cut = padded(254) + "\r\n";
    const UntakenCase cases[] = {
        // numbers missing: the three-number form needs all three, the seven-number form six
        {"ci 0 0 10\r\nci 5 0 \r\n", "ci 5 0 \r\n", 1},
        {"ci a b c\r\n", "ci a b c\r\n", 0},
        {"ci 0 0 10\r\nci 1 2 3 4 5\r\n", "ci 1 2 3 4 5\r\n", 1},
        {"ci 1 2 3 0 0 -1\r\n", "", 1},
        // a line that does not arrive whole in one record; one that fits is taken
        {hugeRadius, hugeRadius, 0},
        {cut, cut, 0},
        {padded(253) + "\r\n", "", 1},
        {padded(254), "", 1},  // the last line, without a line end, fits
        {padded(254) + "5", padded(254) + "5\r\n", 0},
        // a CR in the line: a file of CR line ends is one line
        {"ci 1 2 3\rci 4 5 6\r", "ci 1 2 3\rci 4 5 6\r\r\n", 0},
        {"ci 1 2 3\r\r\n", "ci 1 2 3\r\r\n", 0},
        {std::string("ci 1 2 3\0x\r\n", 12), std::string("ci 1 2 3\0x\r\n", 12), 0},
        // out of the range the envelope writes and reads back exactly
        {"ci 1e16 0 1\r\nci 0 -1e16 1\r\nci 0 0 1e16\r\n", "ci 1e16 0 1\r\nci 0 -1e16 1\r\nci 0 0 1e16\r\n", 0},
        {"ci 1e308 0 1 0 0 -1 0\r\n", "ci 1e308 0 1 0 0 -1 0\r\n", 0},
        {"ci 0 0 4e-13\r\nci 5 0 5e-13\r\n", "ci 0 0 4e-13\r\nci 5 0 5e-13\r\n", 0},
        {"ci 1e15 -1e15 1e15\r\n", "", 1},
        {"ci 0 0 6e-13\r\nci 5 0 0\r\n", "", 2},
    };
    for (const UntakenCase& c : cases)
        for (const bool on : {false, true}) {
            EXPECT_EQ(pass(c.input, on), on ? c.copied : "") << "input \"" << c.input << "\", copy " << on;
            EXPECT_EQ(filter->envelope().entries().size(), c.taken) << "input \"" << c.input << "\"";
        }
}

TEST_F(RecordFilterTest, RefusesAtTheLimitsWithANoticeAndCopiesTheRecord)
{
    const std::string notice = "h# \x89\x7E\x82\xCC\x95\xEF\x97\x8D\x8F\x88\x97\x9D\x82\xCC\x8C\xC0\x93\x78\x82\xF0"
                               "\x89\x7A\x82\xA6\x82\xDC\x82\xB5\x82\xBD";
    std::string circles;
    for (int k = 0; k < 15; ++k)
        circles += "ci " + std::to_string(3 * k) + " 0 1\r\n";
    EXPECT_EQ(pass(circles + "ci 100 0 1\r\n", true), notice + "(16)\r\nci 100 0 1\r\n");
    EXPECT_EQ(filter->envelope().entries().size(), 15u);
    EXPECT_EQ(filter->leftOut().circles, 1);
    EXPECT_EQ(filter->leftOut().limit, exchange::RecordFilter::Limit::CircleRecords);

    // The first circle is taken whatever came before it; the next one is not.
    std::string arcs;
    for (int k = 0; k < 16; ++k)
        arcs += "ci 0 0 1 30 60 1 0\r\n";
    EXPECT_EQ(pass(arcs + "ci 0 0 1\r\nci 50 0 1\r\n", true), arcs + notice + "(18)\r\nci 50 0 1\r\n");
    EXPECT_EQ(filter->envelope().entries().size(), 1u);

    // With two entries allowed, the third circle finds the table full.
    settings.limits.maxEntries = 2;
    EXPECT_EQ(pass("ci 0 0 1\r\nci 5 0 1\r\nci 10 0 1\r\nci 20 0 1\r\n", false),
              notice + "(2)\r\n" + notice + "(2)\r\n");
    EXPECT_EQ(filter->leftOut().circles, 2);
    EXPECT_EQ(filter->leftOut().limit, exchange::RecordFilter::Limit::Pieces);

    // Within the limits nothing is left out.
    settings.limits = {};
    EXPECT_EQ(pass(circles, true), "");
    EXPECT_EQ(filter->leftOut().circles, 0);
}

// The filter tells what became of each record's circle, as a reader of it (the preview)
// needs: in both engines, with two pieces and two circle records allowed.
TEST_F(RecordFilterTest, TellsTheFateOfEachRecordsCircle)
{
    using Fate = exchange::RecordFilter::CircleFate;
    struct Step {
        const char* record;
        Fate stored, lifted;
    };
    const Step steps[] = {
        {"ci 0 0 1\n", Fate::Taken, Fate::Taken},         {"ch 1 2 3 0 \"a text\n", Fate::None, Fate::None},
        {"ci 0 0 1 30 60 1 0\n", Fate::None, Fate::None},  // an arc
        {"ci 9 0 0\n", Fate::Taken, Fate::None},           // no disc for the outline
        {"ci 5 0 1\n", Fate::LeftOut, Fate::LeftOut},      // the table full; past three circle records
        {"ci 0 0 1\r\n", Fate::None, Fate::None},          // a CR: unplaceable
    };
    for (const bool lifted : {false, true}) {
        exchange::Settings s;
        s.limits.maxEntries = 2;
        s.maxCircleRecords = 3;
        s.lifted = lifted;
        exchange::RecordFilter f(s);
        io::Stream nowhere;
        for (const Step& step : steps) {
            exchange::Record rec;
            rec.len = std::strlen(step.record);
            std::memcpy(rec.text.data(), step.record, rec.len + 1);
            f.dispatch(rec, 0, nowhere);
            EXPECT_EQ(f.lastCircleFate(), lifted ? step.lifted : step.stored)
                << step.record << (lifted ? " lifted" : "");
        }
    }
}

TEST_F(RecordFilterTest, KeepsTheFirstValueOfEveryAttribute)
{
    pass("lc20\r\nlc5\r\nlc7\r\nlt-3\r\nlt 4\r\nlyA\r\nly2\r\nlgff\r\ncn3\r\ncn0 2.5 2.5 0 1\r\nlcx\r\n", true);
    const exchange::Attributes& a = filter->attributes();
    EXPECT_EQ(a.penColour.current, 7);
    EXPECT_EQ(a.penColour.first, 5);
    EXPECT_EQ(a.lineType.current, 4);
    EXPECT_EQ(a.lineType.first, -3);
    EXPECT_EQ(a.layer.current, 2);
    EXPECT_EQ(a.layer.first, 10);
    EXPECT_EQ(a.layerGroup.first, 255);
    EXPECT_EQ(a.textKind.current, 0);
    EXPECT_EQ(a.textKind.first, 3);
    EXPECT_EQ(a.firstFreeText.width, -20.0);
}

TEST_F(RecordFilterTest, TakesThePenOfTheFirstCircle)
{
    pass("lc3\r\nlt4\r\nci 0 0 1 30 60 1 0\r\nlc5\r\nlt6\r\nci 0 0 1\r\nlc7\r\nci 9 0 1\r\n", true);
    EXPECT_EQ(filter->attributes().firstCirclePenColour, 5);
    EXPECT_EQ(filter->attributes().firstCircleLineType, 6);
}

struct TrailerCase {
    const char* input;
    const char* trailer;
};

TEST_F(RecordFilterTest, TheTrailerRestoresTheFirstAttributes)
{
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
        pass(c.input, false);
        ASSERT_TRUE(result.openWrite(path("result").c_str()));
        filter->writeAttributeTrailer(result);
        EXPECT_EQ(resultText(), c.trailer) << "input \"" << c.input << "\"";
    }
}

}  // namespace
