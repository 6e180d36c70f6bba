// attributes.h - the drawing attributes that the records set, and the trailer that writes
// those in force at the start of the selection again at the end of the result, so that the
// host's are as they were.
#pragma once

#include "exchange/record.h"
#include "io/stream.h"

namespace exchange {

// 20 in a first value means that no record of its kind has been read yet, so a first record
// that itself says 20 leaves the first value to the next one.
inline constexpr int kNoneYet = 20;

// The value in force, and the first value that a record of its kind set.
struct Attribute {
    int current;
    int first = kNoneYet;
    void keepFirst()
    {
        if (first == kNoneYet)
            first = current;
    }
};

struct FreeTextSize {
    double width = 0, height = 0, spacing = 0;
    int colour = 0;
};

struct Attributes {
    Attribute penColour{1};
    Attribute lineType{1};
    Attribute layer{0};
    Attribute layerGroup{0};
    // A text kind of 0 means a free text size. The first of a "cn" and a "cn0" record sets
    // the first text kind, and a "cn0" record the first free size with it.
    Attribute textKind{1};
    FreeTextSize freeText;
    // A width of -20 restores no free size that was never read.
    FreeTextSize firstFreeText{-20.0, 20.0, 20.0, kNoneYet};
    // Pen colour and line type current when the first full circle was taken.
    int firstCirclePenColour = 0, firstCircleLineType = 0;
};

// Takes the values of an attribute record into the attributes; other kinds change nothing.
// A number that does not parse leaves its value as it was.
void readAttribute(RecordKind kind, const char* text, Attributes& a);

void writeAttributeTrailer(io::Stream& out, const Attributes& a);

}  // namespace exchange
