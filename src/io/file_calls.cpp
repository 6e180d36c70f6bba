// file_calls.cpp - the system's file calls under the streams, retried where a signal
// interrupts them.

#include "io/file_calls.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>

namespace io {

// Puts the descriptor calls of Windows or POSIX behind virtual methods that keep no state, which
// is why one shared const object is enough. On POSIX, open, read and write start again after
// EINTR, while sync, close and seekToStart report it as a failure. A read or write may move fewer
// bytes than asked, so callers go by the count returned.
const FileCalls& FileCalls::system()
{
    static const FileCalls calls;
    return calls;
}

#ifdef _WIN32
int FileCalls::open(const char* name, bool writing) const
{
    const int flags = writing ? _O_WRONLY | _O_CREAT | _O_TRUNC : _O_RDONLY;
    // Without _O_BINARY the runtime would translate line ends and take Ctrl-Z for the end of the
    // input.
    return _open(name, flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

long long FileCalls::read(int fd, char* into, std::size_t n) const
{
    return _read(fd, into, static_cast<unsigned>(n));
}

long long FileCalls::write(int fd, const char* bytes, std::size_t n) const
{
    return _write(fd, bytes, static_cast<unsigned>(n));
}

bool FileCalls::sync(int fd) const
{
    return _commit(fd) == 0;
}

bool FileCalls::close(int fd) const
{
    return _close(fd) == 0;
}

bool FileCalls::seekToStart(int fd, bool empty) const
{
    return (!empty || _chsize(fd, 0) == 0) && _lseeki64(fd, 0, SEEK_SET) == 0;
}

void FileCalls::startWriteBack(int, long long, std::size_t) const {}
#else
int FileCalls::open(const char* name, bool writing) const
{
    const int flags = writing ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
    int fd;
    // The umask trims 0666: under 022 a new file gets 0644.
    while ((fd = ::open(name, flags | O_CLOEXEC, 0666)) < 0 && errno == EINTR) {}
    return fd;
}

long long FileCalls::read(int fd, char* into, std::size_t n) const
{
    ssize_t k;
    while ((k = ::read(fd, into, n)) < 0 && errno == EINTR) {}
    return k;
}

long long FileCalls::write(int fd, const char* bytes, std::size_t n) const
{
    ssize_t k;
    while ((k = ::write(fd, bytes, n)) < 0 && errno == EINTR) {}
    return k;
}

bool FileCalls::sync(int fd) const
{
    return ::fsync(fd) == 0;
}

bool FileCalls::close(int fd) const
{
    // Not retried: after EINTR the descriptor is gone on Linux.
    return ::close(fd) == 0;
}

bool FileCalls::seekToStart(int fd, bool empty) const
{
    // Truncating leaves the offset where it was, so the seek must follow, or the next write would
    // leave a gap of zeros before it.
    return (!empty || ::ftruncate(fd, 0) == 0) && ::lseek(fd, 0, SEEK_SET) == 0;
}

// Does not wait for the disk and drops the call's result, so sync is still needed for durability.
void FileCalls::startWriteBack([[maybe_unused]] int fd, [[maybe_unused]] long long offset,
                               [[maybe_unused]] std::size_t n) const
{
// emscripten's C library declares it and has no such call: its files are in memory.
#if defined(SYNC_FILE_RANGE_WRITE) && !defined(__EMSCRIPTEN__)
    (void)::sync_file_range(fd, offset, static_cast<off_t>(n), SYNC_FILE_RANGE_WRITE);
#endif
}
#endif

}  // namespace io
