// options.cpp - reading the switches.

#include "run/options.h"

#include <cmath>

#include "exchange/fields.h"
#include "sotowa_limits.h"

namespace run {

namespace {

// A value reads as a decimal number from its start, and as 0 where none stands.
int intValue(const char* text)
{
    int v = 0;
    exchange::readInt(text, v);
    return v;
}

// A value that is no finite number (nan, inf, or one too large for a double) is 0 as well:
// the envelope's numbers would be written as no number a reader can take. So is one beyond
// the largest number of a circle taken: the offset moves the envelope's records by it, and
// at 1e300 a record grows past what the host reads back as one record.
double offsetValue(const char* text)
{
    double v = 0;
    exchange::readReal(text, v);
    return std::isfinite(v) && std::fabs(v) <= kLargestCircleNumber ? v : 0;
}

}  // namespace

void readOption(const char* arg, exchange::Settings& settings, io::Stream& errors)
{
    const char c = arg[1];
    const char letter = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    const char* value = letter != '\0' ? arg + 2 : arg + 1;
    const bool given = *value != '\0';

    switch (letter) {
    case 'a':
        if (given)
            settings.offset = offsetValue(value);
        break;
    case 'c':
        // An odd value; the remainder keeps the value's sign, so -1 is no odd value here.
        if (given)
            settings.penOfFirstCircle = intValue(value) % 2 == 1;
        break;
    case 'h':
        // 2, 6, 10 ... copy through; any other number switches copying off.
        if (given)
            settings.copyThrough = intValue(value) % 4 == 2;
        break;
    case 'n':
        if (given)
            exchange::liftLimits(settings, intValue(value));
        break;
    case 't':
        // Only the first character of the value counts.
        settings.traceLevel = *value >= '1' && *value <= '3' ? *value - '0' : 0;
        break;
    case 'b':
    case 'd':
    case 'e':
    case 'm':
    case 's':
    case 'w':
        break;
    default:
        errors.put("\n illegal Option.\n");
        break;
    }
}

}  // namespace run
