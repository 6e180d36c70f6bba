// faults_test.cpp - the host's drawing survives every fault: a full disk, missing
// permissions, names taken by directories, and a run killed at any moment. Each run
// checks the message, the status and every file left, byte for byte.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <random>

#include "fault_case.h"
#include "harness.h"

namespace {

using e2e::completeResult;
using e2e::exchangeFile;
using e2e::FaultCase;
using e2e::kCannotOpenExchange;
using e2e::kCannotOpenScratch;
using e2e::kCannotWriteExchange;
using e2e::kCannotWriteScratch;
using e2e::kDrawing;
using e2e::Left;
using e2e::lines;
using e2e::runCase;

using e2e::kOverLimit;
using e2e::kTooLongNotice;

class Faults : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running at all.
        if (e2e::underEmulator())
            GTEST_SKIP() << "the faults are injected through the native POSIX file system";
    }
};

TEST_F(Faults, AFullDiskLeavesTheExchangeFileAsTheHostWroteIt)
{
    const std::string result = completeResult(kDrawing);
    // One row stops the disk at kDrawing.size() + 8 bytes and must fail while the result is being
    // written. With a shorter result that limit would hold all of it and the row would succeed.
    ASSERT_GT(result.size(), kDrawing.size() + 8);
    e2e::TempDir tracedRun;
    e2e::writeFile(tracedRun.file("ROV_TEMP.TXT"), kDrawing);
    // Standard output is a pipe, which the file size limit does not touch, so a traced run that
    // fails at its scratch file must still print the whole trace of a run without faults.
    const std::string tracedOut = e2e::runFilter(tracedRun.path(), {"-t1"}).out;
    // Builds a row that must end with status 1 and the scratch file's write message. The limit is
    // in bytes for each file the filter writes.
    const auto full
        = [&](const char* id, rlim_t limit, std::vector<std::string> args, std::map<std::string, Left> files) {
              // This has to be read before args is moved into the row below, which leaves args
              // unspecified.
              const std::string out = args.empty() ? "" : tracedOut;
              return FaultCase{id,
                               exchangeFile("ROV_TEMP.TXT", kDrawing),
                               std::move(args),
                               false,
                               e2e::fileSizeLimit(limit),
                               1,
                               kCannotWriteScratch,
                               std::move(files),
                               out};
          };
    // A result not written whole goes with its scratch file.
    const std::map<std::string, Left> original{{"ROV_TEMP.TXT", {kDrawing}}};
    // The limits climb from 0 to the size of the result. The last two sizes form the boundary: one
    // byte less than the result must fail and keep the original, while exactly its size must
    // succeed and leave no scratch file.
    const FaultCase cases[] = {
        full("nothing fits", 0, {}, original),
        // The records are counted while they are filtered: the first bytes written are the
        // result's.
        full("full at the first bytes", 20, {}, original),
        full("full while writing the result", kDrawing.size() + 8, {}, original),
        // The last bytes go out only when the scratch file is closed.
        full("full at the last byte of the result", result.size() - 1, {}, original),
        full("full while writing a traced result", kDrawing.size() + 8, {"-t1"}, original),
        {"room for exactly the result",
         exchangeFile("ROV_TEMP.TXT", kDrawing),
         {},
         false,
         e2e::fileSizeLimit(result.size()),
         0,
         "",
         {{"ROV_TEMP.TXT", {result}}}},
    };
    for (const FaultCase& c : cases)
        runCase(c);
}

TEST_F(Faults, NamesTakenOrUnreadableLeaveTheDrawingWhereItWas)
{
    const std::string result = completeResult(kDrawing);
    // One record more than the 50000 that the notice names, so this is the smallest input that
    // must be refused.
    const std::string tooLong = lines(50001, "ch 1 2 3 0 \"t");
    // Only the pointer to the name is captured, so name must outlive the row, as a string literal
    // does.
    const auto dirAt = [](const char* name) {
        return [name](const e2e::TempDir& d) { ASSERT_EQ(mkdir(d.file(name).c_str(), 0755), 0); };
    };
    // Joins two layings into one, run in the order given. Both are copied into the result, so
    // temporaries may be passed.
    const auto both = [](auto first, auto second) {
        return [first, second](const e2e::TempDir& d) {
            first(d);
            second(d);
        };
    };
    // snapshot records a directory as the text <dir>, so a row can expect one in the same way as a
    // file's bytes.
    const Left original{kDrawing}, dir{"<dir>"};
    // The same directory at ROV_x2x2.$$$ stops a run that starts from rov_temp.txt but not one
    // that starts from ROV_TEMP.TXT, which needs no change of name. In the over-limit row the file
    // does end under the upper-case name, with its bytes unchanged.
    const FaultCase cases[] = {
        {"over-limit input under the lower-case name",
         exchangeFile("rov_temp.txt", tooLong),
         {},
         false,
         {},
         1,
         kTooLongNotice,
         {{"ROV_TEMP.TXT", {tooLong}}, {"ROV_TEMP.$$$", {kOverLimit}}}},
        // The rename by way of ROV_x2x2.$$$ fails, and the file goes back to its own name.
        {"ROV_x2x2.$$$ a directory, file under the lower-case name",
         both(exchangeFile("rov_temp.txt", kDrawing), dirAt("ROV_x2x2.$$$")),
         {},
         false,
         {},
         255,
         kCannotOpenExchange,
         {{"rov_temp.txt", original}, {"ROV_x2x2.$$$", dir}}},
        {"ROV_x2x2.$$$ a directory, file under the upper-case name",
         both(exchangeFile("ROV_TEMP.TXT", kDrawing), dirAt("ROV_x2x2.$$$")),
         {},
         false,
         {},
         0,
         "",
         {{"ROV_TEMP.TXT", {result}}, {"ROV_x2x2.$$$", dir}}},
        {"ROV_x2x2.$$ a directory, file under the lower-case name",
         both(exchangeFile("rov_temp.txt", kDrawing), dirAt("ROV_x2x2.$$")),
         {},
         false,
         {},
         255,
         kCannotOpenExchange,
         {{"rov_temp.txt", original}, {"ROV_x2x2.$$", dir}}},
        {"scratch name taken by a directory",
         both(exchangeFile("ROV_TEMP.TXT", kDrawing), dirAt("ROV_TEMP.$$$")),
         {},
         false,
         {},
         255,
         kCannotOpenScratch,
         {{"ROV_TEMP.TXT", original}, {"ROV_TEMP.$$$", dir}}},
    };
    for (const FaultCase& c : cases)
        runCase(c);
}

TEST_F(Faults, MissingPermissionsLeaveTheExchangeFileUnchanged)
{
    // Root passes over permission bits, so these rows mean something only when the filter runs
    // under an ordinary uid.
    const e2e::OrdinaryUser& user = e2e::ordinaryUser();
    if (!user.available)
        GTEST_SKIP() << user.reason;
    const std::string result = completeResult(kDrawing);
    // Files of the ordinary user with the given mode; the directory's mode is set last.
    const auto owned = [&user](std::vector<std::pair<std::string, mode_t>> files, mode_t dirMode) {
        // The reference to user stays valid because ordinaryUser returns a static object; files
        // and dirMode are copied.
        return [&user, files, dirMode](const e2e::TempDir& d) {
            for (const auto& [name, mode] : files) {
                // The scratch file starts with other bytes than the result, so a row that expects
                // the result there also shows that the old content was replaced.
                e2e::writeFile(d.file(name), name == "ROV_TEMP.TXT" ? kDrawing : "old scratch\r\n");
                user.own(d.file(name));
                // The mode is set after writing, since a file with mode 0 or 0444 could not be
                // opened for writing by a test that is not run as root.
                ASSERT_EQ(chmod(d.file(name).c_str(), mode), 0);
            }
            ASSERT_EQ(chmod(d.path().c_str(), dirMode), 0);
        };
    };
    const Left original{kDrawing};
    // The rows tell early failures from late ones: an unreadable drawing leaves no scratch file,
    // while a read-only drawing is refused only after the whole result stands in the scratch file.
    // The last row is the control, showing that the ordinary user succeeds when nothing is
    // withheld.
    const FaultCase cases[] = {
        {"unreadable exchange file",
         owned({{"ROV_TEMP.TXT", 0}}, 0755),
         {},
         true,
         {},
         255,
         kCannotOpenExchange,
         {{"ROV_TEMP.TXT", original}}},
        {"read-only exchange file",
         owned({{"ROV_TEMP.TXT", 0444}}, 0755),
         {},
         true,
         {},
         255,
         kCannotOpenExchange,
         {{"ROV_TEMP.TXT", original}, {"ROV_TEMP.$$$", {result}}}},
        {"read-only directory",
         owned({{"ROV_TEMP.TXT", 0644}}, 0555),
         {},
         true,
         {},
         255,
         kCannotOpenScratch,
         {{"ROV_TEMP.TXT", original}}},
        // The scratch file can be written in place, but the result cannot be renamed in.
        {"read-only directory with a writable scratch file",
         owned({{"ROV_TEMP.TXT", 0644}, {"ROV_TEMP.$$$", 0644}}, 0555),
         {},
         true,
         {},
         255,
         kCannotWriteExchange,
         {{"ROV_TEMP.TXT", original}, {"ROV_TEMP.$$$", {result}}}},
        {"writable exchange file of the ordinary user",
         owned({{"ROV_TEMP.TXT", 0644}}, 0755),
         {},
         true,
         {},
         0,
         "",
         {{"ROV_TEMP.TXT", {result}}}},
    };
    for (const FaultCase& c : cases)
        runCase(c);
}

// A large selection: many records to copy, with 15 circles spread through it.
std::string largeSelection()
{
    // 50000 records is the most the filter takes before its notice. Circles fall at k = 17, 3348
    // and so on up to 46651, with x from 0 to 98 in steps of 7; at radius 5, neighbours cross.
    // Without the test for 15, k = 49982 would add a sixteenth circle.
    std::string s;
    for (int k = 0; k < 50000; ++k) {
        if (k % 3331 == 17 && k / 3331 < 15)
            s += "ci " + std::to_string(k / 3331 * 7) + " 0 5\r\n";
        else
            s += "ch " + std::to_string(k) + " 2 3 0 \"text of line " + std::to_string(k) + "\r\n";
    }
    return s;
}

// The host's file under either name the filter takes it from.
class KilledRun : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (e2e::underEmulator())
            GTEST_SKIP() << "the kills and the judging need the native POSIX file system";
    }
};

TEST_P(KilledRun, LeavesTheOriginalOrTheCompleteResult)
{
    const std::string input = largeSelection();
    const std::string result = completeResult(input);
    // If the two were equal, a kill that left the original could not be told from a finished run.
    ASSERT_NE(result, input);

    // The length of a whole run sets the spread of the kill moments.
    const auto start = std::chrono::steady_clock::now();
    // The mean of three runs evens out chance delays. It includes laying and reading the files, so
    // it is a little longer than the filter's own time.
    for (int k = 0; k < 3; ++k)
        completeResult(input);
    const auto whole
        = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) / 3;

    // The fixed seed repeats the same sequence of random numbers in each run of the test; the
    // timing of the machine still varies.
    std::mt19937 random(20240611);
    const auto budget = std::chrono::seconds(30);
    const auto testStart = std::chrono::steady_clock::now();
    int tried = 0, killed = 0, original = 0, complete = 0, stranded = 0, unsound = 0;
    const int kills = 400;
    // On a slow machine the budget ends the loop early, which is why the checks below work with
    // tried and not with kills.
    for (int k = 0; k < kills && std::chrono::steady_clock::now() - testStart < budget; ++k) {
        // Evenly spread over 1.2 runs, jittered within the step so no moment is favoured.
        const auto step = whole * 12 / 10 / kills;
        // For a whole run of 20000 us the step is 20000 * 12 / 10 / 400 = 60 us, so kill 100 comes
        // between 6000 and 6060 us. The + 1 includes the end of the step and keeps the divisor
        // above zero when the step rounds down to 0.
        const auto delay = step * k + std::chrono::microseconds(random() % (step.count() + 1));
        e2e::TempDir dir;
        e2e::writeFile(dir.file(GetParam()), input);
        const e2e::Outcome r = e2e::runFilterKilledAfter(dir.path(), {}, delay);
        ++tried;
        const std::string id = "kill " + std::to_string(k) + " after " + std::to_string(delay.count()) + " us";
        // reap reports death by a signal as 128 plus its number, here 137. A run that finished
        // before its kill must have succeeded.
        if (r.status == 128 + SIGKILL)
            ++killed;
        else
            EXPECT_EQ(r.status, 0) << id;
        // With rerun false, only a drawing found under a step name gets a further run, which keeps
        // 400 kills affordable.
        const e2e::KillVerdict v = e2e::judgeKilledRun(dir.path(), input, result, false);
        original += v.left == e2e::KillVerdict::Original;
        complete += v.left == e2e::KillVerdict::Result;
        stranded += v.left == e2e::KillVerdict::Stranded;
        if (!v.problem.empty()) {
            ++unsound;
            ADD_FAILURE() << id << ": " << v.problem;
        }
    }
    std::printf("[ kills ] %d tried (whole run %lld us): %d killed during the run, %d left the original, "
                "%d the complete result, %d the drawing under a step name, %d something unsound\n",
                tried, static_cast<long long>(whole.count()), killed, original, complete, stranded, unsound);
    EXPECT_GT(killed, tried / 10) << "the kills came too late to test anything";
    // Both outcomes have to occur, or the kills all fell on one side of the moment the result
    // replaces the drawing. A stranded drawing is only counted, since the moment for it may never
    // be hit.
    EXPECT_GT(original, 0);
    EXPECT_GT(complete, 0);
    EXPECT_EQ(unsound, 0);
}

// Test names may not contain a dot, so testName turns ROV_TEMP.TXT into ROV_TEMP_TXT.
INSTANTIATE_TEST_SUITE_P(StartingNames, KilledRun, testing::Values("ROV_TEMP.TXT", "rov_temp.txt"),
                         [](const testing::TestParamInfo<const char*>& info) { return e2e::testName(info.param); });

}  // namespace
