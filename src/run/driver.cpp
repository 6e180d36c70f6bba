// driver.cpp - the run: take the directory for this run alone, bring the exchange file
// under its name, filter it into the scratch file, and put the result in its place.
//
// The host replaces the user's selection by whatever the exchange file holds once the
// filter has ended, so the file is never written in place: the result is written whole
// into the scratch file, forced to the disk, and then takes the exchange file's place in
// one rename. However the run ends, the exchange file holds the host's content or the
// whole result, and the drawing is never left under a name that the host or the next run
// does not take it from.

#include "exchange/filter.h"
#include "exchange/texts.h"
#include "exchange/trace.h"
#include "io/files.h"
#include "io/format.h"
#include "run/context.h"
#include "run/notices.h"
#include "run/options.h"
#include "run/usage.h"

namespace run {

namespace {

constexpr char kCannotOpen[] = "Cannot open file: %s \n";
constexpr char kCannotWrite[] = "Cannot write file: %s \n";
constexpr char kCannotRead[] = "Cannot read file: %s \n";
constexpr char kCannotLock[] = "Cannot lock directory: another run is in progress \n";
constexpr char kConsoleFailed[] = "Cannot write to standard output \n";
constexpr char kRecovered[] = "Recovered file: %s from %s \n";

// How long a run waits for another run in the same directory to end, and for a host that
// still holds its file open to let go of it.
constexpr std::chrono::milliseconds kPatience{1000};

// Closes whatever is open and returns the status, for every way a run ends.
int finish(Context& run, int status)
{
    run.input.close();
    run.result.close();
    return status;
}

int fail(Context& run, io::Format<const char*> format, const char* name, int status)
{
    io::putf(run.errors, format, name);
    return finish(run, status);
}

// On a file system that ignores case the first rename finds the host's file under any
// case of its name; the detour through two other names leaves it spelt in upper case.
// During the detour the file has none of its names, so a file already spelt so stays
// where it is, and so does any other entry of that name: it is the host's.
void bringUnderUpperName()
{
    if (io::storedAs(kExchangeName) || !io::renameFile(kLowerName, kStepName1))
        return;
    const char* at = kStepName1;
    if (io::renameFile(kStepName1, kStepName2)) {
        if (io::renameFile(kStepName2, kExchangeName))
            return;
        at = kStepName2;
    }
    // A failed step puts the file back under its own name. Should that fail as well, the
    // file is left under a step name, and recoverStrandedDrawing brings it back.
    (void)io::renameFile(at, kLowerName);
}

// A drawing left under a name of the rename sequence, by a run killed between its renames
// or by renames that failed, is put back under the host's name: the host reads no other.
// Beside the exchange file under either of its names, a step name holds no drawing but a
// leftover, and a directory under a step name is none either; both are left alone. Should
// both step names hold a file, the first one's is the drawing: moving on to the second
// name leaves the first one empty, so a file under the second beside it is a leftover.
void recoverStrandedDrawing(Context& run)
{
    if (io::entryExists(kExchangeName) || io::entryExists(kLowerName))
        return;
    for (const char* step : {kStepName1, kStepName2})
        if (io::isRegularFile(step)) {
            if (io::renameFile(step, kExchangeName))
                io::putf(run.errors, kRecovered, kExchangeName, step);
            return;
        }
}

// The exchange file first: a run that cannot read the drawing creates nothing. Only a
// regular file is a drawing: a FIFO, a device or a directory under its name is refused
// before it is read, with the lock let go at once.
int openFiles(Context& run)
{
    const int exchangeFile = io::openRegularFile(kExchangeName);
    if (exchangeFile < 0)
        return fail(run, kCannotOpen, kExchangeName, -1);
    run.input.adoptForReading(exchangeFile, *run.files);
    const int scratch = io::openOwnFile(kScratchName);
    if (scratch < 0)
        return fail(run, kCannotOpen, kScratchName, -1);
    // The result takes the place of the host's file, and so its permissions.
    (void)io::copyPermissions(exchangeFile, scratch);
    (void)io::stateOf(scratch, run.scratch);
    run.result.adoptForWriting(scratch, *run.files);
    return 0;
}

// A result that could not be written whole is none: the scratch file goes with what it
// holds of it.
int failWritingScratch(Context& run)
{
    run.result.close();
    (void)io::removeIfStill(kScratchName, run.scratch);
    return fail(run, kCannotWrite, kScratchName, 1);
}

// At the trace levels the filter's lines go out while it reads, so the records are counted
// first, and a file over the limit is refused before a line of it is traced. One record
// past the limit is enough to tell.
bool withinLimit(exchange::RecordReader& in)
{
    exchange::Record rec;
    while (in.recordsRead() <= kLineLimit && in.read(rec)) {}
    return in.recordsRead() <= kLineLimit;
}

// A file over the limit leaves the notice alone in the scratch file, and the host's file
// as it was.
int refuseOverLimit(Context& run)
{
    run.result.rewind();
    io::putf(run.result, "he  %s    MAX=%u\n", exchange::kTooManyElements, kLineLimit);
    if (!run.result.close())
        return failWritingScratch(run);
    writeTooLongNotice(run.errors);
    return finish(run, 1);
}

int copyBack(Context& run, io::DirectoryLock& directory)
{
    // The check and the replace share one budget for a host that still holds its file.
    const io::Clock::time_point giveUpAt = io::Clock::now() + kPatience;
    if (!io::canOpenForReading(kScratchName))
        return fail(run, kCannotOpen, kScratchName, -1);
    if (!io::canOpenForWriting(kExchangeName, giveUpAt))
        return fail(run, kCannotOpen, kExchangeName, -1);
    if (!io::replaceFile(kScratchName, kExchangeName, giveUpAt))
        return fail(run, kCannotWrite, kExchangeName, -1);
    // The result is in its place. Should the rename not reach the disk, a power cut brings
    // back the host's own file, which is whole as well: the run has done its work anyway.
    (void)directory.syncEntries();
    return 0;
}

}  // namespace

int runFilter(Context& run, int argc, char* argv[])
{
    if (const std::optional<int> status = answerQuestion(run.console, run.errors, argc, argv))
        return *status;
    exchange::TraceWriter trace(run.settings, run.result, run.console);
    for (int k = 1; k < argc; ++k)
        if (argv[k][0] == '-' || argv[k][0] == '/') {
            readOption(argv[k], run.settings, run.errors);
            trace.optionRead();
        }
    trace.runStarted();

    // Two runs at once in one directory would write into each other's scratch file.
    io::DirectoryLock directory;
    if (directory.lock(kPatience) == io::DirectoryLock::Outcome::Busy) {
        run.errors.put(kCannotLock);
        return finish(run, -1);
    }
    bringUnderUpperName();
    recoverStrandedDrawing(run);
    if (const int status = openFiles(run))
        return status;

    exchange::RecordReader records(run.input);
    const bool traced = run.settings.traceLevel != 0;
    if (traced) {
        const bool within = withinLimit(records);
        if (run.input.failed())
            return fail(run, kCannotRead, kExchangeName, 1);
        if (!within)
            return refuseOverLimit(run);
        if (!records.rewind())
            return fail(run, kCannotRead, kExchangeName, 1);
    } else {
        run.result.writeBackEarly();
    }

    // At level 0 the records are counted as they are filtered: a file over the limit is
    // found at its end, and its part of a result is dropped.
    exchange::RecordFilter filter(run.settings, &trace);
    filter.filterRecords(records, run.result, kLineLimit);
    const unsigned lines = records.recordsRead();
    exchange::Record beyond;
    if (lines == kLineLimit && records.read(beyond))
        return refuseOverLimit(run);
    filter.writeEnvelope(run.result);
    trace.recordsFiltered(lines);
    filter.writeAttributeTrailer(run.result);

    // A read error would leave the result short of the drawing's end.
    if (!run.input.close())
        return fail(run, kCannotRead, kExchangeName, 1);
    if (!run.result.close(!traced))
        return failWritingScratch(run);
    if (!traced) {
        if (const int status = copyBack(run, directory))
            return status;
    } else if (!run.console.close()) {
        // A traced run is made for its console lines: losing them is a failure.
        run.errors.put(kConsoleFailed);
        return 1;
    }
    writeLeftOutNotice(run.errors, filter.leftOut(), run.settings);
    return 0;
}

}  // namespace run
