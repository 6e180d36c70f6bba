// stream.h - the programs' byte streams: buffered files and console with their own line ends.
//
// The host's platform ends a line with CR LF and reads its files back expecting that. The
// streams open every file as bytes and translate themselves: every LF written with put goes
// out as CR LF, on every platform alike, so the Linux and the Windows builds write the same
// bytes. The host's records are read by exchange::RecordReader over a stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

#include "io/file_calls.h"
#include "sotowa_limits.h"

namespace io {

// A digest of bytes handed to it in pieces of any size: the same bytes give the same value
// however they were cut. Not for enemies, for a file that changed between two readings.
class Digest {
public:
    void add(const char* bytes, std::size_t n);
    std::uint64_t value() const;

private:
    void mix(std::uint64_t word);
    std::uint64_t hash_ = 0x9E3779B97F4A7C15ull;
    std::uint64_t pending_ = 0;  // the bytes of the word not yet whole
    std::uint64_t length_ = 0;
};

// The files are read and written through their descriptors in whole buffers, with no
// buffer of the C library underneath: each full buffer is one system call.
class Stream {
public:
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream() { close(); }

    // Standard output or error: written through at every call.
    void attachConsole(std::FILE* f);
    // A stream on stdin or another file opened elsewhere, for reading.
    void attachInput(std::FILE* f);
    // Standard output or another file opened elsewhere, for writing in whole buffers as a
    // file is written; close flushes it and leaves it open.
    void attachOutput(std::FILE* f);
    // A file opened here is read and written through calls, the system's unless a test hands
    // others; the console streams always go to the system.
    bool openRead(const char* name, const FileCalls& calls = FileCalls::system()) { return open(name, false, calls); }
    // Creates the file or empties it.
    bool openWrite(const char* name, const FileCalls& calls = FileCalls::system()) { return open(name, true, calls); }
    // Reads a file opened elsewhere (see io::openRegularFile); the stream closes it.
    void adoptForReading(int descriptor, const FileCalls& calls = FileCalls::system());
    // Writes into a file opened for writing elsewhere (see io::openOwnFile); the stream closes it.
    void adoptForWriting(int descriptor, const FileCalls& calls = FileCalls::system());
    // For a file that close(true) will force to the disk: the bytes written start on their
    // way to the disk a piece at a time, where the platform allows, so that they go out
    // while the rest is made and the forced write at the end has little left to wait for.
    void writeBackEarly() { writeBackEarly_ = true; }
    // Starts over at the file's beginning: a read stream reads it again, a write stream
    // drops all it was handed and empties the file. False if that fails, which the stream
    // remembers like any other failure.
    bool rewind();
    // Flushes, on request forces the bytes to the disk, and closes; false if anything written
    // or read through the stream since it was opened failed, the close included. A console
    // stream is flushed and stays attached.
    bool close(bool sync = false);
    // Flushes and forces the bytes written to the disk, leaving the file open (and a lock on
    // it held); false if anything written through the stream failed.
    bool forceToDisk();

    bool failed() const { return failed_; }
    // The system's reason (errno) for the first failure, 0 if it gave none.
    int error() const { return error_; }
    // For a file read twice that may not change in between: from here on, every byte read
    // since the stream was opened or last rewound goes into digest().
    void keepDigest() { digesting_ = true; }
    std::uint64_t digest() const { return digest_.value(); }

    // The bytes read and not yet taken, refilled from the file when none are left: empty only
    // at the end of the input or after a read error (which the stream remembers). A reader
    // built over the stream looks at them in place and takes what it used.
    std::string_view buffered()
    {
        if (pos_ == len_ && !refill())
            return {};
        return {buf_.get() + pos_, len_ - pos_};
    }
    void take(std::size_t n) { pos_ += n; }

    // Writes bytes, every LF as CR LF. Nothing happens on a stream not open for writing.
    void put(const char* bytes, std::size_t n);
    void put(const char* text);

    // Bytes as they are, for files whose line ends are their own (a DXF keeps LF or CR LF
    // as it came): no translation either way. readBytes returns how many it read, 0 at the
    // end or on a read error (which the stream remembers).
    std::size_t readBytes(char* into, std::size_t n);
    void putBytes(const char* bytes, std::size_t n);

private:
    bool open(const char* name, bool writing, const FileCalls& calls);
    void reset(int fd, bool writing, bool console, const FileCalls& calls);
    void flush();
    bool refill();
    bool writeAll(const char* bytes, std::size_t n);
    void putRaw(const char* bytes, std::size_t n);
    void markFailed();

    int fd_ = -1;
    const FileCalls* calls_ = &FileCalls::system();
    bool failed_ = false;     // a read, write or flush went wrong; sticky until reopened
    int error_ = 0;           // errno of the first failure
    bool digesting_ = false;  // see keepDigest()
    Digest digest_;
    bool writing_ = false;         // opened for writing: buf_ holds bytes waiting to go out
    bool console_ = false;         // standard output or error: flushed after every write
    bool owned_ = false;           // opened here, so closed here
    bool writeBackEarly_ = false;  // see writeBackEarly()
    long long written_ = 0;        // bytes handed to the file
    long long writtenBack_ = 0;    // of which early write-back has been started for these
    std::size_t pos_ = 0;          // read side: next byte in buf_
    std::size_t len_ = 0;          // read side: bytes in buf_; write side: bytes waiting
    std::unique_ptr<char[]> buf_;
};

}  // namespace io
