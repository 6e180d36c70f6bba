// driver.cpp - the run: bring the exchange file under its name, count it, filter it into
// the scratch file, and put the result in its place.
//
// The host replaces the user's selection by whatever the exchange file holds once the
// filter has ended, so the file is never written in place: the result is written whole
// into the scratch file, forced to the disk, and then takes the exchange file's place in
// one rename. However the run ends, the exchange file holds the host's content or the
// whole result.

#include <cstdio>
#include <cstdlib>

#include "envelope/envelope.h"
#include "exchange/exchange.h"
#include "exchange/stream.h"
#include "exchange/texts.h"
#include "run/run.h"

// Tcopy's own streams, so that a count can run while fp and fpw are still closed.
static Stream copySource, copyTarget;

void finish(int status)
{
    closeStream(copySource);
    closeStream(copyTarget);
    closeStream(fp);
    closeStream(fpw);
    std::exit(status);
}

void fail(const char* format, const char* name, int status)
{
    putf(serr, format, {name});
    finish(status);
}

unsigned Tcopy(const char* source, const char* target)
{
    if (!openRead(copySource, source))
        fail("Cannot open file: %s \n", source, -1);
    if (!openWrite(copyTarget, target))
        fail("Cannot open file: %s \n", target, -1);
    // One record past the limit is enough to tell that the input is too long.
    static Record rec;
    unsigned count = 0;
    while (count <= kLineLimit && readRecord(copySource, rec)) {
        ++count;
        put(copyTarget, rec.text.data(), rec.len);
    }
    if (!closeStream(copyTarget))
        fail("Cannot write file: %s \n", target, 1);
    if (!closeStream(copySource))
        fail("Cannot read file: %s \n", source, 1);
    return count;
}

// On a file system that ignores case the first rename finds the host's file under any
// case of its name; the detour through two other names leaves it spelt in upper case.
// During the detour the file has none of its names, so a file already spelt so stays
// where it is: a run killed at that moment would leave the host nothing to read back.
static void bringUnderUpperName()
{
    if (storedAs(kExchangeName))
        return;
    if (std::rename(kLowerName, kStepName1) != 0)
        return;
    if (std::rename(kStepName1, kStepName2) == 0)
        (void)std::rename(kStepName2, kExchangeName);
    else
        (void)std::rename(kStepName1, kLowerName);
}

static void copyBack()
{
    std::FILE* f = std::fopen(kScratchName, "rb");
    if (f == nullptr)
        fail("Cannot open file: %s \n", kScratchName, -1);
    std::fclose(f);
    if (!canOpenForWriting(kExchangeName))
        fail("Cannot open file: %s \n", kExchangeName, -1);
    if (!replaceFile(kScratchName, kExchangeName))
        fail("Cannot write file: %s \n", kExchangeName, -1);
}

int runFilter(int argc, char* argv[])
{
    attachConsole();
    for (int k = 1; k < argc; ++k)
        if (argv[k][0] == '-' || argv[k][0] == '/')
            opt(argv[k]);
    if (sw.isTest == 2)
        put(sout, "#### debug #### \n");

    bringUnderUpperName();
    const unsigned lines = Tcopy(kExchangeName, kScratchName);

    if (!openWrite(fpw, kScratchName))
        fail("Cannot open file: %s \n", kScratchName, 1);
    if (lines > kLineLimit) {
        putf(fpw, "he  %s    MAX=%u\n", {kTooManyElements, kLineLimit});
        if (!closeStream(fpw))
            fail("Cannot write file: %s \n", kScratchName, 1);
        finish(1);
    }
    if (!openRead(fp, kExchangeName))
        fail("Cannot open file: %s \n", kExchangeName, 1);

    PATTERN_HD_Ci(kLineLimit);
    SOTOWA_OUT();
    if (sw.isTest == 2) {
        put(sout, "# ------------------ main() Pattern1 end file closing ------------------ \n");
        putf(sout, "# jd_xmax= %d stepcnt= %d \n", {lines, 0});
    }
    if (sw.isTest == 1) {
        put(fpw, "# ------------------ main() Pattern1 end file closing ------------------ \n");
        putf(fpw, "#    jd_xmax= %d stepcnt= %d \n", {lines, 0});
    }
    IniZokusei();

    // A read error would leave the result short of the drawing's end.
    if (!closeStream(fp))
        fail("Cannot read file: %s \n", kExchangeName, 1);
    if (!closeStream(fpw, sw.isTest == 0))
        fail("Cannot write file: %s \n", kScratchName, 1);
    if (sw.isTest == 0)
        copyBack();
    return 0;
}
