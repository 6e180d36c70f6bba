// format.cpp - printf's conversions, formatted with std::to_chars.

#include "io/format.h"

#include <cassert>
#include <charconv>
#include <cstring>

namespace io {

namespace {

// Gathers a formatted line and hands it to the stream in as few pieces as it can, so that
// a console line goes out in one write.
class LineBuffer {
public:
    explicit LineBuffer(Stream& s) : s_(s) {}
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;
    ~LineBuffer() { flush(); }

    void add(const char* bytes, std::size_t n)
    {
        if (n > sizeof buf_ - len_)
            flush();
        if (n > sizeof buf_) {
            s_.put(bytes, n);
            return;
        }
        std::memcpy(buf_ + len_, bytes, n);
        len_ += n;
    }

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

// Writes one conversion; returns false when the argument does not fit it.
bool addArg(LineBuffer& out, char conversion, int precision, const Arg& a)
{
    // Room for the longest fixed-point double: 309 digits, a sign, a point and decimals.
    char num[400];
    std::to_chars_result r{num, std::errc{}};
    switch (conversion) {
    case 'd':
        if (a.kind == Arg::Int)
            r = std::to_chars(num, num + sizeof num, a.i);
        else if (a.kind == Arg::Unsigned)
            r = std::to_chars(num, num + sizeof num, a.u);
        else
            return false;
        break;
    case 'u':
    case 'x':
        if (a.kind != Arg::Int && a.kind != Arg::Unsigned)
            return false;
        // Like printf, a negative int is written as its unsigned bit pattern.
        r = std::to_chars(num, num + sizeof num, static_cast<unsigned>(a.kind == Arg::Int ? a.i : a.u),
                          conversion == 'x' ? 16 : 10);
        break;
    case 'f':
        if (a.kind != Arg::Real)
            return false;
        r = std::to_chars(num, num + sizeof num, a.d, std::chars_format::fixed, precision);
        break;
    case 's':
        if (a.kind != Arg::Text)
            return false;
        out.add(a.s, std::strlen(a.s));
        return true;
    default:
        return false;
    }
    if (r.ec != std::errc{})
        return false;
    out.add(num, static_cast<std::size_t>(r.ptr - num));
    return true;
}

}  // namespace

void putf(Stream& s, const char* format, std::initializer_list<Arg> args)
{
    LineBuffer out(s);
    const Arg* a = args.begin();
    const char* p = format;
    while (*p != '\0') {
        const char* pct = std::strchr(p, '%');
        const std::size_t k = pct ? static_cast<std::size_t>(pct - p) : std::strlen(p);
        out.add(p, k);
        if (pct == nullptr)
            break;
        p = pct + 1;
        if (*p == '%') {
            out.add("%", 1);
            ++p;
            continue;
        }
        int precision = 6;
        if (*p == '.') {
            precision = 0;
            for (++p; *p >= '0' && *p <= '9'; ++p)
                precision = precision * 10 + (*p - '0');
        }
        const char conversion = *p;
        if (conversion != '\0')
            ++p;
        const bool ok = a != args.end() && addArg(out, conversion, precision, *a);
        assert(ok && "putf: format and arguments disagree");
        (void)ok;
        if (a != args.end())
            ++a;
    }
    assert(a == args.end() && "putf: more arguments than conversions");
}

}  // namespace io
