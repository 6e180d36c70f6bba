// exchange_circles.h - the circles of an exchange file as the filter takes them, and the
// envelope section of a filter result, read for the exact checks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace exact {

// A circle as the filter holds it: the doubles its decimal text reads as. Each double is
// an exact rational, which is what the exact union is built from.
struct Circle {
    double x = 0, y = 0, r = 0;
};

// The full circles of an exchange file, in file order, with the values the filter reads:
// a "ci" record with exactly three blanks is a full circle, one of seven numbers is one
// when its flatness is negative; a number that does not parse leaves the field at its
// last value, and a circle with a number that is not finite is not taken.
std::vector<Circle> readCircles(std::string_view exchangeFile);

// One record of the envelope section: a whole circle, or the arc counter-clockwise from
// startDegrees to endDegrees.
struct EnvelopeRecord {
    double x = 0, y = 0, r = 0;
    bool whole = true;
    double startDegrees = 0, endDegrees = 0;
    int line = 0;      // 1-based line of the result
    std::string text;  // the record without its line end
};

struct FilterResult {
    // The filter refused circles at its limits (an "h# " notice): there is no exact
    // envelope to hold the result to.
    bool limited = false;
    // Empty when the envelope section was found and every record in it read; otherwise
    // what is wrong with the result.
    std::string problem;
    std::vector<EnvelopeRecord> records;
};

FilterResult readResult(std::string_view resultFile);

// The bytes of a file, for the programs that check or time a run on one; false where it
// cannot be opened or read to its end.
bool readWholeFile(const char* path, std::string& bytes);

}  // namespace exact
