// usage_test.cpp - the usage and the version: every spelling, wherever it stands among the
// arguments, is answered on standard output with status 0, and the directory is left as it
// was to the byte, whatever exchange file it holds.

#include <gtest/gtest.h>

#include "harness.h"

#ifndef SOTOWA_VERSION
#define SOTOWA_VERSION "?"
#endif

namespace {

struct QuestionCase {
    std::vector<std::string> args;
    bool version;  // the answer is the version line, else the usage
};

TEST(Questions, AreAnsweredOnStandardOutputAndTouchNoFile)
{
    const QuestionCase cases[] = {
        {{"--help"}, false},
        {{"-?"}, false},
        {{"/?"}, false},
        {{"-h1", "-t2", "--help"}, false},
        {{"-x", "/?", "-a5"}, false},
        {{"--version"}, true},
        {{"-t1", "--version"}, true},
        {{"--version", "--help"}, true},
        {{"-?", "--version"}, false},
    };
    // The host's file under either name, and no file at all: each run would rename, write
    // or complain.
    const std::map<std::string, std::string> directories[] = {
        {{"ROV_TEMP.TXT", "ci 0 0 10\r\nci 10 0 10\r\n"}},
        {{"rov_temp.txt", "ci 0 0 10\r\n"}},
        {},
    };
    for (const QuestionCase& c : cases) {
        std::string id;
        for (const std::string& a : c.args)
            id += a + " ";
        for (const auto& files : directories) {
            e2e::TempDir dir;
            for (const auto& [name, bytes] : files)
                e2e::writeFile(dir.file(name), bytes);
            const auto before = e2e::snapshot(dir.path());

            const e2e::Outcome r = e2e::runFilter(dir.path(), c.args);

            EXPECT_EQ(r.status, 0) << id;
            EXPECT_EQ(r.err, "") << id;
            EXPECT_TRUE(e2e::snapshot(dir.path()) == before) << id << ": the directory changed";
            if (c.version) {
                EXPECT_EQ(r.out, "sotowa " SOTOWA_VERSION "\r\n") << id;
                continue;
            }
            EXPECT_EQ(r.out.rfind("Usage: sotowa", 0), 0u) << id << ": " << r.out;
            for (const char* part : {"ROV_TEMP.TXT", "ROV_TEMP.$$$", "-hN", "-aX", "-cN", "-nN", "-tN", "--version",
                                     "-1 a file", "another run holds the directory"})
                EXPECT_NE(r.out.find(part), std::string::npos) << id << ": the usage does not name " << part;
            std::size_t bareLineFeeds = 0;
            for (std::size_t k = 0; k < r.out.size(); ++k)
                bareLineFeeds += r.out[k] == '\n' && (k == 0 || r.out[k - 1] != '\r');
            EXPECT_EQ(bareLineFeeds, 0u) << id << ": every line ends in CR LF";
        }
    }
}

// An answer that cannot be written ends the run with status 1 and the filter's message.
TEST(Questions, ThatCannotBeWrittenFailWithTheFiltersMessage)
{
    if (e2e::underEmulator())
        GTEST_SKIP() << "standard output is put on /dev/full through the native POSIX file system";
    for (const char* question : {"--help", "--version"}) {
        e2e::TempDir dir;
        const e2e::Outcome r = e2e::runFilter(dir.path(), {question}, e2e::outputOnAFullDevice());
        EXPECT_EQ(r.status, 1) << question;
        EXPECT_EQ(r.err, "Cannot write to standard output \r\n") << question;
        EXPECT_TRUE(e2e::listNames(dir.path()).empty()) << question;
    }
}

}  // namespace
