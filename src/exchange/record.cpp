// record.cpp - the kinds of record and the reading of circle records.

#include "exchange/record.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "exchange/fields.h"
#include "sotowa_limits.h"

namespace exchange {

RecordKind classify(const char* t)
{
    switch (t[0]) {
    case 'h':
        if (t[1] == 'q')
            return RecordKind::ProcessingMark;
        if (t[1] == 's')
            return RecordKind::Scales;
        if (t[1] == 'c')
            return RecordKind::TextTable;
        break;
    case '#':
        return RecordKind::Comment;
    case 'z':
        return RecordKind::Z;
    case 'b':
        if (t[1] == 'z')
            return RecordKind::Bz;
        break;
    case 'c':
        if (t[1] == 'n')
            return t[2] == '0' ? RecordKind::FreeTextSize : RecordKind::TextKind;
        if (t[1] == 'i')
            return RecordKind::Circle;
        break;
    case 'l':
        if (t[1] == 'g')
            return RecordKind::LayerGroup;
        if (t[1] == 'y')
            return RecordKind::Layer;
        if (t[1] == 't')
            return RecordKind::LineType;
        if (t[1] == 'c')
            return RecordKind::PenColour;
        break;
    default:
        break;
    }
    return RecordKind::Other;
}

int countBlanks(const char* text)
{
    // The first character is counted whatever it is; from the second on, a zero, a CR or an
    // LF ends the count, and so does the limit. The ends are found by memchr and the blanks
    // counted in one sweep, not byte by byte: a lifted run reads ten thousands of records.
    if (text[0] == '\0')
        return 0;
    const char* end = text + kBlankScanMax;
    for (const char stop : {'\0', '\n', '\r'})
        if (const void* found = std::memchr(text + 1, stop, static_cast<std::size_t>(end - text - 1)))
            end = static_cast<const char*>(found);
    return static_cast<int>(std::count(text, end, ' '));
}

namespace {

// Reads fields one after the other until one does not parse, and counts those read.
template <typename... Fields> int countedScan(const char* p, Fields&... fields)
{
    int n = 0;
    (void)(((p = readField(p, fields)) != nullptr && ++n > 0) && ...);
    return n;
}

// The text behind "ci" holds the rest of its line whole and without a CR; see readCircle.
bool holdsCleanLine(const char* fields, std::size_t len, bool endsInput)
{
    if (std::memchr(fields, '\r', len) != nullptr)
        return false;
    return (len > 0 && fields[len - 1] == '\n') || len + 2 < kRecordUnit || endsInput;
}

bool withinCircleBounds(const CircleFields& f)
{
    // Written so that a number that is none fails every comparison.
    const bool finite = std::fabs(f.x) <= kLargestCircleNumber && std::fabs(f.y) <= kLargestCircleNumber
        && std::fabs(f.r) <= kLargestCircleNumber;
    return finite && !(f.r > 0 && f.r <= kSmallestRadius);
}

CircleRead readCircleNumbers(const char* fields, CircleFields& f, bool cleanLine)
{
    const bool threeNumbers = countBlanks(fields) == 3;
    if (threeNumbers) {
        f.numbersRead = countedScan(fields, f.x, f.y, f.r);
        f.flatness = -2;
    } else {
        f.numbersRead = countedScan(fields, f.x, f.y, f.r, f.start, f.end, f.flatness, f.tilt);
    }
    if (!(f.flatness < 0))
        return CircleRead::Arc;
    f.flatness = 1;
    f.start = 0;
    f.end = 0;
    f.tilt = 0;
    const bool ownNumbers = f.numbersRead >= (threeNumbers ? 3 : 6);
    if (!ownNumbers || !cleanLine || !withinCircleBounds(f))
        return CircleRead::Unplaceable;
    return CircleRead::FullCircle;
}

}  // namespace

CircleRead readCircle(const Record& rec, CircleFields& f)
{
    // Behind the kind's two letters, as the record filter hands it over.
    const std::size_t kind = rec.len < 2 ? rec.len : 2;
    const char* fields = rec.text.data() + kind;
    const std::size_t len = rec.len - kind;
    const bool clean = std::memchr(fields, '\0', len) == nullptr && holdsCleanLine(fields, len, rec.endsInput);
    return readCircleNumbers(fields, f, clean);
}

}  // namespace exchange
