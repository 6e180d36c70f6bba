// exact_test.cpp - every case family through the built filter, run as the host runs it,
// and each envelope held to the exact union of the case's circles. One test per family.
//
// SOTOWA_EXACT_SCALE multiplies the number of cases of every family (a long run: 10 or
// more); SOTOWA_EXACT_KEEP names a directory that receives the input and the result of
// every failing case, as FAMILY-INDEX.before and FAMILY-INDEX.after.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>

#include "envelope_check.h"
#include "families.h"
#include "harness.h"

namespace exact {
// Names the family in GoogleTest's messages.
void PrintTo(const Family& f, std::ostream* os)
{
    *os << f.name;
}
}  // namespace exact

namespace {

// Under the sanitizers every run is several times slower, and such a build is there to
// find faults in the code rather than in the envelope: it runs a tenth of the cases.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kBuildScale = 0.1;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double kBuildScale = 0.1;
#else
constexpr double kBuildScale = 1;
#endif
#else
constexpr double kBuildScale = 1;
#endif

double caseScale()
{
    const char* s = std::getenv("SOTOWA_EXACT_SCALE");
    const double v = s && *s ? std::strtod(s, nullptr) : 1;
    return (v > 0 ? v : 1) * kBuildScale;
}

std::string joined(const std::vector<std::string>& words)
{
    std::string s;
    for (const std::string& w : words)
        s += (s.empty() ? "" : " ") + w;
    return s;
}

// The options that lift the limits come with a later filter; until then it answers
// them with " illegal Option." and keeps its limits, and a family that needs them has
// nothing to check.
bool filterTakes(const std::vector<std::string>& args)
{
    if (args.empty())
        return true;
    e2e::TempDir dir;
    e2e::writeFile(dir.file("ROV_TEMP.TXT"), "ci 0 0 1\r\n");
    return e2e::runFilter(dir.path(), args).err.find("illegal Option.") == std::string::npos;
}

// The head of an exchange file, for a failure message.
std::string head(const std::string& exchange, int lines)
{
    std::string out;
    std::istringstream in(exchange);
    int n = 0;
    for (std::string line; std::getline(in, line); ++n) {
        if (n == lines) {
            out += "    ...\n";
            break;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out += "    " + line + "\n";
    }
    return out;
}

void keep(const std::string& id, const std::string& before, const std::string& after)
{
    const char* dir = std::getenv("SOTOWA_EXACT_KEEP");
    if (!dir || !*dir)
        return;
    std::string name = id.substr(0, id.find(' '));
    std::replace(name.begin(), name.end(), '#', '-');
    e2e::writeFile(std::string(dir) + "/" + name + ".before", before);
    e2e::writeFile(std::string(dir) + "/" + name + ".after", after);
}

struct Tally {
    int cases = 0, passed = 0, limited = 0, failed = 0;
    double worstDistance = 0, worstEndDegrees = 0;
    std::map<std::string, int> firstFaults;  // by the check that failed first
    std::string examples;                    // the first failing cases, in words

    void add(const exact::Case& c, const exact::Verdict& v)
    {
        ++cases;
        worstDistance = std::max(worstDistance, v.worstDistance);
        worstEndDegrees = std::max(worstEndDegrees, v.worstEndDegrees);
        switch (v.outcome) {
        case exact::Verdict::Outcome::pass:
            ++passed;
            return;
        case exact::Verdict::Outcome::notCheckable:
            ++limited;
            return;
        case exact::Verdict::Outcome::fail:
            failure(c, exact::checkName(v.firstCheck), exact::report(v));
            return;
        }
    }

    void failure(const exact::Case& c, const std::string& kind, const std::string& what)
    {
        ++failed;
        ++firstFaults[kind];
        if (failed <= 3)
            examples += c.id + ": " + what + head(c.exchange, 16);
    }

    std::string summary(const std::string& family) const
    {
        char buf[160];
        std::snprintf(buf, sizeof buf, "worst distance %.3g, worst end-angle error %.3g degrees", worstDistance,
                      worstEndDegrees);
        std::string faults;
        for (const auto& [kind, n] : firstFaults)
            faults += (faults.empty() ? " (first fault: " : ", ") + kind + " " + std::to_string(n);
        if (!faults.empty())
            faults += ")";
        return family + ": " + std::to_string(cases) + " cases, " + std::to_string(passed) + " passed, "
            + std::to_string(limited) + " not checkable (limit), " + std::to_string(failed) + " failed" + faults + ", "
            + buf;
    }
};

class ExactFamily : public testing::TestWithParam<exact::Family> {};

TEST_P(ExactFamily, EnvelopeIsTheBoundaryOfTheExactUnion)
{
    const exact::Family& family = GetParam();
    if (!filterTakes(family.filterArgs))
        GTEST_SKIP() << family.name << ": the filter answers " << joined(family.filterArgs)
                     << " with \" illegal Option.\", so its limits cannot be lifted yet";
    const int cases = std::max(1, static_cast<int>(std::lround(family.cases * caseScale())));
    Tally tally;
    for (int k = 0; k < cases; ++k) {
        const exact::Case c = family.make(static_cast<std::size_t>(k));
        e2e::TempDir dir;
        e2e::writeFile(dir.file("ROV_TEMP.TXT"), c.exchange);
        const e2e::Outcome run = e2e::runFilter(dir.path(), family.filterArgs);
        const std::string after = e2e::readFile(dir.file("ROV_TEMP.TXT"));
        if (run.status != 0) {
            tally.cases++;
            tally.failure(c, "exit status", "the filter ended with status " + std::to_string(run.status) + "\n");
            keep(c.id, c.exchange, after);
            continue;
        }
        const exact::Verdict v = exact::checkEnvelope(c.circles, exact::readResult(after), family.tolerance);
        tally.add(c, v);
        if (v.outcome == exact::Verdict::Outcome::fail)
            keep(c.id, c.exchange, after);
    }
    std::cout << "[ exact    ] " << tally.summary(family.name) << std::endl;
    EXPECT_EQ(tally.failed, 0) << tally.summary(family.name) << "\nthe first failing cases:\n" << tally.examples;
}

INSTANTIATE_TEST_SUITE_P(Families, ExactFamily, testing::ValuesIn(exact::families()),
                         [](const testing::TestParamInfo<exact::Family>& info) {
                             return e2e::testName(info.param.name);
                         });

}  // namespace
