// fields.cpp - number readers with the rules of the standard conversions, without their
// undefined cases: every input has a defined value.

#include "exchange/fields.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

namespace exchange {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexDigit(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

const char* skipSpace(const char* p)
{
    while (isSpace(*p))
        ++p;
    return p;
}

const char* textEnd(const char* p)
{
    while (*p != '\0')
        ++p;
    return p;
}

// Whether the number in [p, end) lies above the doubles (true) or below them (false);
// asked only when the conversion found it out of range.
bool overflows(const char* p, const char* end, bool hex)
{
    const char expMark = hex ? 'p' : 'e';
    long scale = 0;  // digits before the point, or minus the zeros after it
    bool seenNonZero = false, afterPoint = false;
    const char* q = p;
    for (; q < end && (*q | 0x20) != expMark; ++q) {
        if (*q == '.') {
            afterPoint = true;
        } else if (*q != '0' || seenNonZero) {
            if (!seenNonZero && afterPoint)
                break;
            seenNonZero = true;
            if (!afterPoint)
                ++scale;
        } else if (afterPoint) {
            --scale;
        }
    }
    while (q < end && (*q | 0x20) != expMark)
        ++q;
    long exponent = 0;
    if (q < end) {
        ++q;
        const bool negative = *q == '-';
        if (*q == '-' || *q == '+')
            ++q;
        for (; q < end && isDigit(*q); ++q)
            exponent = exponent > 100000000 ? exponent : exponent * 10 + (*q - '0');
        if (negative)
            exponent = -exponent;
    }
    return (hex ? scale * 4 : scale) + exponent > 0;
}

// Plain decimal text, digits with at most one point and no exponent, as a drawing writes
// its numbers: its digits taken as a whole number d below 2^53, k of them behind the point,
// d and 10^k are exact doubles, and d / 10^k is one division, which the floating point
// rounds correctly: the double nearest the text, as from_chars finds it at many times the
// cost. Returns the end of the number, or nullptr when the text is not of that kind (more
// digits, an exponent or what may begin one, no digit at all) and from_chars is to read it.
const char* readPlainDecimal(const char* p, double& x)
{
    constexpr int kMostDigits = 19;  // fewer than 20 fit 64 bits
    static constexpr double kPowersOfTen[kMostDigits + 1] = {
        1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
    std::uint64_t d = 0;
    int digits = 0, places = 0;
    for (; isDigit(*p); ++p, ++digits)
        d = d * 10 + static_cast<unsigned>(*p - '0');
    if (*p == '.')
        for (++p; isDigit(*p); ++p, ++places)
            d = d * 10 + static_cast<unsigned>(*p - '0');
    digits += places;
    if (digits == 0 || digits > kMostDigits || (*p | 0x20) == 'e' || d > std::uint64_t{1} << 53)
        return nullptr;
    x = static_cast<double>(d) / kPowersOfTen[places];
    return p;
}

}  // namespace

const char* readReal(const char* p, double& v)
{
    p = skipSpace(p);
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p == '-' || *p == '+')
        return nullptr;
    bool hex = false;
    const char* digits = p;
    if (p[0] == '0' && (p[1] | 0x20) == 'x' && (hexDigit(p[2]) >= 0 || (p[2] == '.' && hexDigit(p[3]) >= 0))) {
        hex = true;
        digits = p + 2;
    }
    double x = 0;
    if (const char* plainEnd = hex ? nullptr : readPlainDecimal(p, x)) {
        v = negative ? -x : x;
        return plainEnd;
    }
    const char* end = textEnd(p);
    const auto r = std::from_chars(digits, end, x, hex ? std::chars_format::hex : std::chars_format::general);
    if (r.ec == std::errc::invalid_argument)
        return nullptr;
    if (r.ec == std::errc::result_out_of_range)
        x = overflows(digits, r.ptr, hex) ? HUGE_VAL : 0.0;
    v = negative ? -x : x;
    return r.ptr;
}

const char* readInt(const char* p, int& v)
{
    p = skipSpace(p);
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (!isDigit(*p))
        return nullptr;
    long long x = 0;
    for (; isDigit(*p); ++p)
        if (x <= INT_MAX)
            x = x * 10 + (*p - '0');
    if (negative)
        x = -x;
    v = x > INT_MAX ? INT_MAX : x < INT_MIN ? INT_MIN : static_cast<int>(x);
    return p;
}

const char* readHex(const char* p, int& v)
{
    p = skipSpace(p);
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (p[0] == '0' && (p[1] | 0x20) == 'x' && hexDigit(p[2]) >= 0)
        p += 2;
    if (hexDigit(*p) < 0)
        return nullptr;
    unsigned long long x = 0;
    for (; hexDigit(*p) >= 0; ++p)
        if (x <= UINT_MAX)
            x = x * 16 + static_cast<unsigned>(hexDigit(*p));
    unsigned u = x > UINT_MAX ? UINT_MAX : static_cast<unsigned>(x);
    if (negative && x <= UINT_MAX)
        u = 0u - u;
    v = static_cast<int>(u);
    return p;
}

}  // namespace exchange
