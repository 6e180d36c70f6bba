// format.h - formatted output with the meaning printf gives the same conversions, written
// by the filter itself: reals are written exactly (the decimal expansion of the double,
// correctly rounded), so the Linux and the Windows builds write the same bytes.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "io/stream.h"

namespace io {

// A value for putf: the conversions %d, %u, %x, %s and %.Nf take one each, in order.
struct Arg {
    enum Kind { Int, Unsigned, Real, Text } kind;
    union {
        long long i;
        unsigned long long u;
        double d;
        const char* s;
    };
    constexpr Arg(int v) : kind(Int), i(v) {}
    constexpr Arg(unsigned v) : kind(Unsigned), u(v) {}
    constexpr Arg(double v) : kind(Real), d(v) {}
    constexpr Arg(const char* v) : kind(Text), s(v) {}
};

// Whether each conversion of format takes the next of the n kinds and none is left over:
// %d, %u and %x an integer, %.Nf a real, %s a text; %% takes none.
constexpr bool formatFits(const char* format, const Arg::Kind* kinds, std::size_t n)
{
    std::size_t next = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%')
            continue;
        if (*++p == '%')
            continue;
        if (*p == '.')
            for (++p; *p >= '0' && *p <= '9'; ++p) {}
        if (*p == '\0' || next == n)
            return false;
        const Arg::Kind k = kinds[next++];
        const bool integer = k == Arg::Int || k == Arg::Unsigned;
        const bool fits = ((*p == 'd' || *p == 'u' || *p == 'x') && integer) || (*p == 'f' && k == Arg::Real)
            || (*p == 's' && k == Arg::Text);
        if (!fits)
            return false;
    }
    return next == n;
}

// A format for arguments of the types Ts, checked where putf is called: one that disagrees
// with its arguments does not compile.
template <typename... Ts> class Format {
public:
    template <std::size_t N> consteval Format(const char (&text)[N]) : text_(text)
    {
        constexpr Arg::Kind kinds[] = {Arg(std::decay_t<Ts>{}).kind..., Arg::Text};
        if (!formatFits(text, kinds, sizeof...(Ts)))
            throw "putf: the format and its arguments disagree";
    }
    const char* text() const { return text_; }

private:
    const char* text_;
};

// What putf writes, its format already checked against the arguments.
void putFormatted(Stream& s, const char* format, std::initializer_list<Arg> args);

template <typename... Ts> void putf(Stream& s, Format<std::type_identity_t<Ts>...> format, const Ts&... args)
{
    putFormatted(s, format.text(), {Arg(args)...});
}

// "%.Nf" of v into [first, last), as printf and std::to_chars write it: the decimal
// expansion of the double, rounded half to even. Returns the end of what was written.
// Up to this precision, and for all but huge values, it takes a shortcut of its own that
// is several times faster than std::to_chars.
inline constexpr int kShortcutPrecision = 17;
char* formatFixed(char* first, char* last, double v, int precision);

// Gathers formatted text and hands it to the stream in as few pieces as it can, so that a
// console line goes out in one write; whatever is left goes out when it ends. Numbers are
// formatted straight into its buffer. putf writes through one; so do the envelope's
// records, which a lifted run writes by the ten thousand, without a format to parse.
class LineWriter {
public:
    explicit LineWriter(Stream& s) : s_(s) {}
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;
    ~LineWriter() { flush(); }

    LineWriter& text(const char* bytes, std::size_t n)
    {
        if (n > sizeof buf_ - len_)
            flush();
        if (n > sizeof buf_) {
            s_.put(bytes, n);
            return *this;
        }
        std::memcpy(buf_ + len_, bytes, n);
        len_ += n;
        return *this;
    }
    LineWriter& text(const char* t) { return text(t, std::strlen(t)); }
    // "%.Nf" of v.
    LineWriter& fixed(double v, int precision)
    {
        char* at = room(kNumberRoom);
        advance(formatFixed(at, at + kNumberRoom, v, precision));
        return *this;
    }
    // Room for n bytes (at most the buffer's size) at the end of what is gathered, for a
    // number written in place; advance(end) then takes what was written there. A number
    // needs at most kNumberRoom: the longest fixed-point double has 309 digits, a sign, a
    // point and the decimals.
    static constexpr std::size_t kNumberRoom = 400;
    char* room(std::size_t n)
    {
        if (n > sizeof buf_ - len_)
            flush();
        return buf_ + len_;
    }
    void advance(const char* end) { len_ = static_cast<std::size_t>(end - buf_); }
    void flush()
    {
        if (len_ > 0)
            s_.put(buf_, len_);
        len_ = 0;
    }

private:
    Stream& s_;
    char buf_[1024];
    std::size_t len_ = 0;
};

}  // namespace io
