// charconv.cpp - doubles to and from text for a standard library without floating-point
// std::to_chars and std::from_chars (see charconv.h); natively only the own ones, built here
// for the tests to compare with the library's.
//
// The library without them is emscripten's, in the browser. The shortest digits come from
// Dragonbox (fmt's headers: the digits that read back, the closest of them, ties to even, as
// std::to_chars has them), laid out here as to_chars lays them out; decimals are read by
// fast_float (which rounds correctly, as from_chars does), within the extent and the range
// that from_chars gives them. A given precision comes from printf, rarely: musl's printf and
// strtod round correctly, but on a 128-bit long double in software, twenty times slower than
// the rest of a run together.

#include "io/charconv.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#ifdef SOTOWA_OWN_CHARCONV
#define FMT_HEADER_ONLY
#include <fast_float/fast_float.h>
#include <fmt/format.h>

namespace io::own {

namespace {

// The shortest digits of a finite v not below 0: digits[0, count) and the decimal exponent of
// the first (0 is the digit 0).
struct Shortest {
    char digits[24];
    int count = 0;
    int exponent = 0;
};

Shortest shortestOf(double v)
{
    Shortest s;
    if (v == 0) {
        s.digits[s.count++] = '0';
        return s;
    }
    const auto decimal = fmt::detail::dragonbox::to_decimal(v);
    s.count = static_cast<int>(std::to_chars(s.digits, s.digits + sizeof s.digits, decimal.significand).ptr - s.digits);
    s.exponent = decimal.exponent + s.count - 1;
    while (s.count > 1 && s.digits[s.count - 1] == '0')
        --s.count;
    return s;
}

// From 2^53 on, a double is an integer whose shortest digits, padded with zeros, may not be
// its value; in fixed notation to_chars writes the value, which has as many digits and is
// closer.
constexpr double kFirstInexactInteger = 0x1p53;

// The integer v, at least 2^53, in decimal: its significand times 2^e in limbs of 9 digits.
char* exactIntegerText(char* out, double v)
{
    int e = 0;
    const double fraction = std::frexp(v, &e);
    auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    e -= 53;
    constexpr std::uint32_t kLimb = 1000000000;
    std::uint32_t limbs[40] = {};  // below 2^1024 < 10^309: 35 limbs
    int used = 0;
    for (; significand != 0; significand /= kLimb)
        limbs[used++] = static_cast<std::uint32_t>(significand % kLimb);
    for (; e > 0; e -= 32) {
        const int shift = e < 32 ? e : 32;
        std::uint64_t carry = 0;
        for (int k = 0; k < used; ++k) {
            const std::uint64_t n = (static_cast<std::uint64_t>(limbs[k]) << shift) + carry;
            limbs[k] = static_cast<std::uint32_t>(n % kLimb);
            carry = n / kLimb;
        }
        for (; carry != 0; carry /= kLimb)
            limbs[used++] = static_cast<std::uint32_t>(carry % kLimb);
    }
    out = std::to_chars(out, out + 9, limbs[used - 1]).ptr;
    for (int k = used - 2; k >= 0; --k) {
        std::uint32_t limb = limbs[k];
        for (int d = 8; d >= 0; --d, limb /= 10)
            out[d] = static_cast<char>('0' + limb % 10);
        out += 9;
    }
    return out;
}

// The lengths of the two notations, sign aside (the exact integer has as many digits as the
// padded shortest ones).
int fixedLength(const Shortest& s)
{
    if (s.exponent < 0)
        return 1 + -s.exponent + s.count;
    return s.exponent + 1 >= s.count ? s.exponent + 1 : s.count + 1;
}

int scientificLength(const Shortest& s)
{
    const int e = std::abs(s.exponent);
    return s.count + (s.count > 1 ? 1 : 0) + 2 + (e >= 100 ? 3 : 2);
}

char* fixedText(char* out, const Shortest& s, double v)
{
    if (v >= kFirstInexactInteger)
        return exactIntegerText(out, v);
    if (s.exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        std::memset(out, '0', static_cast<std::size_t>(-s.exponent - 1));
        out += -s.exponent - 1;
        std::memcpy(out, s.digits, static_cast<std::size_t>(s.count));
        return out + s.count;
    }
    const int whole = s.exponent + 1;
    if (whole >= s.count) {
        std::memcpy(out, s.digits, static_cast<std::size_t>(s.count));
        std::memset(out + s.count, '0', static_cast<std::size_t>(whole - s.count));
        return out + whole;
    }
    std::memcpy(out, s.digits, static_cast<std::size_t>(whole));
    out[whole] = '.';
    std::memcpy(out + whole + 1, s.digits + whole, static_cast<std::size_t>(s.count - whole));
    return out + s.count + 1;
}

char* scientificText(char* out, const Shortest& s)
{
    *out++ = s.digits[0];
    if (s.count > 1) {
        *out++ = '.';
        std::memcpy(out, s.digits + 1, static_cast<std::size_t>(s.count - 1));
        out += s.count - 1;
    }
    *out++ = 'e';
    *out++ = s.exponent < 0 ? '-' : '+';
    const int e = std::abs(s.exponent);
    if (e >= 100)
        *out++ = static_cast<char>('0' + e / 100);
    *out++ = static_cast<char>('0' + e / 10 % 10);
    *out++ = static_cast<char>('0' + e % 10);
    return out;
}

// Text for the cases that have no digits: infinities and NaN.
const char* specialText(double v)
{
    if (std::isnan(v))
        return std::signbit(v) ? "-nan" : "nan";
    return v < 0 ? "-inf" : "inf";
}

std::to_chars_result putSpecial(char* first, char* last, double v)
{
    const char* text = specialText(v);
    const std::size_t size = std::strlen(text);
    if (last - first < static_cast<std::ptrdiff_t>(size))
        return {last, std::errc::value_too_large};
    std::memcpy(first, text, size);
    return {first + size, std::errc{}};
}

// fixed and scientific as asked; plain is neither, the shorter of the two, fixed on a tie.
std::to_chars_result shortest(char* first, char* last, double v, bool fixed, bool scientific)
{
    if (!std::isfinite(v))
        return putSpecial(first, last, v);
    const double magnitude = std::fabs(v);
    const Shortest s = shortestOf(magnitude);
    if (!fixed && !scientific)
        fixed = fixedLength(s) <= scientificLength(s);
    const int size = (std::signbit(v) ? 1 : 0) + (fixed ? fixedLength(s) : scientificLength(s));
    if (last - first < size)
        return {last, std::errc::value_too_large};
    char* out = first;
    if (std::signbit(v))
        *out++ = '-';
    return {fixed ? fixedText(out, s, magnitude) : scientificText(out, s), std::errc{}};
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether [p, last) begins with word (in small letters), case aside.
bool startsWithWord(const char* p, const char* last, const char* word)
{
    for (; *word != '\0'; ++p, ++word)
        if (p == last || (*p | 0x20) != *word)
            return false;
    return true;
}

// Where the number std::from_chars would read at first ends, or first where there is none.
const char* endOfNumber(const char* first, const char* last)
{
    const char* p = first;
    if (p != last && *p == '-')
        ++p;
    if (startsWithWord(p, last, "infinity"))
        return p + 8;
    if (startsWithWord(p, last, "inf"))
        return p + 3;
    if (startsWithWord(p, last, "nan")) {
        p += 3;
        const char* q = p;
        if (q != last && *q == '(') {
            for (++q; q != last && (isDigit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_'); ++q) {}
            if (q != last && *q == ')')
                return q + 1;
        }
        return p;
    }
    bool digits = false;
    for (; p != last && isDigit(*p); ++p)
        digits = true;
    if (p != last && *p == '.')
        for (++p; p != last && isDigit(*p); ++p)
            digits = true;
    if (!digits)
        return first;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-'))
            ++q;
        if (q != last && isDigit(*q)) {
            for (; q != last && isDigit(*q); ++q) {}
            p = q;
        }
    }
    return p;
}

}  // namespace

std::to_chars_result doubleToChars(char* first, char* last, double v)
{
    return shortest(first, last, v, false, false);
}

std::to_chars_result doubleToChars(char* first, char* last, double v, std::chars_format fmt)
{
    return shortest(first, last, v, fmt == std::chars_format::fixed, fmt == std::chars_format::scientific);
}

std::from_chars_result doubleFromChars(const char* first, const char* last, double& v)
{
    const char* end = endOfNumber(first, last);
    if (end == first)
        return {first, std::errc::invalid_argument};
    const bool negative = *first == '-';
    const char* p = negative ? first + 1 : first;
    if ((*p | 0x20) == 'i' || (*p | 0x20) == 'n') {
        const double special = (*p | 0x20) == 'i' ? HUGE_VAL : NAN;
        v = negative ? -special : special;
        return {end, std::errc{}};
    }
    double read = 0;
    fast_float::from_chars(first, end, read);
    // Out of range as the library's from_chars has it: a number too large for a double, or
    // one not 0 so small that it reads as 0.
    bool zero = true;
    for (const char* q = p; q != end && (*q | 0x20) != 'e'; ++q)
        zero = zero && (*q == '0' || *q == '.');
    if (std::isinf(read) || (read == 0 && !zero))
        return {end, std::errc::result_out_of_range};
    v = read;
    return {end, std::errc{}};
}

}  // namespace io::own

#endif

#ifndef __cpp_lib_to_chars

#ifndef SOTOWA_OWN_CHARCONV
#error "doubles to and from text need the headers of fmt and fast_float where the library lacks to_chars"
#endif

#include <cstdio>
#include <string>

namespace io {

std::to_chars_result doubleToChars(char* first, char* last, double v)
{
    return own::doubleToChars(first, last, v);
}

std::to_chars_result doubleToChars(char* first, char* last, double v, std::chars_format fmt)
{
    return own::doubleToChars(first, last, v, fmt);
}

std::to_chars_result doubleToChars(char* first, char* last, double v, std::chars_format fmt, int precision)
{
    // Infinities and NaN have the one text in every form.
    if (!std::isfinite(v))
        return own::doubleToChars(first, last, v);
    const bool scientific = fmt == std::chars_format::scientific;
    const int size = std::snprintf(nullptr, 0, scientific ? "%.*e" : "%.*f", precision, v);
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), scientific ? "%.*e" : "%.*f", precision, v);
    if (last - first < size)
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), static_cast<std::size_t>(size));
    return {first + size, std::errc{}};
}

std::from_chars_result doubleFromChars(const char* first, const char* last, double& v)
{
    return own::doubleFromChars(first, last, v);
}

}  // namespace io

#endif
