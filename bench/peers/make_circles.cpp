// make_circles.cpp - make-circles FAMILY N SEED: writes an exchange file of N full circles
// of one of the large case families to standard output, with CR LF line ends: random
// (comparable circles that cross and leave holes), hex (a hexagonal lattice close enough
// to cross, with a hole in every triangle), plate, bolts, tangent-chains.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "families.h"

namespace {

bool parseCount(const char* text, unsigned long long& value)
{
    if (*text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return *end == '\0' && errno == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    unsigned long long n = 0, seed = 0;
    if (argc != 4 || !parseCount(argv[2], n) || !parseCount(argv[3], seed) || n == 0) {
        std::string names;
        for (const std::string& name : exact::largeCaseNames())
            names += " " + name;
        std::fprintf(stderr, "usage: make-circles FAMILY N SEED (N at least 1; FAMILY one of%s)\n", names.c_str());
        return 2;
    }
    const auto made = exact::largeCase(argv[1], static_cast<std::size_t>(n), seed);
    if (!made) {
        std::fprintf(stderr, "make-circles: no family %s\n", argv[1]);
        return 2;
    }
    const std::string& bytes = made->exchange;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0
        || std::fclose(stdout) != 0) {
        std::fputs("make-circles: cannot write\n", stderr);
        return 1;
    }
    return 0;
}
