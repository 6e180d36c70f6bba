// traces_test.cpp - the trace table: every recorded input (the cases' before/ files and the
// examples' selections) at each trace level, with copy-through as its case has it and off,
// leaves the recorded scratch file and console output, byte for byte, and the host's file as
// it was; so does "-n" alone before the arguments. The trace lines follow the filter step by
// step, so the table holds its behaviour still while the code changes.
// tests/e2e/record-traces records it.

#include <gtest/gtest.h>

#include <sstream>

#include "harness.h"

#ifndef SOTOWA_CASES_DIR
#define SOTOWA_CASES_DIR "cases"
#endif
#ifndef SOTOWA_EXAMPLES_DIR
#define SOTOWA_EXAMPLES_DIR "examples"
#endif
#ifndef SOTOWA_TRACES_DIR
#define SOTOWA_TRACES_DIR "traces"
#endif

namespace {

struct Input {
    std::string id;
    std::map<std::string, std::string> files;  // laid into the run's directory
    std::vector<std::string> args;             // the case's own, before the variant's
};

std::vector<std::string> argsIn(const std::string& path)
{
    std::vector<std::string> args;
    std::istringstream in(e2e::readFile(path));
    for (std::string line; std::getline(in, line);)
        args.push_back(line);
    return args;
}

std::vector<Input> recordedInputs()
{
    std::vector<Input> inputs;
    for (const std::string& name : e2e::listNames(SOTOWA_CASES_DIR)) {
        const std::string dir = std::string(SOTOWA_CASES_DIR) + "/" + name;
        Input in{name, {}, argsIn(dir + "/args")};
        for (const std::string& f : e2e::listNames(dir + "/before"))
            in.files[f] = e2e::readFile(dir + "/before/" + f);
        inputs.push_back(in);
    }
    for (const std::string& name : e2e::exchangeExamples(SOTOWA_EXAMPLES_DIR)) {
        const std::string file = std::string(SOTOWA_EXAMPLES_DIR) + "/" + name + "/ROV_TEMP.TXT";
        inputs.push_back({"example-" + name, {{"ROV_TEMP.TXT", e2e::readFile(file)}}, {}});
    }
    return inputs;
}

// Names the input in a failure message, instead of its bytes.
void PrintTo(const Input& in, std::ostream* os)
{
    *os << in.id;
}

class TraceTable : public testing::TestWithParam<Input> {};

TEST_P(TraceTable, EveryLevelLeavesTheRecordedTrace)
{
    const Input& in = GetParam();
    ASSERT_EQ(in.files.size(), 1u) << in.id << ": one exchange file";
    const std::string& host = in.files.begin()->second;
    const std::string recorded = std::string(SOTOWA_TRACES_DIR) + "/" + in.id + "/";
    // Some variants also with "-n" alone first, which changes nothing. (Behind "-t3" it would
    // be echoed, as every option is.)
    for (const char* variant : {"t1", "t2", "t3", "t1-h0", "t2-h0", "t3-h0", "t1 -n", "t2 -n", "t3 -n", "t3-h0 -n"}) {
        const std::string v = std::string(variant).substr(0, std::string(variant).find(' '));
        std::vector<std::string> args = in.args;
        if (v != variant)
            args.insert(args.begin(), "-n");
        args.push_back("-" + v.substr(0, 2));
        if (v.size() > 2)
            args.push_back("-h0");
        e2e::TempDir work;
        for (const auto& [name, bytes] : in.files)
            e2e::writeFile(work.file(name), bytes);

        const e2e::Outcome r = e2e::runFilter(work.path(), args);

        const std::string id = in.id + " " + variant;
        const std::string status = e2e::readFile(recorded + v + ".status");
        EXPECT_EQ(r.status, status.empty() ? 0 : std::stoi(status)) << id;
        EXPECT_EQ(e2e::visible(r.out), e2e::visible(e2e::readFile(recorded + v + ".stdout"))) << id << ": stdout";
        EXPECT_EQ(e2e::visible(r.err), e2e::visible(e2e::readFile(recorded + v + ".stderr"))) << id << ": stderr";
        const std::map<std::string, std::string> left = e2e::snapshot(work.path());
        EXPECT_EQ(left.size(), 2u) << id << ": files left";
        const auto scratch = left.find("ROV_TEMP.$$$");
        if (scratch == left.end())
            ADD_FAILURE() << id << ": no scratch file";
        else
            EXPECT_EQ(e2e::visible(scratch->second), e2e::visible(e2e::readFile(recorded + v + ".scratch")))
                << id << ": scratch file";
        const auto exchange = left.find("ROV_TEMP.TXT");
        EXPECT_TRUE(exchange != left.end() && exchange->second == host) << id << ": the host's file changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Recorded, TraceTable, testing::ValuesIn(recordedInputs()),
                         [](const testing::TestParamInfo<Input>& info) { return e2e::testName(info.param.id); });

}  // namespace
