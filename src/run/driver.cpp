// driver.cpp - the run: bring the exchange file under its name, count it, filter it into
// the scratch file, and put the result in its place.
//
// The host replaces the user's selection by whatever the exchange file holds once the
// filter has ended, so the file is never written in place: the result is written whole
// into the scratch file, forced to the disk, and then takes the exchange file's place in
// one rename. However the run ends, the exchange file holds the host's content or the
// whole result.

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

// Closes whatever is open and returns the status, for every way a run ends.
int finish(Context& run, int status)
{
    run.input.close();
    run.result.close();
    return status;
}

int fail(Context& run, const char* format, const char* name, int status)
{
    io::putf(run.errors, format, {name});
    return finish(run, status);
}

// Copies source to target record by record, and counts the records; one past the limit is
// enough to tell that the input is too long. Returns 0, or the status of a failure.
int countRecords(Context& run, const char* source, const char* target, unsigned& count)
{
    io::Stream from, to;
    if (!from.openRead(source, &run.faults))
        return fail(run, kCannotOpen, source, -1);
    if (!to.openWrite(target, &run.faults))
        return fail(run, kCannotOpen, target, -1);
    io::Record rec;
    count = 0;
    while (count <= kLineLimit && from.readRecord(rec)) {
        ++count;
        to.put(rec.text.data(), rec.len);
    }
    if (!to.close())
        return fail(run, kCannotWrite, target, 1);
    if (!from.close())
        return fail(run, kCannotRead, source, 1);
    return 0;
}

// On a file system that ignores case the first rename finds the host's file under any
// case of its name; the detour through two other names leaves it spelt in upper case.
// During the detour the file has none of its names, so a file already spelt so stays
// where it is: a run killed at that moment would leave the host nothing to read back.
void bringUnderUpperName()
{
    if (io::storedAs(kExchangeName))
        return;
    if (!io::renameFile(kLowerName, kStepName1))
        return;
    if (io::renameFile(kStepName1, kStepName2))
        (void)io::renameFile(kStepName2, kExchangeName);
    else
        (void)io::renameFile(kStepName1, kLowerName);
}

int copyBack(Context& run)
{
    if (!io::canOpenForReading(kScratchName))
        return fail(run, kCannotOpen, kScratchName, -1);
    if (!io::canOpenForWriting(kExchangeName))
        return fail(run, kCannotOpen, kExchangeName, -1);
    if (!io::replaceFile(kScratchName, kExchangeName))
        return fail(run, kCannotWrite, kExchangeName, -1);
    return 0;
}

}  // namespace

int runFilter(Context& run, int argc, char* argv[])
{
    if (const std::optional<int> status = answerQuestion(run.console, run.errors, argc, argv))
        return *status;
    exchange::TraceWriter trace(run.settings, run.result, run.console);
    for (int k = 1; k < argc; ++k)
        if (argv[k][0] == '-' || argv[k][0] == '/')
            readOption(argv[k], run.settings, trace, run.errors);
    trace.runStarted();

    bringUnderUpperName();
    unsigned lines = 0;
    if (const int status = countRecords(run, kExchangeName, kScratchName, lines))
        return status;

    if (!run.result.openWrite(kScratchName, &run.faults))
        return fail(run, kCannotOpen, kScratchName, 1);
    if (lines > kLineLimit) {
        io::putf(run.result, "he  %s    MAX=%u\n", {exchange::kTooManyElements, kLineLimit});
        if (!run.result.close())
            return fail(run, kCannotWrite, kScratchName, 1);
        writeTooLongNotice(run.errors);
        return finish(run, 1);
    }
    if (!run.input.openRead(kExchangeName, &run.faults))
        return fail(run, kCannotOpen, kExchangeName, 1);

    exchange::RecordFilter filter(run.settings, trace);
    filter.filterRecords(run.input, run.result, kLineLimit);
    filter.writeEnvelope(run.result);
    trace.recordsFiltered(lines);
    filter.writeAttributeTrailer(run.result);

    // A read error would leave the result short of the drawing's end.
    if (!run.input.close())
        return fail(run, kCannotRead, kExchangeName, 1);
    if (!run.result.close(run.settings.traceLevel == 0))
        return fail(run, kCannotWrite, kScratchName, 1);
    const int status = run.settings.traceLevel == 0 ? copyBack(run) : 0;
    if (status == 0)
        writeLeftOutNotice(run.errors, filter.leftOut(), run.settings);
    return status;
}

}  // namespace run
