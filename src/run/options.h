// options.h - the command-line switches: "-" or "/", a letter (case ignored) and its value
// directly behind it, in the same argument.
#pragma once

#include "exchange/settings.h"
#include "io/stream.h"

namespace run {

// Takes one argument that begins with "-" or "/" into the settings; an unknown letter draws
// a message on errors and changes nothing. Options take effect in order, so a later one
// overrides an earlier one.
void readOption(const char* arg, exchange::Settings& settings, io::Stream& errors);

}  // namespace run
