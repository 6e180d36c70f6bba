// fault_case.cpp - runs one row of a fault table and checks everything it left.

#include "fault_case.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace e2e {

// Every copy takes line.size() + 2 bytes, the 2 being CR LF: 50001 copies of a 13-character line
// make 750015 bytes, reserved at once.
std::string lines(int n, const std::string& line)
{
    std::string s;
    s.reserve(static_cast<std::size_t>(n) * (line.size() + 2));
    for (int k = 0; k < n; ++k)
        s += line + "\r\n";
    return s;
}

std::string completeResult(const std::string& input)
{
    TempDir dir;
    writeFile(dir.file("ROV_TEMP.TXT"), input);
    const Outcome r = runFilter(dir.path(), {});
    // A plain EXPECT, because the fatal ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_EQ(r.status, 0) << "the run without faults failed: " << r.err;
    return readFile(dir.file("ROV_TEMP.TXT"));
}

Traced tracedRun(const std::string& input, const std::vector<std::string>& args)
{
    TempDir dir;
    writeFile(dir.file("ROV_TEMP.TXT"), input);
    const Outcome r = runFilter(dir.path(), args);
    EXPECT_EQ(r.status, 0) << "the traced run without faults failed: " << r.err;
    return {readFile(dir.file("ROV_TEMP.$$$")), r.out};
}

static void expectLeft(const FaultCase& c, const std::map<std::string, std::string>& files)
{
    for (const auto& [name, want] : c.files) {
        const auto it = files.find(name);
        if (it == files.end()) {
            ADD_FAILURE() << c.id << ": " << name << " is missing";
        } else {
            // The strings are compared outside the macro, so a mismatch prints at most 400 bytes
            // of a file that may be huge.
            EXPECT_TRUE(it->second == want.bytes) << c.id << ": " << name << " holds\n"
                                                  << visible(it->second.substr(0, 400));
        }
    }
    for (const auto& [name, bytes] : files)
        EXPECT_TRUE(c.files.count(name)) << c.id << ": unexpected file " << name;
}

void runCase(const FaultCase& c)
{
    TempDir dir;
    // TempDir makes the directory with mode 0700, so another uid could not work in it without
    // owning it.
    if (c.ordinaryUser)
        ordinaryUser().own(dir.path());
    c.lay(dir);
    // The ordinary-user run takes no setup, so a row with ordinaryUser set must leave setup empty.
    const Outcome r
        = c.ordinaryUser ? runFilterAsOrdinaryUser(dir.path(), c.args) : runFilter(dir.path(), c.args, c.setup);
    expectOutcome(c, r, dir);
}

void expectOutcome(const FaultCase& c, const Outcome& r, const TempDir& dir)
{
    EXPECT_EQ(r.status, c.status) << c.id;
    EXPECT_EQ(visible(r.err), visible(c.err)) << c.id << ": stderr";
    EXPECT_EQ(visible(r.out), visible(c.out)) << c.id << ": stdout";
    // A row may have taken permissions from the directory, and snapshot has to list and enter it.
    chmod(dir.path().c_str(), 0700);
    expectLeft(c, snapshot(dir.path()));
}

std::function<void(const TempDir&)> exchangeFile(const std::string& name, const std::string& bytes)
{
    // Both strings are captured by value, since the row calls this long after the arguments are
    // gone.
    return [name, bytes](const TempDir& d) { writeFile(d.file(name), bytes); };
}

}  // namespace e2e
