// cases_test.cpp - the recorded cases: each directory under cases/ is one run of the
// filter. before/ holds the files laid into a fresh directory, args the arguments (one a
// line), and after/, stdout, stderr and status what the run must leave: every file of
// the directory, byte for byte, and nothing else. A missing stdout or stderr means
// empty, a missing status 0. "-n" alone before the arguments leaves the same.

#include <gtest/gtest.h>

#include <sstream>

#include "harness.h"

#ifndef SOTOWA_CASES_DIR
#define SOTOWA_CASES_DIR "cases"
#endif

namespace {

std::vector<std::string> caseArgs(const std::string& path)
{
    std::vector<std::string> args;
    std::istringstream in(e2e::readFile(path));
    for (std::string line; std::getline(in, line);)
        args.push_back(line);
    return args;
}

class RecordedCase : public testing::TestWithParam<std::string> {};

// The case's own run, and the same with "-n" alone before its arguments, which changes nothing.
// (Behind "-t3" it would be echoed, as every option is.)
TEST_P(RecordedCase, LeavesExactlyTheRecordedFilesAndOutput)
{
    const std::string dir = std::string(SOTOWA_CASES_DIR) + "/" + GetParam();
    for (const char* more : {"", "-n"}) {
        const std::string name = GetParam() + (*more != '\0' ? std::string(" with ") + more : "");
        std::vector<std::string> args = caseArgs(dir + "/args");
        if (*more != '\0')
            args.insert(args.begin(), more);
        e2e::TempDir work;
        for (const std::string& f : e2e::listNames(dir + "/before"))
            e2e::writeFile(work.file(f), e2e::readFile(dir + "/before/" + f));

        const e2e::Outcome r = e2e::runFilter(work.path(), args);

        const std::string status = e2e::readFile(dir + "/status");
        EXPECT_EQ(r.status, status.empty() ? 0 : std::stoi(status)) << "case " << name;
        EXPECT_EQ(e2e::visible(r.out), e2e::visible(e2e::readFile(dir + "/stdout"))) << "case " << name << ": stdout";
        EXPECT_EQ(e2e::visible(r.err), e2e::visible(e2e::readFile(dir + "/stderr"))) << "case " << name << ": stderr";

        std::map<std::string, std::string> expected;
        for (const std::string& f : e2e::listNames(dir + "/after"))
            expected[f] = e2e::readFile(dir + "/after/" + f);
        const std::map<std::string, std::string> left = e2e::snapshot(work.path());
        for (const auto& [file, bytes] : expected) {
            const auto it = left.find(file);
            if (it == left.end())
                ADD_FAILURE() << "case " << name << ": " << file << " is missing";
            else
                EXPECT_EQ(e2e::visible(it->second), e2e::visible(bytes)) << "case " << name << ": " << file;
        }
        for (const auto& [file, bytes] : left)
            EXPECT_TRUE(expected.count(file)) << "case " << name << ": unexpected file " << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordedCase, testing::ValuesIn(e2e::listNames(SOTOWA_CASES_DIR)),
                         [](const testing::TestParamInfo<std::string>& info) { return e2e::testName(info.param); });

}  // namespace
