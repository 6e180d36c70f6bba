// context.h - one run of the filter: its settings, its streams and their file calls, owned by
// main and handed down, and the run itself, which returns its exit status.
#pragma once

#include "exchange/settings.h"
#include "io/files.h"
#include "io/stream.h"

namespace run {

// The fixed names of the exchange: the filter takes no file name from anywhere.
inline constexpr char kExchangeName[] = "ROV_TEMP.TXT";
inline constexpr char kLowerName[] = "rov_temp.txt";
inline constexpr char kStepName1[] = "ROV_x2x2.$$";
inline constexpr char kStepName2[] = "ROV_x2x2.$$$";
inline constexpr char kScratchName[] = "ROV_TEMP.$$$";

struct Context {
    exchange::Settings settings;
    // The calls on the run's files: the system's, or a test's that fail on command.
    const io::FileCalls* files = &io::FileCalls::system();
    io::Stream console;     // standard output, attached by the caller
    io::Stream errors;      // standard error, attached by the caller
    io::Stream input;       // the exchange file
    io::Stream result;      // the scratch file
    io::FileState scratch;  // the scratch file as opened: only it is removed
};

// The whole run on the exchange file of the current directory. Every failure writes its
// message on errors, closes what is open and comes back here as the exit status.
int runFilter(Context& run, int argc, char* argv[]);

}  // namespace run
