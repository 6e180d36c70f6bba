// protocol_test.cpp - the exchange with the host under what a careful user meets: renames
// that fail, a kill before any system call, leftovers and links under the fixed names, two
// runs at once, a host that still holds its file, console streams closed or failing. Each
// run checks the status, both console streams and every file left, byte for byte.
//
// The Posix tests inject their faults through the native file system and skip under the
// emulator; the Windows ones run only there (tools/test-windows); the rest run on both.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "fault_case.h"
#include "harness.h"

namespace {

using e2e::completeResult;
using e2e::FaultCase;
using e2e::kCannotOpenExchange;
using e2e::kCannotOpenScratch;
using e2e::kCannotWriteExchange;
using e2e::kDrawing;
using e2e::Left;
using e2e::runCase;
using e2e::TempDir;

const std::string kLocked = "Cannot lock directory: another run is in progress \r\n";
const std::string kConsoleFails = "Cannot write to standard output \r\n";
const std::string kOldScratch = "old scratch\r\n";

std::string recovered(const char* from)
{
    return "Recovered file: ROV_TEMP.TXT from " + std::string(from) + " \r\n";
}

using Lay = std::function<void(const TempDir&)>;

Lay files(std::vector<std::pair<std::string, std::string>> named)
{
    return [named](const TempDir& d) {
        for (const auto& [name, bytes] : named)
            e2e::writeFile(d.file(name), bytes);
    };
}

Lay dirAt(const char* name)
{
    return [name](const TempDir& d) { ASSERT_EQ(mkdir(d.file(name).c_str(), 0755), 0) << name; };
}

Lay both(Lay first, Lay second)
{
    return [first, second](const TempDir& d) {
        first(d);
        second(d);
    };
}

// The drawing as ROV_TEMP.TXT, and name made a link to target in the same directory:
// a second name (hard) or a symbolic link.
Lay drawingAndLink(const char* name, const char* target, bool hard)
{
    return [=](const TempDir& d) {
        e2e::writeFile(d.file("ROV_TEMP.TXT"), kDrawing);
        const int made
            = hard ? link(d.file(target).c_str(), d.file(name).c_str()) : symlink(target, d.file(name).c_str());
        ASSERT_EQ(made, 0) << name << " -> " << target;
    };
}

// The run starts with these descriptors closed.
e2e::ChildSetup closed(std::vector<int> descriptors)
{
    return [descriptors] {
        for (int fd : descriptors)
            close(fd);
    };
}

// The run's standard output is a device that is always full.
e2e::ChildSetup outputOnAFullDevice()
{
    return [] {
        const int full = open("/dev/full", O_WRONLY);
        if (full < 0 || dup2(full, 1) != 1)
            _exit(126);
        close(full);
    };
}

class ProtocolPosix : public testing::Test {
protected:
    void SetUp() override
    {
        if (e2e::underEmulator())
            GTEST_SKIP() << "the faults are injected through the native POSIX file system";
    }
};

class ProtocolWindows : public testing::Test {
protected:
    void SetUp() override
    {
        if (!e2e::underEmulator())
            GTEST_SKIP() << "only for the Windows build under its emulator";
    }
};

// A drawing stranded under a name of the rename sequence by an earlier run is brought back
// before anything else; any entry ROV_TEMP.TXT is the host's.
TEST(Protocol, AStrandedDrawingComesBackAndTheHostsNameIsNeverTaken)
{
    const std::string result = completeResult(kDrawing);
    const std::string stale = "ci 5 5 1\r\n";
    const FaultCase cases[] = {
        {.id = "drawing stranded as ROV_x2x2.$$$",
         .lay = files({{"ROV_x2x2.$$$", kDrawing}}),
         .status = 0,
         .err = recovered("ROV_x2x2.$$$"),
         .files = {{"ROV_TEMP.TXT", {result}}}},
        {.id = "drawing stranded as ROV_x2x2.$$",
         .lay = files({{"ROV_x2x2.$$", kDrawing}}),
         .status = 0,
         .err = recovered("ROV_x2x2.$$"),
         .files = {{"ROV_TEMP.TXT", {result}}}},
        // The drawing moving on to the second step's name leaves the first one empty: a
        // file under the second beside one under the first is a leftover.
        {.id = "both step names hold a file",
         .lay = files({{"ROV_x2x2.$$", kDrawing}, {"ROV_x2x2.$$$", stale}}),
         .status = 0,
         .err = recovered("ROV_x2x2.$$"),
         .files = {{"ROV_TEMP.TXT", {result}}, {"ROV_x2x2.$$$", {stale}}}},
        // Beside the host's file a step name is an old leftover, not a drawing to bring back.
        {.id = "ROV_x2x2.$$$ beside the host's file",
         .lay = files({{"ROV_TEMP.TXT", kDrawing}, {"ROV_x2x2.$$$", stale}}),
         .status = 0,
         .files = {{"ROV_TEMP.TXT", {result}}, {"ROV_x2x2.$$$", {stale}}}},
        {.id = "exchange file a directory",
         .lay = dirAt("ROV_TEMP.TXT"),
         .status = 255,
         .err = kCannotOpenExchange,
         .files = {{"ROV_TEMP.TXT", {"<dir>"}}}},
    };
    for (const FaultCase& c : cases)
        runCase(c);
}

// The rename sequence of a file stored as rov_temp.txt (rov_temp.txt, ROV_x2x2.$$,
// ROV_x2x2.$$$, ROV_TEMP.TXT) with one or two of its renames failing: the drawing ends
// under a name the host reads, or is brought back by the run itself.
TEST_F(ProtocolPosix, FailingRenamesLeaveTheDrawingWhereTheHostReadsIt)
{
    const std::string result = completeResult(kDrawing);
    const std::string stale = "ci 5 5 1\r\n";
    const Lay lowerCase = files({{"rov_temp.txt", kDrawing}});
    const Left original{kDrawing};
    const FaultCase cases[] = {
        {.id = "third rename fails",
         .lay = lowerCase,
         .setup = e2e::failRenames("ROV_x2x2.$$$>ROV_TEMP.TXT"),
         .status = 255,
         .err = kCannotOpenExchange,
         .files = {{"rov_temp.txt", original}}},
        {.id = "second rename and the rename back fail",
         .lay = lowerCase,
         .setup = e2e::failRenames("ROV_x2x2.$$>ROV_x2x2.$$$;ROV_x2x2.$$>rov_temp.txt"),
         .status = 0,
         .err = recovered("ROV_x2x2.$$"),
         .files = {{"ROV_TEMP.TXT", {result}}}},
        {.id = "third rename and the rename back fail",
         .lay = lowerCase,
         .setup = e2e::failRenames("ROV_x2x2.$$$>ROV_TEMP.TXT;ROV_x2x2.$$$>rov_temp.txt"),
         .status = 0,
         .err = recovered("ROV_x2x2.$$$"),
         .files = {{"ROV_TEMP.TXT", {result}}}},
        // A directory is the host's entry too: the lower-case file is not moved onto it.
        {.id = "ROV_TEMP.TXT a directory beside rov_temp.txt",
         .lay = both(lowerCase, dirAt("ROV_TEMP.TXT")),
         .status = 255,
         .err = kCannotOpenExchange,
         .files = {{"rov_temp.txt", original}, {"ROV_TEMP.TXT", {"<dir>"}}}},
        // Where case counts, an old rov_temp.txt (a failed run's rename back leaves one)
        // must not replace the host's fresh file.
        {.id = "stale rov_temp.txt beside ROV_TEMP.TXT",
         .lay = files({{"ROV_TEMP.TXT", kDrawing}, {"rov_temp.txt", stale}}),
         .status = 0,
         .files = {{"ROV_TEMP.TXT", {result}}, {"rov_temp.txt", {stale}}}},
    };
    for (const FaultCase& c : cases)
        runCase(c);
}

// The kill sweep at every system call: deterministic where a timed kill rarely meets the
// few calls between the renames.
class KilledAtSystemCall : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (e2e::underEmulator())
            GTEST_SKIP() << "the runs are traced with the native ptrace";
    }
};

TEST_P(KilledAtSystemCall, LeavesTheDrawingWhereTheHostOrTheNextRunFindsIt)
{
    const std::string result = completeResult(kDrawing);
    int calls = 0, original = 0, complete = 0, stranded = 0;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 20000) << "the traced run never ended";
        TempDir dir;
        e2e::writeFile(dir.file(GetParam()), kDrawing);
        const e2e::Outcome r = e2e::runFilterKilledAtSystemCall(dir.path(), {}, n);
        if (r.status != 128 + SIGKILL) {
            // Past the last call: the traced run went through.
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(e2e::visible(r.err), "");
            EXPECT_EQ(e2e::snapshot(dir.path()), (std::map<std::string, std::string>{{"ROV_TEMP.TXT", result}}));
            break;
        }
        ++calls;
        const e2e::KillVerdict v = e2e::judgeKilledRun(dir.path(), kDrawing, result, true);
        original += v.left == e2e::KillVerdict::Original;
        complete += v.left == e2e::KillVerdict::Result;
        stranded += v.left == e2e::KillVerdict::Stranded;
        EXPECT_TRUE(v.problem.empty()) << "killed at system call " << n << ": " << v.problem;
    }
    std::printf("[ kills ] %s: killed before each of %d system calls: %d left the drawing, %d the result, "
                "%d the drawing under a step name\n",
                GetParam(), calls, original, complete, stranded);
    EXPECT_GT(original, 0);
    EXPECT_GT(complete, 0);
}

INSTANTIATE_TEST_SUITE_P(StartingNames, KilledAtSystemCall, testing::Values("ROV_TEMP.TXT", "rov_temp.txt"),
                         [](const testing::TestParamInfo<const char*>& info) { return e2e::testName(info.param); });

// A directory lock held by this process, as a run of the filter holds it. The filter must
// not inherit the descriptor: the lock would stay with its copy once this one is closed.
class DirectoryLock {
public:
    explicit DirectoryLock(const std::string& dir) : fd_(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd_ < 0 || flock(fd_, LOCK_EX) != 0)
            ADD_FAILURE() << "cannot lock " << dir;
    }
    ~DirectoryLock() { release(); }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    void release()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Only a regular file is a drawing. A FIFO, read, would hold the run and its directory lock
// until a writer came; a device would be read for ever or not at all.
TEST_F(ProtocolPosix, AnythingButARegularFileUnderTheExchangeNameIsRefusedUnread)
{
    const Lay fifo = [](const TempDir& d) { ASSERT_EQ(mkfifo(d.file("ROV_TEMP.TXT").c_str(), 0644), 0); };
    const Lay linkToFifo = [](const TempDir& d) {
        ASSERT_EQ(mkfifo(d.file("pipe").c_str(), 0644), 0);
        ASSERT_EQ(symlink("pipe", d.file("ROV_TEMP.TXT").c_str()), 0);
    };
    const Lay linkToDevice
        = [](const TempDir& d) { ASSERT_EQ(symlink("/dev/zero", d.file("ROV_TEMP.TXT").c_str()), 0); };
    const FaultCase cases[] = {
        {.id = "a FIFO",
         .lay = fifo,
         .status = 255,
         .err = kCannotOpenExchange,
         .files = {{"ROV_TEMP.TXT", {"<fifo>"}}}},
        {.id = "a link to a FIFO",
         .lay = linkToFifo,
         .status = 255,
         .err = kCannotOpenExchange,
         .files = {{"ROV_TEMP.TXT", {"<link to pipe>"}}, {"pipe", {"<fifo>"}}}},
        {.id = "a link to a device",
         .lay = linkToDevice,
         .status = 255,
         .err = kCannotOpenExchange,
         .files = {{"ROV_TEMP.TXT", {"<link to /dev/zero>"}}}},
        // The lock is let go with the refusal: a run right after it is refused as quickly.
        {.id = "a FIFO, run twice",
         .lay = both(fifo, [](const TempDir& d) { (void)e2e::runFilter(d.path(), {}); }),
         .status = 255,
         .err = kCannotOpenExchange,
         .files = {{"ROV_TEMP.TXT", {"<fifo>"}}}},
    };
    for (const FaultCase& c : cases)
        runCase(c);
}

TEST_F(ProtocolPosix, ARunWaitsASecondForTheDirectoryLockThenTouchesNothing)
{
    const std::string result = completeResult(kDrawing);
    const Left original{kDrawing};
    struct LockCase {
        FaultCase run;
        std::optional<std::chrono::milliseconds> heldFor;  // none: longer than the run
    };
    const LockCase cases[] = {
        {{.id = "held throughout",
          .lay = files({{"ROV_TEMP.TXT", kDrawing}, {"ROV_TEMP.$$$", kOldScratch}}),
          .status = 255,
          .err = kLocked,
          .files = {{"ROV_TEMP.TXT", original}, {"ROV_TEMP.$$$", {kOldScratch}}}},
         std::nullopt},
        // Not even a stranded drawing is brought back without the lock.
        {{.id = "held throughout, drawing stranded",
          .lay = files({{"ROV_x2x2.$$$", kDrawing}}),
          .status = 255,
          .err = kLocked,
          .files = {{"ROV_x2x2.$$$", original}}},
         std::nullopt},
        {{.id = "let go after 300 ms",
          .lay = files({{"ROV_TEMP.TXT", kDrawing}}),
          .status = 0,
          .files = {{"ROV_TEMP.TXT", {result}}}},
         std::chrono::milliseconds(300)},
    };
    for (const LockCase& c : cases) {
        TempDir dir;
        c.run.lay(dir);
        DirectoryLock lock(dir.path());
        const e2e::Outcome r = e2e::runFilterWhile(dir.path(), c.run.args, [&] {
            if (c.heldFor) {
                std::this_thread::sleep_for(*c.heldFor);
                lock.release();
            }
        });
        lock.release();
        e2e::expectOutcome(c.run, r, dir);
    }

    // A directory that cannot be read cannot be locked either; the run goes on without.
    const e2e::OrdinaryUser& user = e2e::ordinaryUser();
    if (!user.available)
        GTEST_SKIP() << user.reason;
    runCase({.id = "directory without read permission",
             .lay =
                 [&user](const TempDir& d) {
                     e2e::writeFile(d.file("ROV_TEMP.TXT"), kDrawing);
                     user.own(d.file("ROV_TEMP.TXT"));
                     ASSERT_EQ(chmod(d.path().c_str(), 0300), 0);
                 },
             .ordinaryUser = true,
             .status = 0,
             .files = {{"ROV_TEMP.TXT", {result}}}});
}

TEST(Protocol, TwoRunsStartedAtOnceRunOneAfterTheOther)
{
    // Long enough for the two runs to overlap when nothing keeps them apart.
    const std::string input = kDrawing + e2e::lines(200, "ch 1 2 3 0 \"a label of some length");
    const std::string twice = completeResult(completeResult(input));
    for (int pair = 0; pair < 20 && !HasFailure(); ++pair) {
        TempDir dir;
        e2e::writeFile(dir.file("ROV_TEMP.TXT"), input);
        e2e::Outcome second;
        const e2e::Outcome first
            = e2e::runFilterWhile(dir.path(), {}, [&] { second = e2e::runFilter(dir.path(), {}); });
        const std::string id = "pair " + std::to_string(pair);
        EXPECT_EQ(first.status, 0) << id;
        EXPECT_EQ(second.status, 0) << id;
        EXPECT_EQ(e2e::visible(first.err + second.err), "") << id;
        const auto left = e2e::snapshot(dir.path());
        EXPECT_EQ(left.size(), 1u) << id;
        EXPECT_TRUE(left.count("ROV_TEMP.TXT") && left.at("ROV_TEMP.TXT") == twice)
            << id << ": ROV_TEMP.TXT is not the result of the result";
    }
}

TEST_F(ProtocolPosix, TheScratchFileIsNeverWrittenThroughALink)
{
    const std::string result = completeResult(kDrawing);
    const std::string other = "another file\r\n";
    const Lay otherFile = files({{"other.TXT", other}});
    const FaultCase cases[] = {
        {.id = "second name of ROV_TEMP.TXT",
         .lay = drawingAndLink("ROV_TEMP.$$$", "ROV_TEMP.TXT", true),
         .status = 0,
         .files = {{"ROV_TEMP.TXT", {result}}}},
        {.id = "symbolic link to ROV_TEMP.TXT",
         .lay = drawingAndLink("ROV_TEMP.$$$", "ROV_TEMP.TXT", false),
         .status = 0,
         .files = {{"ROV_TEMP.TXT", {result}}}},
        {.id = "second name of another file",
         .lay = both(otherFile, drawingAndLink("ROV_TEMP.$$$", "other.TXT", true)),
         .status = 0,
         .files = {{"ROV_TEMP.TXT", {result}}, {"other.TXT", {other}}}},
        {.id = "symbolic link to another file",
         .lay = both(otherFile, drawingAndLink("ROV_TEMP.$$$", "other.TXT", false)),
         .status = 0,
         .files = {{"ROV_TEMP.TXT", {result}}, {"other.TXT", {other}}}},
        {.id = "symbolic link to no file",
         .lay = drawingAndLink("ROV_TEMP.$$$", "missing.TXT", false),
         .status = 0,
         .files = {{"ROV_TEMP.TXT", {result}}}},
        {.id = "symbolic link to a device",
         .lay = drawingAndLink("ROV_TEMP.$$$", "/dev/full", false),
         .status = 0,
         .files = {{"ROV_TEMP.TXT", {result}}}},
    };
    for (const FaultCase& c : cases)
        runCase(c);

    // A scratch file of its own that cannot be written is refused, not replaced.
    const e2e::OrdinaryUser& user = e2e::ordinaryUser();
    if (!user.available)
        GTEST_SKIP() << user.reason;
    runCase({.id = "read-only scratch file",
             .lay =
                 [&user](const TempDir& d) {
                     e2e::writeFile(d.file("ROV_TEMP.TXT"), kDrawing);
                     e2e::writeFile(d.file("ROV_TEMP.$$$"), kOldScratch);
                     user.own(d.file("ROV_TEMP.TXT"));
                     user.own(d.file("ROV_TEMP.$$$"));
                     ASSERT_EQ(chmod(d.file("ROV_TEMP.$$$").c_str(), 0444), 0);
                 },
             .ordinaryUser = true,
             .status = 255,
             .err = kCannotOpenScratch,
             .files = {{"ROV_TEMP.TXT", {kDrawing}}, {"ROV_TEMP.$$$", {kOldScratch}}}});
}

// A host may start the filter without a console: a closed descriptor must not become the
// scratch file's, which the console's lines would then be written into.
TEST_F(ProtocolPosix, ClosedConsoleStreamsAtStartKeepTheFilesClean)
{
    const std::string result = completeResult(kDrawing);
    const std::string traced = e2e::tracedRun(kDrawing, {"-t1"}).scratch;
    const FaultCase cases[] = {
        {.id = "standard output closed at trace level 1",
         .lay = files({{"ROV_TEMP.TXT", kDrawing}}),
         .args = {"-t1"},
         .setup = closed({1}),
         .status = 0,
         .files = {{"ROV_TEMP.TXT", {kDrawing}}, {"ROV_TEMP.$$$", {traced}}}},
        {.id = "all three closed",
         .lay = files({{"ROV_TEMP.TXT", kDrawing}}),
         .setup = closed({0, 1, 2}),
         .status = 0,
         .files = {{"ROV_TEMP.TXT", {result}}}},
        {.id = "standard error closed, scratch name taken by a directory",
         .lay = both(files({{"ROV_TEMP.TXT", kDrawing}}), dirAt("ROV_TEMP.$$$")),
         .setup = closed({2}),
         .status = 255,
         .files = {{"ROV_TEMP.TXT", {kDrawing}}, {"ROV_TEMP.$$$", {"<dir>"}}}},
    };
    for (const FaultCase& c : cases)
        runCase(c);
}

// A trace run exists for its console lines: losing them is a failure. The files are those
// of the same run with a console.
TEST(Protocol, ATraceRunWhoseConsoleFailsEndsWithStatus1)
{
    const std::string result = completeResult(kDrawing);
    const FaultCase cases[] = {
        {.id = "-t2 on a full device",
         .lay = files({{"ROV_TEMP.TXT", kDrawing}}),
         .args = {"-t2"},
         .setup = outputOnAFullDevice(),
         .status = 1,
         .err = kConsoleFails,
         .files = {{"ROV_TEMP.TXT", {kDrawing}}, {"ROV_TEMP.$$$", {e2e::tracedRun(kDrawing, {"-t2"}).scratch}}}},
        {.id = "-t1 on a full device",
         .lay = files({{"ROV_TEMP.TXT", kDrawing}}),
         .args = {"-t1"},
         .setup = outputOnAFullDevice(),
         .status = 1,
         .err = kConsoleFails,
         .files = {{"ROV_TEMP.TXT", {kDrawing}}, {"ROV_TEMP.$$$", {e2e::tracedRun(kDrawing, {"-t1"}).scratch}}}},
        // Level 0 writes nothing to the console, so nothing of it can fail.
        {.id = "level 0 on a full device",
         .lay = files({{"ROV_TEMP.TXT", kDrawing}}),
         .setup = outputOnAFullDevice(),
         .status = 0,
         .files = {{"ROV_TEMP.TXT", {result}}}},
    };
    for (const FaultCase& c : cases)
        runCase(c);
}

// Runs the filter from the hold-file helper, which keeps ROV_TEMP.TXT open without
// FILE_SHARE_DELETE (and with shareReadOnly without FILE_SHARE_WRITE) for the first ms
// milliseconds of the run.
e2e::Outcome runWhileHeld(const std::string& dir, bool shareReadOnly, int ms)
{
    std::vector<std::string> cmd = e2e::filterCommand();
    std::string exe = cmd.back();
    // The helper starts the filter itself, so it needs the Windows form of its path
    // (Wine shows the Linux root as drive Z:).
    if (!exe.empty() && exe[0] == '/') {
        for (char& ch : exe)
            if (ch == '/')
                ch = '\\';
        exe = "Z:" + exe;
    }
    cmd.back() = std::getenv("SOTOWA_HOLD_FILE");
    if (shareReadOnly)
        cmd.push_back("--share-read-only");
    cmd.insert(cmd.end(), {"ROV_TEMP.TXT", std::to_string(ms), exe});
    return e2e::runCommand(dir, cmd);
}

TEST_F(ProtocolWindows, ReplacesAFileTheHostStillHoldsOnceItIsLetGo)
{
    const char* helper = std::getenv("SOTOWA_HOLD_FILE");
    if (helper == nullptr || *helper == '\0')
        GTEST_SKIP() << "SOTOWA_HOLD_FILE does not name the hold-file helper";
    const std::string result = completeResult(kDrawing);
    struct HoldCase {
        const char* id;
        bool shareReadOnly;
        int ms;
        int status;
        std::string err;
    };
    // Held for a moment, the copy back waits until it goes through; held far longer than
    // its second of retries, the run fails and the host's file is intact.
    const HoldCase cases[] = {
        {"shared for writing, held 300 ms", false, 300, 0, ""},
        {"shared for writing, held 3 s", false, 3000, 255, kCannotWriteExchange},
        // Not even open for writing: the check before the copy back waits as well.
        {"shared for reading only, held 300 ms", true, 300, 0, ""},
        {"shared for reading only, held 3 s", true, 3000, 255, kCannotOpenExchange},
    };
    for (const HoldCase& c : cases) {
        TempDir dir;
        e2e::writeFile(dir.file("ROV_TEMP.TXT"), kDrawing);
        const e2e::Outcome r = runWhileHeld(dir.path(), c.shareReadOnly, c.ms);
        const std::map<std::string, std::string> expected = c.status == 0
            ? std::map<std::string, std::string>{{"ROV_TEMP.TXT", result}}
            : std::map<std::string, std::string>{{"ROV_TEMP.TXT", kDrawing}, {"ROV_TEMP.$$$", result}};
        EXPECT_EQ(r.status, c.status) << c.id;
        EXPECT_EQ(e2e::visible(r.err), e2e::visible(c.err)) << c.id;
        EXPECT_EQ(e2e::visible(r.out), "") << c.id;
        EXPECT_TRUE(e2e::snapshot(dir.path()) == expected) << c.id << ": the files left differ";
    }
}

}  // namespace
