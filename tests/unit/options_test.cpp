// options_test.cpp - the command-line switches.

#include <string>
#include <vector>

#include "fixture.h"
#include "run/options.h"

namespace {

// Runs lists of switches through the option reader and compares the settings they leave, the
// messages on standard error and the echo on the console. The read helper starts from default
// settings and passes the arguments on in order, telling the trace writer after each one, so a
// later switch works on what the earlier ones left. The expected values in the tables therefore
// describe the state after the last argument.
struct OptionCase {
    std::vector<const char*> args;
    int traceLevel;
    bool copyThrough, penOfFirstCircle;
    double offset;
    int illegal;  // how many "illegal Option" messages
};

class OptionTest : public FilterTest {
protected:
    // Reads the arguments into fresh settings, each told to the trace writer as a run tells
    // it; returns what went to standard error.
    std::string read(const std::vector<const char*>& args)
    {
        // Without this, switches of the previous case would carry over, as one test reads many
        // argument lists with the same fixture.
        settings = exchange::Settings{};
        io::Stream errors;
        EXPECT_TRUE(errors.openWrite(path("stderr").c_str()));
        for (const char* a : args) {
            run::readOption(a, settings, errors);
            trace.optionRead();
        }
        // The stream is closed before the file is read back, so that the text compared is
        // complete.
        errors.close();
        return slurp(path("stderr"));
    }
};

TEST_F(OptionTest, SetsTheSwitchesInOrder)
{
    // The defaults show in the first -t case: level 0, copying on, offset 10. A bare -a keeps 10,
    // while text that is no number, a value that is not finite or one too large gives 0: 1e15 is
    // still taken, -1.5e15 is not. A bare -t after -t3 puts the level back to 0.
    const OptionCase cases[] = {
        {{"-a5"}, 0, true, false, 5.0, 0},         {{"-A5"}, 0, true, false, 5.0, 0},
        {{"/a5"}, 0, true, false, 5.0, 0},         {{"-a"}, 0, true, false, 10.0, 0},
        {{"-ax"}, 0, true, false, 0.0, 0},         {{"-a-2.5e1"}, 0, true, false, -25.0, 0},
        {{"-anan"}, 0, true, false, 0.0, 0},       {{"-a-inf"}, 0, true, false, 0.0, 0},
        {{"-a1e999"}, 0, true, false, 0.0, 0},     {{"-a1e300"}, 0, true, false, 0.0, 0},
        {{"-a1e15"}, 0, true, false, 1e15, 0},      {{"-a-1.5e15"}, 0, true, false, 0.0, 0},
        {{"-h1"}, 0, false, false, 10.0, 0},       {{"-h2"}, 0, true, false, 10.0, 0},
        {{"-h6"}, 0, true, false, 10.0, 0},        {{"-h-2"}, 0, false, false, 10.0, 0},
        {{"-h1", "-h"}, 0, false, false, 10.0, 0}, {{"-hx"}, 0, false, false, 10.0, 0},
        {{"-c3"}, 0, true, true, 10.0, 0},         {{"-c4"}, 0, true, false, 10.0, 0},
        {{"-c-1"}, 0, true, false, 10.0, 0},       {{"-c99999999999"}, 0, true, true, 10.0, 0},
        {{"-t"}, 0, true, false, 10.0, 0},         {{"-t9"}, 0, true, false, 10.0, 0},
        {{"-t12"}, 1, true, false, 10.0, 0},       {{"-T2", "-t1"}, 1, true, false, 10.0, 0},
        {{"-t3", "-t"}, 0, true, false, 10.0, 0},  {{"-b", "-D", "-e1", "-m", "-s", "-w"}, 0, true, false, 10.0, 0},
        {{"-x", "-a3"}, 0, true, false, 3.0, 1},   {{"-", "--", "-f", "-1", "-z", "-v"}, 0, true, false, 10.0, 6},
    };
    int id = 0;
    for (const OptionCase& c : cases) {
        ++id;
        const std::string err = read(c.args);
        EXPECT_EQ(settings.traceLevel, c.traceLevel) << "case " << id;
        EXPECT_EQ(settings.copyThrough, c.copyThrough) << "case " << id;
        EXPECT_EQ(settings.penOfFirstCircle, c.penOfFirstCircle) << "case " << id;
        EXPECT_EQ(settings.offset, c.offset) << "case " << id;
        std::string expected;
        // An illegal switch adds one message and does not stop the reading: after -x, the -a3
        // still sets the offset to 3.
        for (int k = 0; k < c.illegal; ++k)
            expected += "\r\n illegal Option.\r\n";
        EXPECT_EQ(err, expected) << "case " << id;
    }
}

TEST_F(OptionTest, ACountBehindNLiftsTheLimits)
{
    struct LimitCase {
        std::vector<const char*> args;
        bool lifted;
        int circleRecords;
    };
    const int all = kUnlimited;
    // A bare -n changes nothing, neither the default 15 nor a count set before it. With text
    // behind it the limits are lifted, and 0, a negative number, a word or a number too large for
    // an int means no limit on the circle records; 1200000000 still fits and is kept.
    const LimitCase cases[] = {
        {{}, false, 15},
        {{"-n"}, false, 15},
        {{"-n5"}, true, 5},
        {{"-N5"}, true, 5},
        {{"/n5"}, true, 5},
        {{"-n15"}, true, 15},
        {{"-n1"}, true, 1},
        {{"-n0"}, true, all},
        {{"-n-3"}, true, all},
        {{"-nx"}, true, all},
        {{"-n 7"}, true, 7},
        {{"-n1200000000"}, true, 1200000000},
        {{"-n99999999999"}, true, all},
        {{"-n5", "-n"}, true, 5},
        {{"-n0", "-n7"}, true, 7},
    };
    int id = 0;
    for (const LimitCase& c : cases) {
        ++id;
        // An empty text means that none of these spellings counts as illegal, not even -nx.
        EXPECT_EQ(read(c.args), "") << "case " << id;
        EXPECT_EQ(settings.lifted, c.lifted) << "case " << id;
        EXPECT_EQ(settings.maxCircleRecords, c.circleRecords) << "case " << id;
        // The table engine's limit stays as it is: the lifted run does not use it.
        EXPECT_EQ(settings.limits.maxEntries, 30) << "case " << id;
    }
}

TEST_F(OptionTest, EchoesAfterEveryOptionAtLevelThree)
{
    // The level in force after an option decides whether it is echoed: -t3 raises it to 3 and is
    // echoed itself, -a1 follows at the same level, and -t1 lowers it before its own echo, so -t1
    // and -a2 add nothing and two echoes remain.
    read({"-t3", "-a1", "-t1", "-a2"});
    const std::string echo = "# --- command line option ---------------\r\n"
                             "# --- wLC1=(1)/(1--9)  wLC2=(1)/(1--9)  wCN=(2)/(0--9)\r\n";
    EXPECT_EQ(consoleText(), echo + echo);
}

}  // namespace
