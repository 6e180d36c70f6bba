// console.h - what the programs say on their console alike: which question an invocation
// asks instead of a run (the usage or the version), and the line of a message of failure.
// The filter's messages to the host keep the host's own texts (run/driver.cpp).
#pragma once

#include <string_view>

#include "io/stream.h"

namespace io {

enum class Question { None, Usage, Version };

// The first argument that asks for the usage ("--help", "-?" or "/?") or the version
// ("--version"), wherever it stands. Where "--" ends the options, what follows it is a
// file's name and no question.
Question questionIn(int argc, char* argv[], bool dashesEndOptions);

// "program: message" and a line feed on errors, as bytes.
void writeMessage(Stream& errors, std::string_view program, std::string_view message);

}  // namespace io
