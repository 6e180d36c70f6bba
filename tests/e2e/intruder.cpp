// intruder.cpp - a library the end-to-end tests preload into sotowa-dxf (Linux) to play
// another user or program at the worst moment: when the tool creates its temporary file,
// after its first reading of the input and before its second.
//
//   SOTOWA_INTRUDE="link:TARGET"    a symbolic link to TARGET is put at that name first
//   SOTOWA_INTRUDE="file:UID"       a file of the user UID is put there first (root only)
//   SOTOWA_INTRUDE="change:NAME:HOW" the input NAME is changed in place, HOW being
//       "byte" (one byte, its time of writing put back), "byte-and-time", "grown" or "cut"
//   SOTOWA_INTRUDE="mode:REPORT"    the temporary file's permissions at its first write are
//                                   written into REPORT, in octal
//
// The temporary file is the first one created exclusively under a name holding
// ".sotowa-dxf-"; each intrusion happens once.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char kMark[] = ".sotowa-dxf-";

template <typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int realOpen(const char* path, int flags, mode_t mode = 0)
{
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    return real(path, flags, mode);
}

std::string intrusion()
{
    const char* how = std::getenv("SOTOWA_INTRUDE");
    return how != nullptr ? how : "";
}

void changeInput(const std::string& name, const std::string& how)
{
    struct stat st;
    const int fd = realOpen(name.c_str(), O_RDWR);
    if (fd < 0 || fstat(fd, &st) != 0 || st.st_size < 2)
        std::abort();
    const off_t middle = st.st_size / 2;
    char byte = 0;
    bool done = true;
    if (how == "byte" || how == "byte-and-time") {
        byte = 0;
        done = pread(fd, &byte, 1, middle) == 1;
        byte = byte == 'x' ? 'y' : 'x';
        done = done && pwrite(fd, &byte, 1, middle) == 1;
        // The time of writing put back to the one before, as a careless copy might.
        if (how == "byte") {
            const timespec times[2] = {st.st_atim, st.st_mtim};
            done = done && futimens(fd, times) == 0;
        }
    } else if (how == "grown") {
        done = pwrite(fd, "999\ngrown\n", 10, st.st_size) == 10;
    } else if (how == "cut") {
        done = ftruncate(fd, middle) == 0;
    } else {
        done = false;
    }
    if (!done || close(fd) != 0)
        std::abort();
}

// Called at every open: acts once, at the creation of the temporary file.
void intrude(const char* path, int flags)
{
    static bool done = false;
    if (done || (flags & (O_CREAT | O_EXCL)) != (O_CREAT | O_EXCL) || std::strstr(path, kMark) == nullptr)
        return;
    done = true;
    const std::string how = intrusion();
    const std::size_t colon = how.find(':');
    const std::string kind = how.substr(0, colon), rest = colon == std::string::npos ? "" : how.substr(colon + 1);
    if (kind == "link") {
        if (symlink(rest.c_str(), path) != 0)
            std::abort();
    } else if (kind == "file") {
        const int fd = realOpen(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
        const uid_t uid = static_cast<uid_t>(std::atoi(rest.c_str()));
        if (fd < 0 || write(fd, "planted\n", 8) != 8 || fchown(fd, uid, uid) != 0 || close(fd) != 0)
            std::abort();
    } else if (kind == "change") {
        const std::size_t at = rest.find(':');
        changeInput(rest.substr(0, at), rest.substr(at + 1));
    }
}

// Reports the permissions of the temporary file at the first write into it.
void watchWrite(int fd)
{
    static bool done = false;
    const std::string how = intrusion();
    if (done || how.rfind("mode:", 0) != 0)
        return;
    char link[4096];
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(proc.c_str(), link, sizeof link - 1);
    if (n <= 0)
        return;
    link[n] = '\0';
    struct stat st;
    if (std::strstr(link, kMark) == nullptr || fstat(fd, &st) != 0)
        return;
    done = true;
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%o\n", static_cast<unsigned>(st.st_mode & 07777));
    const int report = realOpen(how.substr(5).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (report < 0 || ::write(report, text, static_cast<std::size_t>(length)) != length || close(report) != 0)
        std::abort();
}

mode_t modeOf(int flags, va_list args)
{
    return (flags & O_CREAT) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    intrude(path, flags);
    return realOpen(path, flags, mode);
}

// The same call under its large-file name.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

int openat(int dir, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    intrude(path, flags);
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    return real(dir, path, flags, mode);
}

ssize_t write(int fd, const void* bytes, size_t n)
{
    watchWrite(fd);
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    return real(fd, bytes, n);
}

}  // extern "C"
