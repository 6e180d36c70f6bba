// console.cpp - the questions asked on the command line and the programs' messages.

#include "io/console.h"

#include <string>

namespace io {

// Goes through the arguments from left to right and stops at the first question, so "--version
// --help" gives Version; a failure message is built separately and handed to the stream.
Question questionIn(int argc, char* argv[], bool dashesEndOptions)
{
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        if (dashesEndOptions && arg == "--")
            break;
        if (arg == "--help" || arg == "-?" || arg == "/?")
            return Question::Usage;
        if (arg == "--version")
            return Question::Version;
    }
    return Question::None;
}

void writeMessage(Stream& errors, std::string_view program, std::string_view message)
{
    // Built whole first, so that putBytes is called once; the 3 counts colon, blank and line feed.
    std::string line;
    line.reserve(program.size() + message.size() + 3);
    line.append(program).append(": ").append(message).append("\n");
    errors.putBytes(line.data(), line.size());
}

}  // namespace io
