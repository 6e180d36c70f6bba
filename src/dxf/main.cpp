// main.cpp - sotowa-dxf, the envelope of the circles of a DXF drawing.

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
