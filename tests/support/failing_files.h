// failing_files.h - file calls that fail on command, put under the streams of a run by the
// tests and the fuzz target in the manner of a fault-injecting file system: once a file has
// taken writeLimit bytes, its writes fail as on a full disk; readFails fails every read, and
// so do reads past readLimit bytes in all, counted over every file these calls serve.
#pragma once

#include <cerrno>
#include <map>

#include "io/file_calls.h"

class FailingFiles final : public io::FileCalls {
public:
    long long writeLimit = -1;
    bool readFails = false;
    mutable long long readLimit = -1;  // spent as the reads go

    long long read(int fd, char* into, std::size_t n) const override
    {
        const long long got = system().read(fd, into, n);
        if (got < 0)
            return got;
        const bool overBudget = readLimit >= 0 && got > readLimit;
        if (readFails || overBudget) {
            if (overBudget)
                readLimit = 0;
            errno = EIO;
            return -1;
        }
        if (readLimit >= 0)
            readLimit -= got;
        return got;
    }

    // Up to the limit the bytes go out, as on a disk that fills in the middle of a write.
    long long write(int fd, const char* bytes, std::size_t n) const override
    {
        long long& taken = written[fd];
        if (writeLimit >= 0 && taken >= writeLimit) {
            errno = ENOSPC;
            return -1;
        }
        const long long room = writeLimit < 0 ? static_cast<long long>(n) : writeLimit - taken;
        const long long k = system().write(fd, bytes, room < static_cast<long long>(n) ? room : n);
        if (k > 0)
            taken += k;
        return k;
    }

    bool close(int fd) const override
    {
        written.erase(fd);
        return system().close(fd);
    }

    bool seekToStart(int fd, bool empty) const override
    {
        if (empty)
            written.erase(fd);
        return system().seekToStart(fd, empty);
    }

    // The rest as the system has it.
    int open(const char* name, bool writing) const override { return system().open(name, writing); }
    bool sync(int fd) const override { return system().sync(fd); }
    void startWriteBack(int fd, long long offset, std::size_t n) const override
    {
        system().startWriteBack(fd, offset, n);
    }

private:
    mutable std::map<int, long long> written;  // by descriptor, since it was opened or emptied
};
