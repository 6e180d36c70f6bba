// examples_test.cpp - the bundled examples: each directory under examples/ holds a
// selection (ROV_TEMP.TXT) and the result the filter must leave in its place
// (result.TXT), byte for byte, with nothing else left behind and nothing on the console but
// the notice of the circles left out.

#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"

#ifndef SOTOWA_EXAMPLES_DIR
#define SOTOWA_EXAMPLES_DIR "examples"
#endif

namespace {

TEST(Examples, AllAreThere)
{
    // A lost directory would otherwise just mean fewer cases.
    const std::vector<std::string> names = e2e::listNames(SOTOWA_EXAMPLES_DIR);
    for (const char* name : {"cluster", "limit", "ring", "texts"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << "example " << name << " is missing";
}

// Only the chain of 18 is longer than the envelope takes.
std::string consoleNoticeOf(const std::string& name)
{
    return name == "limit"
        ? "sotowa: 3 circles left out of the envelope at the limit of 15 circle records; -n0 takes them "
          "all\r\n"
        : "";
}

class Example : public testing::TestWithParam<std::string> {};

TEST_P(Example, LeavesItsRecordedResult)
{
    const std::string name = GetParam();
    const std::string dir = std::string(SOTOWA_EXAMPLES_DIR) + "/" + name;
    const std::string expected = e2e::readFile(dir + "/result.TXT");
    ASSERT_FALSE(expected.empty()) << "example " << name << ": no result.TXT";
    e2e::TempDir work;
    e2e::writeFile(work.file("ROV_TEMP.TXT"), e2e::readFile(dir + "/ROV_TEMP.TXT"));

    const e2e::Outcome r = e2e::runFilter(work.path(), {});

    EXPECT_EQ(r.status, 0) << "example " << name;
    EXPECT_EQ(e2e::visible(r.out), "") << "example " << name << ": stdout";
    EXPECT_EQ(e2e::visible(r.err), e2e::visible(consoleNoticeOf(name))) << "example " << name << ": stderr";
    const std::map<std::string, std::string> left = e2e::snapshot(work.path());
    EXPECT_EQ(left.size(), 1u) << "example " << name << ": files left besides ROV_TEMP.TXT";
    const auto it = left.find("ROV_TEMP.TXT");
    ASSERT_NE(it, left.end()) << "example " << name << ": ROV_TEMP.TXT is gone";
    EXPECT_EQ(e2e::visible(it->second), e2e::visible(expected)) << "example " << name << ": ROV_TEMP.TXT";
}

INSTANTIATE_TEST_SUITE_P(Bundled, Example, testing::ValuesIn(e2e::exchangeExamples(SOTOWA_EXAMPLES_DIR)),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
