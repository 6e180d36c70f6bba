// file_calls.h - the system calls a stream makes on the file under it, behind one small
// interface. The programs use the system's own; a test puts a file of its own in between,
// one that fails at a chosen byte, in the manner of a fault-injecting file system.
#pragma once

#include <cstddef>

namespace io {

class FileCalls {
public:
    // A descriptor of name opened as bytes, for reading or, created or emptied, for writing;
    // -1 with errno.
    virtual int open(const char* name, bool writing) const;
    // Bytes read into `into`, 0 at the end of the file, or -1 with errno.
    virtual long long read(int fd, char* into, std::size_t n) const;
    // Bytes written, or -1 with errno.
    virtual long long write(int fd, const char* bytes, std::size_t n) const;
    // Forces what was written to the disk.
    virtual bool sync(int fd) const;
    virtual bool close(int fd) const;
    // Back to the file's start, emptying it first if asked to.
    virtual bool seekToStart(int fd, bool empty) const;
    // Starts n bytes from offset on their way to the disk where the platform allows; only a
    // hint: a write that fails on its way to the disk fails the forced write too.
    virtual void startWriteBack(int fd, long long offset, std::size_t n) const;

    // The system's, which a stream uses unless it is handed another.
    static const FileCalls& system();

protected:
    ~FileCalls() = default;
};

}  // namespace io
