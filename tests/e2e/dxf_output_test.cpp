// dxf_output_test.cpp - where sotowa-dxf puts its result and what it never touches: runs at
// once on one output, leftovers of dead runs, names planted by another user, links, modes,
// standard output, outputs that are no files, an input changed between its two readings,
// a full disk and a file-size limit.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dxf_files.h"
#include "harness.h"

#ifndef SOTOWA_DXF_FIXTURES
#define SOTOWA_DXF_FIXTURES "tests/e2e/dxf"
#endif

namespace {

constexpr char kMark[] = ".sotowa-dxf-";

std::string fixture(const std::string& name)
{
    return e2e::readFile(std::string(SOTOWA_DXF_FIXTURES) + "/" + name);
}

// What a run on input with the options writes, made in a directory of its own.
std::string resultOf(const std::string& input, std::vector<std::string> options = {})
{
    e2e::TempDir dir;
    e2e::writeFile(dir.file("in.dxf"), input);
    options.insert(options.end(), {"in.dxf", "out.dxf"});
    const e2e::Outcome r = e2e::runCommand(dir.path(), e2e::dxfCommand(options));
    EXPECT_EQ(r.status, 0) << r.err;
    return e2e::readFile(dir.file("out.dxf"));
}

mode_t modeOf(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// Runs the setups in turn in the child.
e2e::ChildSetup both(e2e::ChildSetup first, e2e::ChildSetup second)
{
    return [first, second] {
        first();
        second();
    };
}

e2e::ChildSetup withUmask(mode_t mask)
{
    return [mask] { umask(mask); };
}

class DxfOutput : public testing::Test {
protected:
    void SetUp() override
    {
        if (e2e::underEmulator())
            GTEST_SKIP() << "links, locks, owners and the intruder library need the native POSIX file system";
    }
    const std::string input = fixture("plate-r2000.dxf");
    const std::string result = resultOf(input);
};

// Each pair starts two runs at once, on two inputs (and options) into one output, or each
// on one file in place: the output is the whole result of one of them (in place, of the
// input that run read), both succeed, and no other file is left. SOTOWA_DXF_PAIRS sets the
// number of pairs.
TEST(DxfRunsAtOnce, LeaveTheWholeResultOfOneAndNoFileBehind)
{
    const char* wanted = std::getenv("SOTOWA_DXF_PAIRS");
    const int pairs = wanted != nullptr ? std::atoi(wanted) : e2e::underEmulator() ? 3 : 20;
    const std::string a = fixture("plate-r2000.dxf"), b = fixture("plate-r12.dxf");
    const std::string fromA = resultOf(a), fromB = resultOf(b, {"--polylines"}), inPlace = resultOf(a, {"--polylines"});
    // A run in place that starts after the other's rename reads that one's result.
    const std::string inTurn[2] = {resultOf(inPlace), resultOf(fromA, {"--polylines"})};
    int beside[2] = {0, 0}, within[3] = {0, 0, 0}, wrong = 0;
    for (int k = 0; k < pairs; ++k) {
        e2e::TempDir dir;
        e2e::writeFile(dir.file("a.dxf"), a);
        e2e::writeFile(dir.file("b.dxf"), b);
        e2e::writeFile(dir.file("x.dxf"), a);
        for (const bool same : {false, true}) {
            const std::vector<e2e::Outcome> runs
                = e2e::runAtOnce(dir.path(),
                                 same ? std::vector{e2e::dxfCommand({"x.dxf", "x.dxf"}),
                                                    e2e::dxfCommand({"--polylines", "x.dxf", "x.dxf"})}
                                      : std::vector{e2e::dxfCommand({"a.dxf", "out.dxf"}),
                                                    e2e::dxfCommand({"--polylines", "b.dxf", "out.dxf"})});
            for (const e2e::Outcome& r : runs)
                EXPECT_EQ(r.status, 0) << "pair " << k << ": " << r.err;
            const std::string left = e2e::readFile(dir.file(same ? "x.dxf" : "out.dxf"));
            const std::string& first = fromA;
            const std::string& second = same ? inPlace : fromB;
            int* tally = same ? within : beside;
            tally[0] += left == first;
            tally[1] += left == second;
            const bool oneAfterTheOther
                = same && left != first && left != second && (left == inTurn[0] || left == inTurn[1]);
            within[2] += oneAfterTheOther;
            if (left != first && left != second && !oneAfterTheOther) {
                ++wrong;
                ADD_FAILURE() << "pair " << k << (same ? " in place" : " beside") << ": a broken output of "
                              << left.size() << " bytes";
            }
        }
        EXPECT_EQ(e2e::listNames(dir.path()), (std::vector<std::string>{"a.dxf", "b.dxf", "out.dxf", "x.dxf"}));
    }
    std::printf("[ pairs ] %d pairs into one output: %d left the first run's result, %d the second's; "
                "%d pairs in place: %d and %d, %d the one's on the other's; %d broken\n",
                pairs, beside[0], beside[1], pairs, within[0], within[1], within[2], wrong);
}

// A leftover of a dead run (this user's, one name, unlocked) goes; everything else under
// a name like a temporary file's stays as it was, and a link there is never followed.
TEST(DxfLeftovers, AreRemovedWhenTheyAreDeadRunsOwnAndNothingElseIs)
{
    e2e::TempDir dir, elsewhere;
    const std::string input = fixture("plate-r2000.dxf");
    e2e::writeFile(dir.file("in.dxf"), input);
    e2e::writeFile(dir.file("out.dxf.sotowa-dxf-Dead01"), "a killed run's part\n");
    e2e::writeFile(dir.file("out.dxf.sotowa-dxf-partial"), "not of the pattern\n");
    e2e::writeFile(dir.file("out.dxf.sotowa-dxf-Dead0"), "five letters\n");
    e2e::writeFile(dir.file("other.dxf.sotowa-dxf-Dead02"), "another output's\n");
    std::filesystem::create_directory(dir.file("out.dxf.sotowa-dxf-Dir001"));
    std::map<std::string, std::string> kept = e2e::snapshot(dir.path());
    kept.erase("out.dxf.sotowa-dxf-Dead01");
    int held = -1;
    if (!e2e::underEmulator()) {
        e2e::writeFile(elsewhere.file("target"), "not to be touched\n");
        ASSERT_EQ(symlink(elsewhere.file("target").c_str(), dir.file("out.dxf.sotowa-dxf-Link01").c_str()), 0);
        kept["out.dxf.sotowa-dxf-Link01"] = "<link to " + elsewhere.file("target") + ">";
        // A live run's file: locked, as the tool locks its own.
        e2e::writeFile(dir.file("out.dxf.sotowa-dxf-Live01"), "a live run's part\n");
        kept["out.dxf.sotowa-dxf-Live01"] = "a live run's part\n";
        held = open(dir.file("out.dxf.sotowa-dxf-Live01").c_str(), O_RDONLY);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        if (geteuid() == 0) {
            e2e::writeFile(dir.file("out.dxf.sotowa-dxf-Other1"), "another user's\n");
            ASSERT_EQ(chown(dir.file("out.dxf.sotowa-dxf-Other1").c_str(), 65534, 65534), 0);
            kept["out.dxf.sotowa-dxf-Other1"] = "another user's\n";
        }
    }
    const e2e::Outcome r = e2e::runCommand(dir.path(), e2e::dxfCommand({"in.dxf", "out.dxf"}));
    if (held >= 0)
        close(held);
    EXPECT_EQ(r.status, 0) << r.err;
    kept["out.dxf"] = resultOf(input);
    EXPECT_TRUE(e2e::snapshot(dir.path()) == kept);
    if (!e2e::underEmulator()) {
        EXPECT_EQ(e2e::readFile(elsewhere.file("target")), "not to be touched\n");
    }
}

// The input under a name of the output's temporary files, or linked from one, is never
// opened for writing, emptied or removed.
TEST_F(DxfOutput, NeverTouchesAnInputUnderATemporaryName)
{
    const std::string name = std::string("x.dxf") + kMark + "Ab12Cd";
    struct Case {
        const char* id;
        std::function<void(const e2e::TempDir&)> lay;  // besides in.dxf
        std::vector<std::string> args;
        std::string leftAtName;  // under name afterwards
    };
    const Case cases[] = {
        {"the input itself",
         [&](const e2e::TempDir& d) { std::filesystem::rename(d.file("in.dxf"), d.file(name)); },
         {name, "x.dxf"},
         input},
        {"a hard link to the input",
         [&](const e2e::TempDir& d) { ASSERT_EQ(link(d.file("in.dxf").c_str(), d.file(name).c_str()), 0); },
         {"in.dxf", "x.dxf"},
         input},
        {"a symbolic link to the input",
         [&](const e2e::TempDir& d) { ASSERT_EQ(symlink("in.dxf", d.file(name).c_str()), 0); },
         {name, "x.dxf"},
         "<link to in.dxf>"},
    };
    for (const Case& c : cases) {
        e2e::TempDir dir;
        e2e::writeFile(dir.file("in.dxf"), input);
        c.lay(dir);
        const e2e::Outcome r = e2e::runCommand(dir.path(), e2e::dxfCommand(c.args));
        EXPECT_EQ(r.status, 0) << c.id << ": " << r.err;
        std::map<std::string, std::string> expected{{name, c.leftAtName}, {"x.dxf", result}};
        if (std::filesystem::exists(dir.file("in.dxf")))
            expected["in.dxf"] = input;
        EXPECT_TRUE(e2e::snapshot(dir.path()) == expected) << c.id;
    }
}

// Another user, or a program, puts a link or a file of its own at the very name the run
// chose for its temporary file: the run takes another name, and neither the link's target
// nor the planted file is written into or renamed over the output.
TEST_F(DxfOutput, WritesNothingIntoAFilePlantedAtItsTemporaryName)
{
    e2e::TempDir elsewhere;
    e2e::writeFile(elsewhere.file("target"), "root's own file\n");
    ASSERT_EQ(chmod(elsewhere.file("target").c_str(), 0644), 0);
    std::vector<std::pair<std::string, std::string>> plants{
        {"link:" + elsewhere.file("target"), "<link to " + elsewhere.file("target") + ">"}};
    if (geteuid() == 0)
        plants.push_back({"file:65534", "planted\n"});
    for (const auto& [plant, planted] : plants) {
        e2e::TempDir dir;
        e2e::writeFile(dir.file("in.dxf"), input);
        e2e::writeFile(dir.file("out.dxf"), "older\n");
        ASSERT_EQ(chmod(dir.file("out.dxf").c_str(), 04755), 0);
        const e2e::Outcome r = e2e::runCommand(dir.path(), e2e::dxfCommand({"in.dxf", "out.dxf"}), e2e::intrude(plant));
        EXPECT_EQ(r.status, 0) << plant << ": " << r.err;
        const std::map<std::string, std::string> left = e2e::snapshot(dir.path());
        ASSERT_EQ(left.size(), 3u) << plant;
        const auto at = std::next(left.begin(), 2);
        EXPECT_EQ(at->first.rfind(std::string("out.dxf") + kMark, 0), 0u) << plant;
        EXPECT_EQ(at->second, planted) << plant;
        EXPECT_TRUE(left.at("out.dxf") == result) << plant;
        struct stat st;
        ASSERT_EQ(lstat(dir.file("out.dxf").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, geteuid()) << plant;
        EXPECT_EQ(st.st_mode & 07777, 0755u) << plant << ": the set-id bit was kept";
        EXPECT_EQ(e2e::readFile(elsewhere.file("target")), "root's own file\n") << plant;
        EXPECT_EQ(modeOf(elsewhere.file("target")) & 07777, 0644u) << plant;
    }
}

// The permissions are those of the file replaced without the set-id bits, or those of a new
// file, and they are the temporary file's already at its first byte.
TEST_F(DxfOutput, GivesTheResultItsPermissionsBeforeTheFirstByte)
{
    struct Case {
        int before;  // out.dxf's mode, -1 for none
        mode_t mask;
        mode_t mode;
    };
    const Case cases[] = {{-1, 022, 0644},   {-1, 077, 0600},  {0600, 022, 0600}, {04755, 022, 0755},
                          {0640, 077, 0640}, {02775, 0, 0775}, {0444, 022, 0444}};
    for (const Case& c : cases) {
        e2e::TempDir dir, reports;
        e2e::writeFile(dir.file("in.dxf"), input);
        if (c.before >= 0) {
            e2e::writeFile(dir.file("out.dxf"), "older\n");
            ASSERT_EQ(chmod(dir.file("out.dxf").c_str(), static_cast<mode_t>(c.before)), 0);
        }
        const std::string id = std::to_string(c.before) + " umask " + std::to_string(c.mask);
        const e2e::Outcome r = e2e::runCommand(dir.path(), e2e::dxfCommand({"in.dxf", "out.dxf"}),
                                               both(withUmask(c.mask), e2e::intrude("mode:" + reports.file("mode"))));
        EXPECT_EQ(r.status, 0) << id << ": " << r.err;
        char expected[16];
        std::snprintf(expected, sizeof expected, "%o\n", static_cast<unsigned>(c.mode));
        EXPECT_EQ(e2e::readFile(reports.file("mode")), expected) << id << ": at the first byte";
        EXPECT_EQ(modeOf(dir.file("out.dxf")), S_IFREG | c.mode) << id;
        EXPECT_TRUE(e2e::readFile(dir.file("out.dxf")) == result) << id;
    }
}

// A symbolic link at OUTPUT is replaced, its target kept; a second name of OUTPUT's file
// keeps the old bytes, as with every writer that renames.
TEST_F(DxfOutput, ReplacesALinkAtTheOutputAndKeepsWhatItNamed)
{
    e2e::TempDir elsewhere;
    struct Case {
        const char* id;
        std::function<void(const e2e::TempDir&)> lay;
        std::map<std::string, std::string> left;  // besides in.dxf and out.dxf
    };
    const Case cases[] = {
        {"symbolic link",
         [&](const e2e::TempDir& d) {
             e2e::writeFile(elsewhere.file("target"), "older\n");
             ASSERT_EQ(symlink(elsewhere.file("target").c_str(), d.file("out.dxf").c_str()), 0);
         },
         {}},
        {"dangling symbolic link",
         [&](const e2e::TempDir& d) { ASSERT_EQ(symlink("nowhere/none.dxf", d.file("out.dxf").c_str()), 0); },
         {}},
        {"hard link",
         [&](const e2e::TempDir& d) {
             e2e::writeFile(d.file("copy.dxf"), "older\n");
             ASSERT_EQ(link(d.file("copy.dxf").c_str(), d.file("out.dxf").c_str()), 0);
         },
         {{"copy.dxf", "older\n"}}},
    };
    for (const Case& c : cases) {
        e2e::TempDir dir;
        e2e::writeFile(dir.file("in.dxf"), input);
        c.lay(dir);
        const e2e::Outcome r = e2e::runCommand(dir.path(), e2e::dxfCommand({"in.dxf", "out.dxf"}));
        EXPECT_EQ(r.status, 0) << c.id << ": " << r.err;
        std::map<std::string, std::string> expected = c.left;
        expected["in.dxf"] = input;
        expected["out.dxf"] = result;
        EXPECT_TRUE(e2e::snapshot(dir.path()) == expected) << c.id;
        EXPECT_TRUE(S_ISREG(modeOf(dir.file("out.dxf")))) << c.id;
        if (std::filesystem::exists(elsewhere.file("target"))) {
            EXPECT_EQ(e2e::readFile(elsewhere.file("target")), "older\n") << c.id;
        }
        std::filesystem::remove(elsewhere.file("target"));
    }
}

// A FIFO, a device, a directory, or a link to one or to the run's own standard output is
// refused before anything is written: it is left as it was, and no file is made.
TEST_F(DxfOutput, RefusesAnOutputThatIsNoRegularFile)
{
    struct Case {
        const char* id;
        std::function<void(const e2e::TempDir&)> lay;  // makes out
        mode_t type;                                   // of out afterwards
        const char* reason;
    };
    const char* const noFile = ": it is no regular file";
    std::vector<Case> cases{
        {"FIFO", [](const e2e::TempDir& d) { ASSERT_EQ(mkfifo(d.file("out").c_str(), 0644), 0); }, S_IFIFO, noFile},
        {"directory", [](const e2e::TempDir& d) { ASSERT_EQ(mkdir(d.file("out").c_str(), 0755), 0); }, S_IFDIR, noFile},
        {"link to a FIFO",
         [](const e2e::TempDir& d) {
             ASSERT_EQ(mkfifo(d.file("fifo").c_str(), 0644), 0);
             ASSERT_EQ(symlink("fifo", d.file("out").c_str()), 0);
         },
         S_IFLNK, noFile},
        // Standard output on a file here, so that a wrong replace hits nothing outside.
        {"link to standard output",
         [](const e2e::TempDir& d) { ASSERT_EQ(symlink("/proc/self/fd/1", d.file("out").c_str()), 0); }, S_IFLNK,
         ": it is a standard stream (- is standard output)"},
    };
    // A device of its own, the null device's numbers, so that no real one is at stake.
    if (geteuid() == 0)
        cases.push_back(
            {"device",
             [](const e2e::TempDir& d) { ASSERT_EQ(mknod(d.file("out").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); },
             S_IFCHR, noFile});
    for (const Case& c : cases) {
        e2e::TempDir dir;
        e2e::writeFile(dir.file("in.dxf"), input);
        c.lay(dir);
        const std::string console = dir.file("console");
        const e2e::Outcome r = e2e::runCommand(dir.path(), e2e::dxfCommand({"in.dxf", "out"}), [console] {
            const int fd = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 1) != 1)
                _exit(126);
            close(fd);
        });
        EXPECT_EQ(r.status, 1) << c.id;
        EXPECT_EQ(r.err, std::string("sotowa-dxf: cannot write out") + c.reason + "\n") << c.id;
        EXPECT_EQ(modeOf(dir.file("out")) & S_IFMT, c.type) << c.id;
        EXPECT_EQ(e2e::readFile(console), "") << c.id;
        for (const std::string& name : e2e::listNames(dir.path()))
            EXPECT_TRUE(name == "in.dxf" || name == "out" || name == "fifo" || name == "console")
                << c.id << ": " << name;
    }
}

// "-" writes the result to standard output and no file; a failure after the first byte
// still ends with status 1 and its message.
TEST(DxfToStandardOutput, WritesTheResultThereAndSaysWhenItCannot)
{
    const std::string input = fixture("plate-r2000.dxf");
    e2e::TempDir dir;
    e2e::writeFile(dir.file("in.dxf"), input);
    const e2e::Outcome r = e2e::runCommand(dir.path(), e2e::dxfCommand({"in.dxf", "-"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == resultOf(input));
    EXPECT_EQ(e2e::listNames(dir.path()), std::vector<std::string>{"in.dxf"});
    if (e2e::underEmulator())
        return;
    const e2e::Outcome full = e2e::runCommand(dir.path(), e2e::dxfCommand({"in.dxf", "-"}), e2e::outputOnAFullDevice());
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "sotowa-dxf: cannot write to standard output: No space left on device\n");
    EXPECT_EQ(e2e::listNames(dir.path()), std::vector<std::string>{"in.dxf"});
}

// The input changed in place after the first reading: its bytes with its time of writing
// put back, its bytes and time, its size either way. The output stays as it was.
TEST_F(DxfOutput, FailsWhenTheInputChangesBetweenItsReadings)
{
    for (const char* how : {"byte", "byte-and-time", "grown", "cut"}) {
        e2e::TempDir dir;
        e2e::writeFile(dir.file("in.dxf"), input);
        e2e::writeFile(dir.file("out.dxf"), "older\n");
        const e2e::Outcome r = e2e::runCommand(dir.path(), e2e::dxfCommand({"in.dxf", "out.dxf"}),
                                               e2e::intrude(std::string("change:in.dxf:") + how));
        EXPECT_EQ(r.status, 1) << how;
        EXPECT_EQ(r.err, "sotowa-dxf: in.dxf changed while it was read\n") << how;
        EXPECT_EQ(e2e::readFile(dir.file("out.dxf")), "older\n") << how;
        EXPECT_EQ(e2e::listNames(dir.path()), (std::vector<std::string>{"in.dxf", "out.dxf"})) << how;
    }
}

// A write that fails, on a full disk or over the file-size limit (where the system would
// otherwise end the run with SIGXFSZ), names its reason, removes the temporary file and
// leaves the output as it was.
TEST_F(DxfOutput, AFailedWriteNamesItsReasonAndLeavesTheOutputAsItWas)
{
    // Large enough for no small disk to hold its result.
    const std::string large = "999\n" + std::string(200000, 'c') + "\n" + input;
    e2e::TempDir dir;
    e2e::writeFile(dir.file("in.dxf"), large);
    ASSERT_EQ(mkdir(dir.file("small").c_str(), 0755), 0);
    e2e::writeFile(dir.file("small/out.dxf"), "older\n");
    const e2e::Outcome limited
        = e2e::runCommand(dir.path(), e2e::dxfCommand({"in.dxf", "small/out.dxf"}), e2e::fileSizeLimit(4096));
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.err, "sotowa-dxf: cannot write small/out.dxf: File too large\n");
    EXPECT_EQ(e2e::snapshot(dir.file("small")), (std::map<std::string, std::string>{{"out.dxf", "older\n"}}));

    if (geteuid() != 0 || mount("sotowa-test", dir.file("small").c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no small disk: mounting a tmpfs of 64 KiB needs root";
    e2e::writeFile(dir.file("small/out.dxf"), "older\n");
    const e2e::Outcome full = e2e::runCommand(dir.path(), e2e::dxfCommand({"in.dxf", "small/out.dxf"}));
    const std::map<std::string, std::string> left = e2e::snapshot(dir.file("small"));
    EXPECT_EQ(umount(dir.file("small").c_str()), 0);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "sotowa-dxf: cannot write small/out.dxf: No space left on device\n");
    EXPECT_EQ(left, (std::map<std::string, std::string>{{"out.dxf", "older\n"}}));
}

}  // namespace
