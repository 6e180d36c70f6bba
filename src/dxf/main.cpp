// main.cpp - sotowa-dxf, the envelope of the circles of a DXF drawing.

#include <cstdio>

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
    return dxf::runTool(run, argc, argv);
}
