// main.cpp - sotowa-svg: draws an exchange file as SVG on standard output, so that a user
// can see what the filter did. Given an input and its result, it draws apart: the result's
// envelope in bold on top, the input's full circles that the filter took out dashed, those
// that a limit left out, and the input's other records thin and grey.
//
// The circles taken out are found by running the filter's own record filter over the input
// with the limits given, so the preview sees the same records, circle forms, numbers and
// limits as the filter does. The program only reads: it opens no file for writing.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "exchange/fields.h"
#include "exchange/settings.h"
#include "io/console.h"
#include "io/stream.h"
#include "reading.h"
#include "svg.h"

#ifndef SOTOWA_VERSION
#error "SOTOWA_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace {

constexpr char kUsage[] = "usage: sotowa-svg [-nN] [FILE | INPUT RESULT] > drawing.svg\n"
                          "  Draws an exchange file as SVG (standard input without FILE or with -). Given the\n"
                          "  filter's input and its result, draws the result's envelope in bold, the input's\n"
                          "  full circles that the filter took out dashed, those that its limits left out, and\n"
                          "  the input's other records grey.\n"
                          "  -nN: the filter ran with -nN, so its limits are those of -nN\n"
                          "  --help: this text; --version: the version\n";

// The filter's -nN (either case) with its value, as the filter reads it. Not "/nN": a path
// may begin so.
bool readLimitsOption(const char* arg, exchange::Settings& settings)
{
    if (arg[0] != '-' || (arg[1] != 'n' && arg[1] != 'N') || arg[2] == '\0')
        return false;
    int n = 0;
    exchange::readInt(arg + 2, n);
    exchange::liftLimits(settings, n);
    return true;
}

// What is wrong with the arguments behind the options, or null: at most two files, and
// every option ahead of them (one behind would otherwise be taken for a file's name).
std::string misuseIn(int argc, char* argv[])
{
    for (int k = 1; k < argc; ++k)
        if (argv[k][0] == '-' && argv[k][1] != '\0')
            return k == 1 ? std::string("unknown option ") + argv[k]
                          : std::string(argv[k]) + " stands behind a file: options come first";
    return argc > 3 ? "more than two files" : "";
}

// The ways a run ends: each writes its message here, as the DXF tool writes its own, and
// returns its status to main.
int tell(io::Stream& errors, const std::string& message, int status)
{
    io::writeMessage(errors, "sotowa-svg", message);
    return status;
}

int usageError(io::Stream& errors, const std::string& reason)
{
    tell(errors, reason, 2);
    errors.putBytes(kUsage, std::strlen(kUsage));
    return 2;
}

int failToRead(io::Stream& errors, const char* step, const std::string& name)
{
    return tell(errors, std::string("cannot ") + step + " " + name + ": " + std::strerror(errno), 1);
}

// Writes all of text on standard output; 0, or 1 with the message when that fails.
int writeOut(io::Stream& errors, const std::string& text)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
        return 0;
    return tell(errors, std::string("cannot write to standard output: ") + std::strerror(errno), 1);
}

// A result whose envelope took other circles than the given limits take is drawn all the
// same, with the circles as these limits see them, and told.
void warnOfOtherLimits(io::Stream& errors, int leftOutHere, int leftOutInResult)
{
    if (leftOutHere > leftOutInResult)
        tell(errors, "the result holds circles that these limits leave out: draw it with -n0", 0);
    else if (leftOutHere < leftOutInResult)
        tell(errors, "the result leaves out circles that these limits take: draw it with the -nN of its run", 0);
}

int draw(io::Stream& errors, const char* input, const char* result, const exchange::Settings& settings)
{
    const preview::Cp932 cp932;
    preview::Drawing drawing;
    preview::File in;
    const std::string inputName = input != nullptr ? input : "standard input";
    if (const char* step = preview::readFile(input, in))
        return failToRead(errors, step, inputName);
    if (result == nullptr) {
        // An empty picture would look like a drawing without records: say so instead.
        if (in.records == 0)
            return tell(errors, inputName + " holds nothing to draw", 2);
        preview::addLines(in, 0, preview::envelopeStart(in), {}, cp932, drawing);
        return writeOut(errors, preview::svgOf(drawing));
    }
    // Of the result only its envelope: the rest is the input's.
    preview::File out;
    if (const char* step = preview::readFile(result, out))
        return failToRead(errors, step, result);
    const std::size_t start = preview::envelopeStart(out);
    if (start == std::string::npos)
        return tell(errors, std::string(result) + " holds no envelope (no \"lc%d \" line followed by \"lt%d \")", 1);
    const preview::Fates fates = preview::fatesOf(in, settings);
    if (in.records <= kLineLimit)
        warnOfOtherLimits(errors, fates.leftOut, preview::leftOutNotices(out, start));
    preview::addLines(in, 0, std::string::npos, fates, cp932, drawing);
    preview::addLines(out, start, start, {}, cp932, drawing);
    return writeOut(errors, preview::svgOf(drawing));
}

}  // namespace

int main(int argc, char* argv[])
{
#ifdef _WIN32
    // The bytes of the file as they are, and the SVG's line ends as written.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    io::Stream errors;
    errors.attachConsole(stderr);
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
        return writeOut(errors, kUsage);
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return writeOut(errors, "sotowa-svg " SOTOWA_VERSION "\n");
    exchange::Settings settings;
    if (argc > 1 && readLimitsOption(argv[1], settings)) {
        --argc;
        ++argv;
    }
    if (const std::string reason = misuseIn(argc, argv); !reason.empty())
        return usageError(errors, reason);
    const char* input = argc > 1 && std::strcmp(argv[1], "-") != 0 ? argv[1] : nullptr;
    const char* result = argc > 2 ? argv[2] : nullptr;
    return draw(errors, input, result, settings);
}
