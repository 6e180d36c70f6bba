// temporary_names.h - the names of the temporary files that createBeside makes beside a
// result, alike on every platform: the result's name, a mark and letters drawn at random.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace io {

// Tries of a name that is taken before giving up: one in 62^6 is taken by chance.
inline constexpr int kTemporaryTries = 100;

// splitmix64: the letters of a temporary name, from a seed drawn from the process and the
// clock, so that runs started at once draw apart.
std::string temporaryLetters(unsigned long long& state);
unsigned long long temporarySeed(unsigned long long process);
// Whether entry is prefix followed by the letters of a temporary name.
bool isTemporaryName(std::string_view entry, std::string_view prefix);
// Where the file's own name begins in name, behind its directory.
std::size_t baseOf(const std::string& name);

}  // namespace io
