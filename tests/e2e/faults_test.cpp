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

#include "harness.h"

namespace {

const std::string kOverLimit = "he  \x97\x76\x91\x66\x90\x94\x83\x49\x81\x5B\x83\x6F\x81\x5B    MAX=50000\r\n";
const std::string kTooLongNotice = "sotowa: ROV_TEMP.TXT has more than 50000 lines; nothing was changed\r\n";
const std::string kCannotWriteScratch = "Cannot write file: ROV_TEMP.$$$ \r\n";
const std::string kCannotWriteExchange = "Cannot write file: ROV_TEMP.TXT \r\n";
const std::string kCannotOpenScratch = "Cannot open file: ROV_TEMP.$$$ \r\n";
const std::string kCannotOpenExchange = "Cannot open file: ROV_TEMP.TXT \r\n";
const std::string kCannotReadExchange = "Cannot read file: ROV_TEMP.TXT \r\n";

// A small selection: crossing circles, one inside, and records that are copied through.
const std::string kDrawing = "lc3\r\nlt1\r\nci 0 0 10\r\nci 15 0 10\r\nci 2 1 3\r\nch 1 2 3 0 \"label\r\n"
                             "ci 1 1 5 0 90 -1 0\r\nh# note\r\n";

std::string lines(int n, const std::string& line)
{
    std::string s;
    for (int k = 0; k < n; ++k)
        s += line + "\r\n";
    return s;
}

// What a run without faults leaves in ROV_TEMP.TXT.
std::string completeResult(const std::string& input)
{
    e2e::TempDir dir;
    e2e::writeFile(dir.file("ROV_TEMP.TXT"), input);
    const e2e::Outcome r = e2e::runFilter(dir.path(), {});
    EXPECT_EQ(r.status, 0) << "the run without faults failed: " << r.err;
    return e2e::readFile(dir.file("ROV_TEMP.TXT"));
}

// The filter may write at most this many bytes into any one file; a longer write fails
// with EFBIG, as on a full disk, instead of raising SIGXFSZ.
e2e::ChildSetup diskHolds(rlim_t bytes)
{
    return [bytes] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{bytes, bytes};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0)
            _exit(126);
    };
}

// A file the run must leave: exactly these bytes, or (prefixOf) a proper beginning of
// them, no longer than the disk could hold.
struct Left {
    std::string bytes;
    bool prefixOf = false;
};

struct FaultCase {
    const char* id;
    std::function<void(const e2e::TempDir&)> lay;  // the files before the run
    std::vector<std::string> args;
    bool ordinaryUser = false;  // run without root's powers
    e2e::ChildSetup setup;
    int status;
    std::string err;
    std::map<std::string, Left> files;  // every file left, and nothing else
    rlim_t diskLimit = RLIM_INFINITY;
    std::string out = "";  // standard output
};

void expectLeft(const FaultCase& c, const std::map<std::string, std::string>& files)
{
    for (const auto& [name, want] : c.files) {
        const auto it = files.find(name);
        if (it == files.end()) {
            ADD_FAILURE() << c.id << ": " << name << " is missing";
        } else if (want.prefixOf) {
            const std::string& got = it->second;
            EXPECT_LT(got.size(), want.bytes.size()) << c.id << ": " << name << " should be cut short";
            EXPECT_LE(got.size(), c.diskLimit) << c.id << ": " << name << " outgrew the disk";
            EXPECT_TRUE(want.bytes.compare(0, got.size(), got) == 0)
                << c.id << ": " << name << " is not the beginning of what was written";
        } else {
            EXPECT_TRUE(it->second == want.bytes) << c.id << ": " << name << " holds\n"
                                                  << e2e::visible(it->second.substr(0, 400));
        }
    }
    for (const auto& [name, bytes] : files)
        EXPECT_TRUE(c.files.count(name)) << c.id << ": unexpected file " << name;
}

void runCase(const FaultCase& c)
{
    e2e::TempDir dir;
    if (c.ordinaryUser)
        e2e::ordinaryUser().own(dir.path());
    c.lay(dir);
    const e2e::Outcome r = c.ordinaryUser ? e2e::runFilterAsOrdinaryUser(dir.path(), c.args)
                                          : e2e::runFilter(dir.path(), c.args, c.setup);
    EXPECT_EQ(r.status, c.status) << c.id;
    EXPECT_EQ(e2e::visible(r.err), e2e::visible(c.err)) << c.id << ": stderr";
    EXPECT_EQ(e2e::visible(r.out), e2e::visible(c.out)) << c.id << ": stdout";
    chmod(dir.path().c_str(), 0700);
    expectLeft(c, e2e::snapshot(dir.path()));
}

std::function<void(const e2e::TempDir&)> exchangeFile(const std::string& name, const std::string& bytes)
{
    return [name, bytes](const e2e::TempDir& d) { e2e::writeFile(d.file(name), bytes); };
}

class Faults : public testing::Test {
protected:
    void SetUp() override
    {
        if (e2e::underEmulator())
            GTEST_SKIP() << "the faults are injected through the native POSIX file system";
    }
};

TEST_F(Faults, AFullDiskLeavesTheExchangeFileAsTheHostWroteIt)
{
    const std::string result = completeResult(kDrawing);
    ASSERT_GT(result.size(), kDrawing.size() + 8);
    e2e::TempDir tracedRun;
    e2e::writeFile(tracedRun.file("ROV_TEMP.TXT"), kDrawing);
    const std::string tracedOut = e2e::runFilter(tracedRun.path(), {"-t1"}).out;
    const std::string traced = e2e::readFile(tracedRun.file("ROV_TEMP.$$$"));
    const auto full
        = [&](const char* id, rlim_t limit, std::vector<std::string> args, std::map<std::string, Left> files) {
              const std::string out = args.empty() ? "" : tracedOut;
              return FaultCase{id,
                               exchangeFile("ROV_TEMP.TXT", kDrawing),
                               std::move(args),
                               false,
                               diskHolds(limit),
                               1,
                               kCannotWriteScratch,
                               std::move(files),
                               limit,
                               out};
          };
    const Left original{kDrawing};
    const FaultCase cases[] = {
        full("nothing fits", 0, {}, {{"ROV_TEMP.TXT", original}, {"ROV_TEMP.$$$", {""}}}),
        // The line count copies the input into the scratch file first.
        full("full while counting", 20, {}, {{"ROV_TEMP.TXT", original}, {"ROV_TEMP.$$$", {kDrawing, true}}}),
        full("full while writing the result", kDrawing.size() + 8, {},
             {{"ROV_TEMP.TXT", original}, {"ROV_TEMP.$$$", {result, true}}}),
        // The last bytes go out only when the scratch file is closed.
        full("full at the last byte of the result", result.size() - 1, {},
             {{"ROV_TEMP.TXT", original}, {"ROV_TEMP.$$$", {result, true}}}),
        full("full while writing a traced result", kDrawing.size() + 8, {"-t1"},
             {{"ROV_TEMP.TXT", original}, {"ROV_TEMP.$$$", {traced, true}}}),
        {"room for exactly the result",
         exchangeFile("ROV_TEMP.TXT", kDrawing),
         {},
         false,
         diskHolds(result.size()),
         0,
         "",
         {{"ROV_TEMP.TXT", {result}}},
         result.size()},
        // No room at all on the device (ENOSPC), which shows when the stream is flushed.
        {"scratch file on a full device",
         [](const e2e::TempDir& d) {
             e2e::writeFile(d.file("ROV_TEMP.TXT"), kDrawing);
             ASSERT_EQ(symlink("/dev/full", d.file("ROV_TEMP.$$$").c_str()), 0);
         },
         {},
         false,
         {},
         1,
         kCannotWriteScratch,
         {{"ROV_TEMP.TXT", original}, {"ROV_TEMP.$$$", {"<link to /dev/full>"}}}},
    };
    for (const FaultCase& c : cases)
        runCase(c);
}

TEST_F(Faults, NamesTakenOrUnreadableLeaveTheDrawingWhereItWas)
{
    const std::string result = completeResult(kDrawing);
    const std::string tooLong = lines(50001, "ch 1 2 3 0 \"t");
    const auto dirAt = [](const char* name) {
        return [name](const e2e::TempDir& d) { ASSERT_EQ(mkdir(d.file(name).c_str(), 0755), 0); };
    };
    const auto both = [](auto first, auto second) {
        return [first, second](const e2e::TempDir& d) {
            first(d);
            second(d);
        };
    };
    const Left original{kDrawing}, dir{"<dir>"};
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
        // A directory opens for reading but yields a read error.
        {"exchange file a directory",
         dirAt("ROV_TEMP.TXT"),
         {},
         false,
         {},
         1,
         kCannotReadExchange,
         {{"ROV_TEMP.TXT", dir}, {"ROV_TEMP.$$$", {""}}}},
    };
    for (const FaultCase& c : cases)
        runCase(c);
}

TEST_F(Faults, MissingPermissionsLeaveTheExchangeFileUnchanged)
{
    const e2e::OrdinaryUser& user = e2e::ordinaryUser();
    if (!user.available)
        GTEST_SKIP() << user.reason;
    const std::string result = completeResult(kDrawing);
    // Files of the ordinary user with the given mode; the directory's mode is set last.
    const auto owned = [&user](std::vector<std::pair<std::string, mode_t>> files, mode_t dirMode) {
        return [&user, files, dirMode](const e2e::TempDir& d) {
            for (const auto& [name, mode] : files) {
                e2e::writeFile(d.file(name), name == "ROV_TEMP.TXT" ? kDrawing : "old scratch\r\n");
                user.own(d.file(name));
                ASSERT_EQ(chmod(d.file(name).c_str(), mode), 0);
            }
            ASSERT_EQ(chmod(d.path().c_str(), dirMode), 0);
        };
    };
    const Left original{kDrawing};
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
    std::string s;
    for (int k = 0; k < 50000; ++k) {
        if (k % 3331 == 17 && k / 3331 < 15)
            s += "ci " + std::to_string(k / 3331 * 7) + " 0 5\r\n";
        else
            s += "ch " + std::to_string(k) + " 2 3 0 \"text of line " + std::to_string(k) + "\r\n";
    }
    return s;
}

TEST_F(Faults, AKilledRunLeavesTheOriginalOrTheCompleteResult)
{
    const std::string input = largeSelection();
    const std::string result = completeResult(input);
    ASSERT_NE(result, input);

    // The length of a whole run sets the spread of the kill moments.
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < 3; ++k)
        completeResult(input);
    const auto whole
        = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) / 3;

    std::mt19937 random(20240611);
    const auto budget = std::chrono::seconds(30);
    const auto testStart = std::chrono::steady_clock::now();
    int tried = 0, killed = 0, original = 0, complete = 0, partial = 0;
    const int kills = 400;
    for (int k = 0; k < kills && std::chrono::steady_clock::now() - testStart < budget; ++k) {
        // Evenly spread over 1.2 runs, jittered within the step so no moment is favoured.
        const auto step = whole * 12 / 10 / kills;
        const auto delay = step * k + std::chrono::microseconds(random() % (step.count() + 1));
        e2e::TempDir dir;
        e2e::writeFile(dir.file("ROV_TEMP.TXT"), input);
        const e2e::Outcome r = e2e::runFilterKilledAfter(dir.path(), {}, delay);
        ++tried;
        const auto files = e2e::snapshot(dir.path());
        const std::string id = "kill " + std::to_string(k) + " after " + std::to_string(delay.count()) + " us";
        if (r.status == 128 + SIGKILL)
            ++killed;
        else
            EXPECT_EQ(r.status, 0) << id;
        const auto it = files.find("ROV_TEMP.TXT");
        const bool isOriginal = it != files.end() && it->second == input;
        const bool isResult = it != files.end() && it->second == result;
        original += isOriginal;
        complete += isResult;
        if (!isOriginal && !isResult) {
            ++partial;
            ADD_FAILURE() << id << ": ROV_TEMP.TXT is neither the original nor the complete result ("
                          << (it == files.end() ? std::string("missing") : std::to_string(it->second.size()) + " bytes")
                          << ")";
        }
        // Only the scratch file may be left beside it, and only while the result has not
        // taken the exchange file's place.
        for (const auto& [name, bytes] : files)
            EXPECT_TRUE(name == "ROV_TEMP.TXT" || (name == "ROV_TEMP.$$$" && isOriginal)) << id << ": left " << name;
    }
    std::printf("[ kills ] %d tried (whole run %lld us): %d killed during the run, %d left the original, "
                "%d the complete result, %d a partial file\n",
                tried, static_cast<long long>(whole.count()), killed, original, complete, partial);
    EXPECT_GT(killed, tried / 10) << "the kills came too late to test anything";
    EXPECT_GT(original, 0);
    EXPECT_GT(complete, 0);
    EXPECT_EQ(partial, 0);
}

}  // namespace
