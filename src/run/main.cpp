// main.cpp - sotowa, the outer envelope of the circles in a CAD selection.
//
// The host writes its selection into ROV_TEMP.TXT in the current directory, runs the
// filter there, and reads the file back: the full circles replaced by the arcs of their
// common outer envelope, everything else as it was.

#include <csignal>
#include <cstdio>

#include "io/files.h"
#include "run/context.h"

int main(int argc, char* argv[])
{
    // Before anything is opened. Without the null device the run touches nothing.
    if (!io::makeStandardStreamsValid())
        return -1;
#ifdef SIGXFSZ
    // A file over the size limit fails its write like a full disk, and the run cleans up and
    // says so, where the signal would end it on the spot.
    (void)std::signal(SIGXFSZ, SIG_IGN);
#endif
    run::Context run;
    run.console.attachConsole(stdout);
    run.errors.attachConsole(stderr);
    return run::runFilter(run, argc, argv);
}
