// durable_copy.cpp - the yardstick of tools/bench-filter: the least that a program must do
// which replaces a file and never leaves a partial one. It reads the source, writes its
// bytes into a temporary file in the target's directory, forces them to the disk, renames
// the temporary file over the target and forces the directory to the disk.
//
//   durable-copy SOURCE TARGET
//
// TARGET may be SOURCE, which rewrites the file in place as the filter does with its
// exchange file. Status 0 when done, 1 with a message when anything failed, 2 for wrong
// arguments.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The filter's own block size, so that both make the same number of calls.
constexpr std::size_t kBlock = 64 * 1024;

int failed(const char* what, const std::string& name)
{
    std::fprintf(stderr, "durable-copy: %s %s: %s\n", what, name.c_str(), std::strerror(errno));
    return 1;
}

bool writeAll(int fd, const char* bytes, std::size_t n)
{
    while (n > 0) {
        const ssize_t k = write(fd, bytes, n);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        bytes += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fputs("usage: durable-copy SOURCE TARGET\n", stderr);
        return 2;
    }
    const std::string source = argv[1], target = argv[2];
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string temporary = target + ".durable-copy";

    const int in = open(source.c_str(), O_RDONLY);
    if (in < 0)
        return failed("cannot open", source);
    const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0)
        return failed("cannot create", temporary);
    static char block[kBlock];
    for (;;) {
        const ssize_t n = read(in, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed("cannot read", source);
        if (n == 0)
            break;
        if (!writeAll(out, block, static_cast<std::size_t>(n)))
            return failed("cannot write", temporary);
    }
    if (close(in) != 0)
        return failed("cannot read", source);
    if (fsync(out) != 0 || close(out) != 0)
        return failed("cannot write", temporary);
    if (std::rename(temporary.c_str(), target.c_str()) != 0)
        return failed("cannot rename onto", target);
    const int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (d < 0 || fsync(d) != 0 || close(d) != 0)
        return failed("cannot sync the directory", dir);
    return 0;
}
