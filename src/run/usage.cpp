// usage.cpp - the usage text and the version line, and which of them the arguments ask for.

#include "run/usage.h"

#include "io/console.h"
#include "io/format.h"
#include "sotowa_limits.h"

#ifndef SOTOWA_VERSION
#error "SOTOWA_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace run {

namespace {

// Answers a question asked on the command line in place of a run. The arguments are first
// classified as no question, usage or version; the matching text then goes to the console stream,
// and closing that stream decides the exit status. The usage text is a format string, so its
// limits come from the constants in sotowa_limits.h: %d takes kMaxCircleRecords and %u takes
// kLineLimit, in that order, giving "default 15" and "more than 50000 records". A literal percent
// sign added to it must be doubled.
constexpr char kUsage[] = "Usage: sotowa [OPTION]...\n"
                          "Replaces the full circles of a CAD selection by their common outer envelope, as circle\n"
                          "and arc records; everything else in the selection is copied as it was.\n"
                          "The CAD program runs sotowa in the directory of its exchange file: sotowa reads\n"
                          "ROV_TEMP.TXT there (a file named rov_temp.txt is renamed to it first), writes the result\n"
                          "into ROV_TEMP.$$$ and then puts it in the place of ROV_TEMP.TXT. It takes no file name.\n"
                          "\n"
                          "An option is \"-\" or \"/\", a letter in either case and its value directly behind it:\n"
                          "  -hN   N = 2, 6, 10 ...: copy the other records (the default); any other N keeps only\n"
                          "        comments, z and bz records and draws the envelope shifted up by the offset\n"
                          "  -aX   the offset of -h, in drawing units (default 10.0)\n"
                          "  -cN   odd N: draw the envelope with the pen and line type of the first circle\n"
                          "        (default: those in force at the start of the selection)\n"
                          "  -nN   N circle records take part (default %d), with no limit on pieces, and the\n"
                          "        envelope is written loop by loop; -n0 takes every circle\n"
                          "  -tN   trace level 1, 2 or 3: diagnostics in the result and on the console, and the\n"
                          "        result stays in ROV_TEMP.$$$ (default 0: none)\n"
                          "  -b -d -e -m -s -w   accepted, without effect\n"
                          "  --help, -?, /?   this text      --version   the version\n"
                          "\n"
                          "Exit status: 0 done; 1 the selection has more than %u records (a long line counts\n"
                          "once for every 254 bytes), cannot be read to its end, or the result cannot be\n"
                          "written; -1 a file cannot be opened or replaced, or another run holds the directory\n"
                          "for longer than a second.\n"
                          "Whenever the status is not 0, ROV_TEMP.TXT is left as it was.\n";

}  // namespace

// An engaged result means the question was handled, even when it holds 0, so a caller must test
// whether there is a value and not the value itself. Once a question is answered, console is
// closed.
std::optional<int> answerQuestion(io::Stream& console, io::Stream& errors, int argc, char* argv[])
{
    // The filter takes no file name: a "--" ends nothing, and a question behind it is asked.
    const io::Question question = io::questionIn(argc, argv, false);
    // Returns before either stream is touched, so both are still as the caller passed them.
    if (question == io::Question::None)
        return std::nullopt;
    // The else branch takes whatever is neither None nor Usage, so a further kind of question
    // would print the version until it gets its own branch.
    if (question == io::Question::Usage)
        io::putf(console, kUsage, kMaxCircleRecords, kLineLimit);
    else
        console.put("sotowa " SOTOWA_VERSION "\n");
    // The status waits for the close, because a stream buffers its output and a failed write may
    // show only when the rest is flushed.
    if (console.close())
        return 0;
    errors.put("Cannot write to standard output \n");
    return 1;
}

}  // namespace run
