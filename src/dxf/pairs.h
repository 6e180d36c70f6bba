// pairs.h - a DXF as it is stored: a flat sequence of lines, taken two at a time as a group
// code and its value. Every line is reported with where its bytes lie in the file, so that
// whatever is not changed can be copied as it was, line ends included.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "io/stream.h"
#include "sotowa_limits.h"

namespace dxf {

// One line of the file: its place, and its text without the line end (LF, or CR LF). Only
// the first kDxfLineKept bytes of the text are kept (see sotowa_limits.h).

struct Line {
    std::uint64_t begin = 0;    // offset of its first byte
    std::uint64_t textEnd = 0;  // offset behind its text, where its line end begins
    std::uint64_t end = 0;      // offset of the next line
    long long number = 0;       // counted from 1
    std::string_view text;      // valid until the next line is read
    bool cut = false;           // longer than kDxfLineKept: text holds its head only
};

// Reads the lines of a stream as they are, with no translation of line ends.
class LineReader {
public:
    explicit LineReader(io::Stream& in);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // False at the end of the input (a read error included: see the stream).
    bool next(Line& line);
    // The line end of the first line that has one, "\n" when no line has.
    const char* lineEnd() const { return lineEnd_; }
    // The bytes read so far.
    std::uint64_t offset() const { return offset_ + pos_; }

private:
    bool refill();

    io::Stream& in_;
    std::unique_ptr<char[]> buf_;
    std::size_t pos_ = 0, len_ = 0;
    std::uint64_t offset_ = 0;  // of buf_[0] in the file
    long long number_ = 0;
    std::string kept_;  // a line that runs across the end of the buffer
    const char* lineEnd_ = nullptr;
};

// A group code as written: an integer with blanks around it.
bool readGroupCode(std::string_view text, int& code);
// The text of a value without the blanks around it.
std::string_view trimmed(std::string_view text);
// A real as written in a DXF: a decimal number, blanks around it allowed.
enum class NumberRead { Number, OutOfRange, NoNumber };
NumberRead readReal(std::string_view text, double& value);
// A handle: up to 16 hexadecimal digits. False for anything else.
bool readHandle(std::string_view text, std::uint64_t& handle);
// ASCII letters compared without case, as DXF names are.
bool sameName(std::string_view a, std::string_view b);

}  // namespace dxf
