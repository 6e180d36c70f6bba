// record.h - what a record of the exchange file is, told from its first characters, and how
// a "ci" record is read. The filter and the preview read records with these same rules.
#pragma once

#include "exchange/records.h"

namespace exchange {

enum class RecordKind {
    ProcessingMark,  // "hq": the result carries "hd" in its place
    Scales,          // "hs": the host's scale values
    TextTable,       // "hc?": widths, heights, spacings or colours of the text kinds
    Comment,         // "#"
    Z,               // "z"
    Bz,              // "bz"
    FreeTextSize,    // "cn0": width, height, spacing and colour of free texts
    TextKind,        // "cn" with another digit
    Circle,          // "ci": a full circle or an arc
    LayerGroup,      // "lg", hexadecimal
    Layer,           // "ly", hexadecimal
    LineType,        // "lt"
    PenColour,       // "lc"
    Other,           // anything else, "ch" texts, "hd", "he" and "h#" notices and empty lines among them
};

// The text is a zero-terminated record; upper-case letters are no kind's.
RecordKind classify(const char* text);

// The blanks in a text before its line end (a CR or LF), looked at no further than
// kBlankScanMax characters.
int countBlanks(const char* text);

// The numbers of the circle records as the reader leaves them. A record that runs out of
// numbers leaves the fields it did not reach as the records before left them.
struct CircleFields {
    double x = 0, y = 0, r = 0;
    double start = 0, end = 0;  // of an arc, degrees
    double flatness = 0;        // negative marks a full circle
    double tilt = 0;
    int numbersRead = 0;  // by the last record: 3 for a full circle, 7 for a whole arc
};

enum class CircleRead {
    Arc,          // an arc or an ellipse, which the envelope leaves alone
    FullCircle,   // a full circle for the envelope
    Unplaceable,  // a full circle's form that the envelope cannot place: copied like an arc
};

// Reads a "ci" record as the stream read it. Exactly three blanks make the three-number form,
// a full circle; any other count the seven numbers of an arc, which a negative flatness
// makes a full circle too. That is why the filter writes its own circles with single blanks
// and no blank before the line end. A full circle leaves the flatness at 1 and the angles
// and tilt at 0, so that a later record that runs out of numbers is never taken for one.
//
// A record in a full circle's form is taken only where it says all the envelope draws, and
// is otherwise Unplaceable, so that it is copied as it was and nothing of it is lost:
// - its own numbers up to the full-circle mark: all three, or six of the seven (numbers
//   left over from the records before would draw a circle that no record holds);
// - its whole line: the line end within the record, or the input ending there short of a
//   full record (the rest of a longer line, read as its own pieces, would be lost), and no
//   CR (a file of CR line ends is one long line, and all behind the first circle would go);
// - finite numbers within kLargestCircleNumber and a radius of 0 or above kSmallestRadius;
// - no zero byte, which would hide what follows it from the numbers.
CircleRead readCircle(const Record& rec, CircleFields& f);

}  // namespace exchange
