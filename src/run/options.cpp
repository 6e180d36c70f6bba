// options.cpp - the command-line switches: a letter, case ignored, with its value in the
// same argument.

#include "exchange/fields.h"
#include "exchange/stream.h"
#include "run/run.h"

Switches sw;

// A value reads as a decimal number from its start, and as 0 where none stands.
static int intValue(const char* text)
{
    int v = 0;
    readInt(text, v);
    return v;
}

static double realValue(const char* text)
{
    double v = 0;
    readReal(text, v);
    return v;
}

void opt(const char* arg)
{
    const char c = arg[1];
    const char letter = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    const char* value = letter != '\0' ? arg + 2 : arg + 1;
    const bool given = *value != '\0';

    switch (letter) {
    case 'a':
        if (given)
            sw.Amp = realValue(value);
        break;
    case 'c':
        if (given)
            sw.isMOTO = intValue(value) % 2;
        break;
    case 'h':
        if (given)
            sw.isHD = intValue(value) % 4 == 2 ? 1 : 0;
        break;
    case 't':
        sw.isTest = *value >= '1' && *value <= '3' ? *value - '0' : 0;
        break;
    case 'b':
    case 'd':
    case 'e':
    case 'm':
    case 's':
    case 'w':
        break;
    default:
        put(serr, "\n illegal Option.\n");
        break;
    }

    if (sw.isTest > 2) {
        put(sout, "# --- command line option ---------------\n");
        putf(sout, "# --- wLC1=(%d)/(1--9)  wLC2=(%d)/(1--9)  wCN=(%d)/(0--9)\n", {1, 1, 2});
    }
}
