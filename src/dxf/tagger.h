// tagger.h - the first of the three steps of reading a DXF: its lines taken two at a time as
// group pairs, a group code and its value, each with the line and the bytes it came from.
// The grouper (grouper.h) gathers the pairs into entities, the sections' readers
// (sections.h) read the entities.
#pragma once

#include <cstdint>
#include <string>

#include "dxf/pairs.h"
#include "io/stream.h"

namespace dxf {

// Where the input is at fault: the line and what is wrong there.
struct Fault {
    long long line = 0;
    std::string what;
};

// One group pair: its code, and its value as the line reader gave it.
struct Tag {
    int code = 0;
    long long line = 0;       // of the group code
    std::uint64_t begin = 0;  // of the group code's line
    Line value;               // its text is valid until the next pair is read
};

class Tagger {
public:
    Tagger(io::Stream& in, Fault& fault) : lines_(in), fault_(fault) {}

    enum class Read { Pair, End, Fault };
    // The next pair; End where the input ends between pairs, Fault (told in fault) where the
    // code is no integer or the input ends between a code and its value.
    Read next(Tag& tag);
    // The line of the last code read, 0 before the first.
    long long lastLine() const { return lastLine_; }
    // Reads what follows to the end, uncounted: the bytes of the whole input.
    std::uint64_t skipToEnd();
    const char* lineEnd() const { return lines_.lineEnd() != nullptr ? lines_.lineEnd() : "\n"; }
    std::uint64_t offset() const { return lines_.offset(); }

private:
    LineReader lines_;
    Fault& fault_;
    long long lastLine_ = 0;
};

}  // namespace dxf
