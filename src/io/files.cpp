// files.cpp - the file operations alike on every platform, and the names of the temporary
// files that both platforms' createBeside make. The rest is files_posix.cpp or
// files_windows.cpp, the one the build chooses.

#include "io/files.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "io/temporary_names.h"

namespace io {

namespace {

// The temporary names of createBeside: the name, the mark and this many letters or digits.
constexpr std::size_t kTemporaryLetters = 6;

}  // namespace

std::string temporaryLetters(unsigned long long& state)
{
    constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned long long z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    std::string letters;
    for (std::size_t k = 0; k < kTemporaryLetters; ++k, z /= 62)
        letters += kLetters[z % 62];
    return letters;
}

unsigned long long temporarySeed(unsigned long long process)
{
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return process * 0x100000001B3ull ^ static_cast<unsigned long long>(now);
}

bool isTemporaryName(std::string_view entry, std::string_view prefix)
{
    if (entry.size() != prefix.size() + kTemporaryLetters || entry.substr(0, prefix.size()) != prefix)
        return false;
    for (const char c : entry.substr(prefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::size_t baseOf(const std::string& name)
{
#ifdef _WIN32
    const std::size_t k = name.find_last_of("/\\:");
#else
    const std::size_t k = name.rfind('/');
#endif
    return k == std::string::npos ? 0 : k + 1;
}

bool canOpenForReading(const char* name)
{
    std::FILE* f = std::fopen(name, "rb");
    if (f == nullptr)
        return false;
    return std::fclose(f) == 0;
}

bool renameFile(const char* from, const char* to)
{
    return std::rename(from, to) == 0;
}

}  // namespace io
