// format.h - formatted output with the meaning printf gives the same conversions, written
// by the filter itself: reals are written exactly (the decimal expansion of the double,
// correctly rounded), so the Linux and the Windows builds write the same bytes.
#pragma once

#include <initializer_list>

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
    Arg(int v) : kind(Int), i(v) {}
    Arg(unsigned v) : kind(Unsigned), u(v) {}
    Arg(double v) : kind(Real), d(v) {}
    Arg(const char* v) : kind(Text), s(v) {}
};

void putf(Stream& s, const char* format, std::initializer_list<Arg> args = {});

// "%.Nf" of v into [first, last), as printf and std::to_chars write it: the decimal
// expansion of the double, rounded half to even. Returns the end of what was written.
// Up to this precision, and for all but huge values, it takes a shortcut of its own that
// is several times faster than std::to_chars.
inline constexpr int kShortcutPrecision = 17;
char* formatFixed(char* first, char* last, double v, int precision);

}  // namespace io
