// stream.h - the filter's text streams: buffered files and console with its own line ends.
//
// The host's platform ends a line with CR LF and reads its files back expecting that. The
// streams open every file as bytes and translate themselves: CR LF becomes LF on reading
// and every LF written goes out as CR LF, on every platform alike, so the Linux and the
// Windows builds read the same records and write the same bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <initializer_list>

#include "sotowa_limits.h"

struct Stream {
    std::FILE* file = nullptr;
    bool failed = false;    // a read, write or flush went wrong; sticky until reopened
    bool writing = false;   // opened for writing: buf holds bytes waiting to go out
    bool console = false;   // standard output or error: flushed after every write
    long long written = 0;  // bytes handed to the file, for the fault hook
    std::size_t pos = 0;    // read side: next byte in buf
    std::size_t len = 0;    // read side: bytes in buf; write side: bytes waiting
    std::array<char, kStreamBuffer> buf{};
};

// One line of the exchange file as one bounded read yields it (see kRecordUnit): the bytes
// up to and including the next line feed, at most kRecordUnit of them, zero-terminated.
// Bytes are kept as read, NUL bytes included, so len and not the zero ends the record.
struct Record {
    std::array<char, kRecordBuffer> text{};
    std::size_t len = 0;
    bool ended() const { return len > 0 && text[len - 1] == '\n'; }
};

// The input stream on the exchange file, the output stream on the scratch file, and the
// console.
extern Stream fp, fpw, sout, serr;

// Test hook, in the manner of a fault-injecting VFS: once a file opened for writing has
// been handed writeLimit bytes, its writes fail as on a full disk; readFails makes reads
// fail, and so do reads past readLimit bytes in all, counted over every file the run reads
// (the exchange file is read twice, so a limit can hit the second pass). Tests set it; the
// filter never does.
struct IoFaults {
    long long writeLimit = -1;
    bool readFails = false;
    long long readLimit = -1;
};
extern IoFaults ioFaults;

void attachConsole();
bool openRead(Stream& s, const char* name);
bool openWrite(Stream& s, const char* name);
// Flushes, on request forces the bytes to the disk, and closes; false if anything written
// or read through the stream since it was opened failed, the close included.
bool closeStream(Stream& s, bool sync = false);

// Reads the next record; false at the end of the input (or on a read error, which the
// stream remembers in failed).
bool readRecord(Stream& s, Record& r);

void put(Stream& s, const char* bytes, std::size_t n);
void put(Stream& s, const char* text);

// A value for putf: the conversions %d, %u, %x, %s and %.Nf take one each, in order.
struct Arg {
    enum Kind { Int, Unsigned, Real, Text } kind;
    union {
        long long i;
        unsigned long long u;
        double d;
        const char* s;
    };
    Arg(int v) : kind(Int), i(v) {}
    Arg(unsigned v) : kind(Unsigned), u(v) {}
    Arg(double v) : kind(Real), d(v) {}
    Arg(const char* v) : kind(Text), s(v) {}
};

// Formatted output with the meaning printf gives the same conversions; reals are written
// exactly (the decimal expansion of the double, correctly rounded), the same on every
// platform.
void putf(Stream& s, const char* format, std::initializer_list<Arg> args = {});

// File operations that differ between platforms.
bool canOpenForWriting(const char* name);  // without emptying it
bool replaceFile(const char* from, const char* to);
// Whether names are looked up without case and the file is stored spelt exactly as name.
// Where case counts, a lookup finds only that spelling anyway, so the answer is false.
bool storedAs(const char* name);
