// trace_test.cpp - trace lines as the trace writer writes them from the engine's facts.

#include <memory>
#include <string>

#include "envelope/envelope.h"
#include "envelope/restriction.h"
#include "exchange/filter.h"
#include "fixture.h"

namespace {

// Checks the exact text of trace lines, and which of them reach the result and which the console.
// One test runs two crossing circles through the record filter with the trace attached; the others
// hand facts straight to the trace writer, without any records. Spacing, decimals and line order
// are all part of what is compared.
class TraceTest : public FilterTest {};

TEST_F(TraceTest, ACrossingAtLevelTwo)
{
    settings.traceLevel = 2;
    // Two circles of radius 10 whose centres are 10 apart cross where cos a = 5/10, so at 60 and
    // 300 degrees on the first and at 120 and 240 on the second.
    openInput(input, "ci 0 0 10\r\nci 10 0 10\r\n");
    exchange::RecordFilter filter(settings, &trace);
    exchange::RecordReader records(input);
    filter.filterRecords(records, result, kLineLimit);
    const std::string out = consoleText();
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
    // The second circle keeps -120..120, shown a turn higher as 240..480.
    EXPECT_EQ(resultText(),
              "#  sk01(60.0000)  ek01(300.0000)   ---jk(0.0000)\r\n"
              "#  sk02(120.0000)  ek02(240.0000)   ---jk(180.0000)\r\n"
              "# KSORT()  sta_0(0.00) end_0(720.00) start(60.00) end(300.00)\r\n"
              "# KSORT()  sta_0(0.00) end_0(720.00) start(240.00) end(480.00)\r\n");
}

TEST_F(TraceTest, EachRestrictionAtLevelOne)
{
    settings.traceLevel = 1;
    struct Call {
        envelope::Arc visible, range;
        // Set by hand, and true just for the pair that leaves two pieces; it brings the UP line.
        bool split;
    };
    const Call calls[] = {
        {{0, 720}, {30, 200}, false},
        {{-60, 60}, {-60, 60}, false},
        {{30, 90}, {120, 200}, false},
        {{-60, 240}, {30, 330}, true},
    };
    for (const Call& c : calls) {
        const envelope::Restriction r = envelope::restrictArc(c.visible, c.range);
        trace.restricted({r, 0, 1, c.split ? 1 : 0, 11, c.split});
    }
    const std::string ksort1 = "# KSORT()  sta_0(0.00) end_0(720.00) start(30.00) end(200.00)\r\n";
    const std::string ksort2 = "# KSORT()  sta_0(300.00) end_0(420.00) start(300.00) end(420.00)\r\n";
    const std::string ksort3 = "# KSORT()  sta_0(30.00) end_0(90.00) start(120.00) end(200.00)\r\n";
    const std::string ksort4 = "# KSORT()  sta_0(300.00) end_0(600.00) start(30.00) end(330.00)\r\n";
    // A candidate that holds nothing prints as -1. Equal ranges print the "same" line in place of
    // the candidates, with the angles as given, -60..60. In the last call en2 is 600, the lifted
    // end 240 + 360, although the piece itself ends at 240.
    EXPECT_EQ(resultText(),
              ksort1 + "#      st1(30.00)en1(200.00)  st2(30.00)en2(200.00)  st3(-1.00)en3(-1.00)\r\n" + ksort2
                  + "## )))) same st(-60.00) en(60.00)\r\n" + ksort3
                  + "#      st1(-1.00)en1(-1.00)  st2(-1.00)en2(-1.00)  st3(-1.00)en3(-1.00)\r\n"
                    "### r zero\r\n"
                  + ksort4 + "#      st1(300.00)en1(330.00)  st2(30.00)en2(600.00)  st3(-1.00)en3(-1.00)\r\n"
                  + "# ===== UP UP UP UP UP ====i(0)== iCA(1)+j(1)+ ===xi(11.00) st(30.00)==xj(11.00)\r\n");
    // At level one the console gets the KSORT lines alone; the rest goes to the result.
    EXPECT_EQ(consoleText(), ksort1 + ksort2 + ksort3 + ksort4);
}

TEST_F(TraceTest, RemarksOnTangentCirclesAtEveryLevel)
{
    for (const envelope::Contact c :
         {envelope::Contact::Tangent, envelope::Contact::TangentMaybe, envelope::Contact::TangentPerhaps})
        trace.touched(c);
    // Escapes fix the bytes whatever encoding the source is read in. The lines follow the order of
    // the calls.
    EXPECT_EQ(resultText(),
              "# \x90\xDA\x89\x7E\x82\xA0\x82\xE8\r\n"
              "# \x90\xDA\x89\x7E\x82\xA9\x82\xC8\x81\x48\r\n"
              "# \x90\xDA\x89\x7E\x82\xA0\x82\xE8\x82\xA9\x82\xC8\x81\x48\r\n");
    EXPECT_EQ(consoleText(), "");
}

}  // namespace
