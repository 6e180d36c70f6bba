// charconv.cpp - doubles to and from text for a standard library without floating-point
// std::to_chars and std::from_chars (see charconv.h); empty where the library has them.
//
// That is emscripten's, in the browser: there the shortest digits and the reading of a decimal
// number come from JavaScript, whose Number.prototype.toExponential() gives the shortest
// digits that read back, the closest of them, and whose Number() rounds correctly. musl's
// strtod and printf round correctly too, but on a 128-bit long double in software: twenty
// times slower than the rest of a run together.

#include "io/charconv.h"

#ifndef __cpp_lib_to_chars

#ifndef __EMSCRIPTEN__
#error "doubles to and from text are made from JavaScript's where the library lacks them"
#endif
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// The shortest digits of v as toExponential() writes them ("1.2345e+3") into text.
EM_JS(int, sotowaShortestText, (double v, char* text, int size),
      { return stringToUTF8(v.toExponential(), text, size); });
// A decimal number that JavaScript's Number() reads as from_chars does: text holds only
// digits, a point, a sign and an exponent.
EM_JS(double, sotowaNumberOf, (const char* text), { return Number(UTF8ToString(text)); });

namespace io {

namespace {

// The shortest digits that read back as v, a finite v not 0: "d1d2...dn" and the decimal
// exponent of d1.
struct Digits {
    std::string digits;
    int exponent = 0;
};

Digits shortestDigits(double v)
{
    char text[40];
    sotowaShortestText(v, text, sizeof text);
    Digits d;
    const char* p = text;
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits += *p;
    d.exponent = std::atoi(p + 1);
    return d;
}

std::string fixedText(const Digits& d)
{
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent < 0)
        return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
    if (d.exponent + 1 >= n)
        return d.digits + std::string(static_cast<std::size_t>(d.exponent + 1 - n), '0');
    return d.digits.substr(0, static_cast<std::size_t>(d.exponent + 1)) + "."
        + d.digits.substr(static_cast<std::size_t>(d.exponent + 1));
}

std::string scientificText(const Digits& d)
{
    std::string s = d.digits.substr(0, 1);
    if (d.digits.size() > 1)
        s += "." + d.digits.substr(1);
    const int e = std::abs(d.exponent);
    s += d.exponent < 0 ? "e-" : "e+";
    if (e < 10)
        s += '0';
    return s + std::to_string(e);
}

// Text for the cases that have no digits to choose: 0, infinities and NaN.
const char* specialText(double v)
{
    if (std::isnan(v))
        return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v))
        return v < 0 ? "-inf" : "inf";
    return std::signbit(v) ? "-0" : "0";
}

std::to_chars_result put(char* first, char* last, const std::string& text)
{
    if (last - first < static_cast<std::ptrdiff_t>(text.size()))
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}

// fmt 0 is the plain form: the shorter of fixed and scientific, fixed on a tie.
std::to_chars_result shortest(char* first, char* last, double v, int fmt)
{
    if (v == 0 || !std::isfinite(v))
        return put(first, last, specialText(v));
    const Digits d = shortestDigits(std::fabs(v));
    const std::string sign = v < 0 ? "-" : "";
    const std::string fixed = sign + fixedText(d), scientific = sign + scientificText(d);
    if (fmt == static_cast<int>(std::chars_format::fixed))
        return put(first, last, fixed);
    if (fmt == static_cast<int>(std::chars_format::scientific))
        return put(first, last, scientific);
    return put(first, last, fixed.size() <= scientific.size() ? fixed : scientific);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The length of the longest prefix of [p, last) that is a word of letters, case aside.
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

// The value of the decimal number [p, end) (digits, a point, an exponent), rounded to
// nearest. Where the digits make an integer below 2^53 and the power of ten is within 10^22,
// both are doubles exactly and one product or quotient rounds once, correctly (most numbers of
// a drawing are such); the rest goes to JavaScript.
double decimalOf(const char* p, const char* end, bool negative)
{
    std::uint64_t digits = 0;
    int significant = 0, exponent = 0;
    const char* q = p;
    bool point = false;
    for (; q != end && (isDigit(*q) || *q == '.'); ++q) {
        if (*q == '.') {
            point = true;
            continue;
        }
        if (significant > 0 || *q != '0')
            ++significant;
        if (significant > 15) {
            significant = 99;
            break;
        }
        digits = digits * 10 + static_cast<std::uint64_t>(*q - '0');
        exponent -= point ? 1 : 0;
    }
    if (significant <= 15 && q != end) {
        const char* e = q + 1;
        const bool down = e != end && *e == '-';
        if (e != end && (*e == '+' || *e == '-'))
            ++e;
        int written = 0;
        for (; e != end && written < 1000; ++e)
            written = written * 10 + (*e - '0');
        // An exponent of more digits than that leaves the number to JavaScript.
        exponent = e != end ? 99 : exponent + (down ? -written : written);
    }
    constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (significant <= 15 && exponent >= -22 && exponent <= 22) {
        const double v = static_cast<double>(digits);
        const double read = exponent < 0 ? v / kPowers[-exponent] : v * kPowers[exponent];
        return negative ? -read : read;
    }
    const std::string text(negative ? p - 1 : p, end);
    return sotowaNumberOf(text.c_str());
}

}  // namespace

std::to_chars_result doubleToChars(char* first, char* last, double v)
{
    return shortest(first, last, v, 0);
}

std::to_chars_result doubleToChars(char* first, char* last, double v, std::chars_format fmt)
{
    return shortest(first, last, v, static_cast<int>(fmt));
}

std::to_chars_result doubleToChars(char* first, char* last, double v, std::chars_format fmt, int precision)
{
    if (!std::isfinite(v))
        return put(first, last, specialText(v));
    const bool scientific = fmt == std::chars_format::scientific;
    const int size = std::snprintf(nullptr, 0, scientific ? "%.*e" : "%.*f", precision, v);
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), scientific ? "%.*e" : "%.*f", precision, v);
    text.pop_back();
    return put(first, last, text);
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
    const double read = decimalOf(p, end, negative);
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

}  // namespace io

#endif
