// options_test.cpp - the command-line switches.

#include <string>
#include <vector>

#include "fixture.h"

namespace {

struct OptionCase {
    std::vector<const char*> args;
    int isTest, isHD, isMOTO;
    double Amp;
    int illegal;  // how many "illegal Option" messages
};

class OptionTest : public FilterTest {};

TEST_F(OptionTest, SetsTheSwitchesInOrder)
{
    const OptionCase cases[] = {
        {{"-a5"}, 0, 1, 0, 5.0, 0},        {{"-A5"}, 0, 1, 0, 5.0, 0},
        {{"/a5"}, 0, 1, 0, 5.0, 0},        {{"-a"}, 0, 1, 0, 10.0, 0},
        {{"-ax"}, 0, 1, 0, 0.0, 0},        {{"-a-2.5e1"}, 0, 1, 0, -25.0, 0},
        {{"-h1"}, 0, 0, 0, 10.0, 0},       {{"-h2"}, 0, 1, 0, 10.0, 0},
        {{"-h6"}, 0, 1, 0, 10.0, 0},       {{"-h-2"}, 0, 0, 0, 10.0, 0},
        {{"-h1", "-h"}, 0, 0, 0, 10.0, 0}, {{"-hx"}, 0, 0, 0, 10.0, 0},
        {{"-c3"}, 0, 1, 1, 10.0, 0},       {{"-c4"}, 0, 1, 0, 10.0, 0},
        {{"-c-1"}, 0, 1, -1, 10.0, 0},     {{"-c99999999999"}, 0, 1, 1, 10.0, 0},
        {{"-t"}, 0, 1, 0, 10.0, 0},        {{"-t9"}, 0, 1, 0, 10.0, 0},
        {{"-t12"}, 1, 1, 0, 10.0, 0},      {{"-T2", "-t1"}, 1, 1, 0, 10.0, 0},
        {{"-t3", "-t"}, 0, 1, 0, 10.0, 0}, {{"-b", "-D", "-e1", "-m", "-s", "-w"}, 0, 1, 0, 10.0, 0},
        {{"-x", "-a3"}, 0, 1, 0, 3.0, 1},  {{"-", "--", "-f", "-1", "-z"}, 0, 1, 0, 10.0, 5},
    };
    int id = 0;
    for (const OptionCase& c : cases) {
        ++id;
        sw = Switches{};
        testing::internal::CaptureStderr();
        for (const char* a : c.args)
            opt(a);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(sw.isTest, c.isTest) << "case " << id;
        EXPECT_EQ(sw.isHD, c.isHD) << "case " << id;
        EXPECT_EQ(sw.isMOTO, c.isMOTO) << "case " << id;
        EXPECT_EQ(sw.Amp, c.Amp) << "case " << id;
        std::string expected;
        for (int k = 0; k < c.illegal; ++k)
            expected += "\r\n illegal Option.\r\n";
        EXPECT_EQ(err, expected) << "case " << id;
    }
}

TEST_F(OptionTest, EchoesAfterEveryOptionAtLevelThree)
{
    opt("-t3");
    opt("-a1");
    opt("-t1");
    opt("-a2");
    const std::string echo = "# --- command line option ---------------\r\n"
                             "# --- wLC1=(1)/(1--9)  wLC2=(1)/(1--9)  wCN=(2)/(0--9)\r\n";
    EXPECT_EQ(console(), echo + echo);
}

}  // namespace
