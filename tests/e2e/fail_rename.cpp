// fail_rename.cpp - a library the end-to-end tests preload into the filter (Linux) to make
// chosen renames fail once with EIO, as a failing disk does at one call and not the next.
//
//   SOTOWA_FAIL_RENAMES="FROM>TO;FROM>TO..."
//
// Names are compared without their directory, so a rename relative to a directory
// descriptor matches too. Each listed pair fails at its first call only; a later call with
// the same names, or any other rename, goes through to the C library.

#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace {

std::string_view plainName(const char* path)
{
    const std::string_view p(path ? path : "");
    const std::size_t slash = p.rfind('/');
    return slash == std::string_view::npos ? p : p.substr(slash + 1);
}

// Whether this rename is listed and has not failed yet; a listed one is marked as failed.
bool failsNow(const char* from, const char* to)
{
    static bool failed[32];
    const char* list = std::getenv("SOTOWA_FAIL_RENAMES");
    if (list == nullptr)
        return false;
    std::string_view rest(list);
    for (std::size_t index = 0; !rest.empty() && index < std::size(failed); ++index) {
        const std::size_t end = rest.find(';');
        const std::string_view pair = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t arrow = pair.find('>');
        if (failed[index] || arrow == std::string_view::npos)
            continue;
        if (pair.substr(0, arrow) == plainName(from) && pair.substr(arrow + 1) == plainName(to)) {
            failed[index] = true;
            return true;
        }
    }
    return false;
}

template <typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int rename(const char* from, const char* to) noexcept
{
    if (failsNow(from, to)) {
        errno = EIO;
        return -1;
    }
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept
{
    if (failsNow(from, to)) {
        errno = EIO;
        return -1;
    }
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) noexcept
{
    if (failsNow(from, to)) {
        errno = EIO;
        return -1;
    }
    static const auto real = next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return real(fromDir, from, toDir, to, flags);
}

}  // extern "C"
