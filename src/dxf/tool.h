// tool.h - sotowa-dxf: the full circles of a DXF's model space replaced by the envelope of
// their discs, everything else kept byte for byte. main owns the run and hands it down.
#pragma once

#include <vector>

#include "dxf/progress.h"
#include "dxf/scan.h"
#include "envelope/outline.h"
#include "io/stream.h"

namespace dxf {

// What a run took and made, for a front end that draws it: filled once the envelope is found.
struct Summary {
    bool made = false;                      // the run came so far
    std::vector<envelope::Circle> circles;  // taken, grown, in reading order
    KeptCircles kept;
    envelope::Outline outline;  // its loops know their parents only with --fill
};

struct Run {
    // The calls on the run's files: the system's, or a test's that fail on command.
    const io::FileCalls* files = &io::FileCalls::system();
    io::Stream console;  // standard output, attached by the caller
    io::Stream errors;   // standard error, attached by the caller
    io::Stream input;
    io::Stream output;              // the temporary file beside the output
    bool errorsOnTerminal = false;  // progress is shown there
    Progress progress;
    Summary* summary = nullptr;  // filled where a caller asks for it
};

// The whole run; every failure writes its message on errors and comes back as the status:
// 0 done, 1 the input is at fault or a file cannot be read or written, 2 wrong arguments.
int runTool(Run& run, int argc, char* argv[]);

}  // namespace dxf
