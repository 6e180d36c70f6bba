// pairs.cpp - reading the lines of a DXF with their places, and the small values in them.

#include "dxf/pairs.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "io/charconv.h"
#include "sotowa_limits.h"

namespace dxf {

// The buffer begins empty, with pos_ and len_ both 0, so the first call of next() does the first
// read. The stream is only referenced and must outlive the reader.
LineReader::LineReader(io::Stream& in) : in_(in), buf_(new char[kStreamBuffer]) {}

// To be called only when the buffer is used up (pos_ == len_): adding the whole old length to
// offset_ then leaves offset() where it was. At the end of the input len_ becomes 0, so a further
// call adds nothing.
bool LineReader::refill()
{
    offset_ += len_;
    pos_ = 0;
    len_ = in_.readBytes(buf_.get(), kStreamBuffer);
    return len_ > 0;
}

bool LineReader::next(Line& line)
{
    if (pos_ == len_ && !refill())
        return false;
    line.begin = offset();
    line.number = ++number_;
    line.cut = false;
    // Most lines lie whole in the buffer and are handed out where they lie.
    const char* start = buf_.get() + pos_;
    if (const void* lf = std::memchr(start, '\n', len_ - pos_)) {
        // For "10\r\n" at offset 100, n is 3 and pair is true: textEnd becomes 102, end 104 and
        // the text "10".
        const auto n = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
        const bool pair = n > 0 && start[n - 1] == '\r';
        if (lineEnd_ == nullptr)
            lineEnd_ = pair ? "\r\n" : "\n";
        line.textEnd = line.begin + n - pair;
        line.end = line.begin + n + 1;
        line.text = std::string_view(start, n - pair);
        if (line.text.size() > kDxfLineKept) {
            line.text = line.text.substr(0, kDxfLineKept);
            line.cut = true;
        }
        pos_ += n + 1;
        return true;
    }
    // The line runs on past the buffer: its head is kept, the rest only counted.
    kept_.clear();
    std::uint64_t length = 0;
    bool ended = false;
    char lastByte = '\0';
    for (;;) {
        const char* p = buf_.get() + pos_;
        const std::size_t left = len_ - pos_;
        const void* lf = std::memchr(p, '\n', left);
        const std::size_t n = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - p) : left;
        if (kept_.size() < kDxfLineKept + 1)
            kept_.append(p, std::min(n, kDxfLineKept + 1 - kept_.size()));
        // An empty piece leaves lastByte alone, so a CR that closed one buffer is still known when
        // the next one begins with the LF.
        if (n > 0)
            lastByte = p[n - 1];
        length += n;
        pos_ += n;
        if (lf != nullptr) {
            ++pos_;
            ended = true;
            break;
        }
        // Input that stops in mid-line still yields a line: ended stays false, so end equals
        // textEnd and a last CR counts as text.
        if (!refill())
            break;
    }
    // A CR before the line feed belongs to the line end; it may have come in the buffer before.
    const bool pair = ended && lastByte == '\r';
    if (ended && lineEnd_ == nullptr)
        lineEnd_ = pair ? "\r\n" : "\n";
    line.textEnd = line.begin + length - pair;
    line.end = line.begin + length + ended;
    // The CR is the last byte of kept_ only if the whole line fitted; otherwise the limit of
    // kDxfLineKept below drops it or it was never kept.
    if (pair && kept_.size() == length)
        kept_.pop_back();
    line.cut = length - pair > kDxfLineKept;
    line.text = std::string_view(kept_).substr(0, std::min<std::size_t>(kept_.size(), kDxfLineKept));
    return true;
}

// A leading plus is skipped because from_chars takes none. The whole trimmed text must be used up:
// " 10" gives 10, while "1x" is refused although code already holds 1 by then.
bool readGroupCode(std::string_view text, int& code)
{
    text = trimmed(text);
    if (text.empty())
        return false;
    const char* first = text.data();
    const char* last = first + text.size();
    if (*first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, code);
    return error == std::errc() && end == last;
}

// The result points into the caller's bytes, and is empty for text of blanks alone.
std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

NumberRead readReal(std::string_view text, double& value)
{
    text = trimmed(text);
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    if (first == last)
        return NumberRead::NoNumber;
    const auto [end, error] = io::doubleFromChars(first, last, value);
    // Leftover characters are checked before the range, so a number too large with letters behind
    // it is NoNumber, not OutOfRange.
    if (end != last || error == std::errc::invalid_argument)
        return NumberRead::NoNumber;
    if (error == std::errc::result_out_of_range || !std::isfinite(value))
        return NumberRead::OutOfRange;
    return NumberRead::Number;
}

bool readHandle(std::string_view text, std::uint64_t& handle)
{
    text = trimmed(text);
    // Sixteen hexadecimal digits fill exactly 64 bits, so the value cannot overflow; "1F" gives
    // 31.
    if (text.empty() || text.size() > 16)
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), handle, 16);
    return error == std::errc() && end == text.data() + text.size();
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Bytes outside A to Z compare as they are, whatever the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t k = 0; k < a.size(); ++k)
        if (lower(a[k]) != lower(b[k]))
            return false;
    return true;
}

}  // namespace dxf
