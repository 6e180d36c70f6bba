// main.cpp - sotowa-dxf, the envelope of the circles of a DXF drawing.

#include <csignal>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "dxf/tool.h"
#include "io/files.h"

int main(int argc, char* argv[])
{
    // Before anything is opened, so that no file takes the place of a closed console.
    if (!io::makeStandardStreamsValid())
        return 1;
#ifdef SIGXFSZ
    // A file over the size limit fails its write like a full disk, and a result written to a
    // pipe that was closed fails like any other: the run cleans up and says so, where the
    // signal would end it on the spot.
    (void)std::signal(SIGXFSZ, SIG_IGN);
    (void)std::signal(SIGPIPE, SIG_IGN);
#endif
    dxf::Run run;
    run.console.attachConsole(stdout);
    run.errors.attachConsole(stderr);
#ifdef _WIN32
    run.errorsOnTerminal = _isatty(_fileno(stderr)) != 0;
#else
    run.errorsOnTerminal = isatty(STDERR_FILENO) == 1;
#endif
    return dxf::runTool(run, argc, argv);
}
