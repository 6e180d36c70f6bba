// usage.h - the questions a user may ask instead of a run: how to use the filter, and which
// version it is. They are answered before any file is looked at.
#pragma once

#include <optional>

#include "io/stream.h"

namespace run {

// When an argument asks for the usage ("--help", "-?" or "/?") or the version ("--version"),
// wherever it stands, writes the answer to the first such argument on console and returns
// the exit status; the other arguments are then not read. nullopt when none asks.
std::optional<int> answerQuestion(io::Stream& console, io::Stream& errors, int argc, char* argv[]);

}  // namespace run
