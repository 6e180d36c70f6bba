// reading.h - an exchange file read as the filter reads it: its lines, where its envelope
// section begins, what the filter does with each of its full circles, and the drawing of it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cp932.h"
#include "drawing.h"
#include "exchange/settings.h"

namespace preview {

// One line of the file: its first record, which tells the kind and holds the fields as
// the filter reads them, and the whole line, for a text that runs past one record.
struct Line {
    std::string first, whole;
    unsigned record = 0;  // the number of the first record, as the filter counts them
};

struct File {
    std::vector<Line> lines;
    unsigned records = 0;  // records read, pieces of long lines included
};

// Reads every line of the file at path (standard input for nullptr); returns nullptr, or the
// step that failed ("open" or "read") with errno telling why.
const char* readFile(const char* path, File& file);

// The index of the first line of the envelope section: behind the last "lc%d " line that
// is directly followed by an "lt%d " line. The filter writes this pair once, behind every
// copied record, and the trailer behind the envelope holds no circle. npos without a pair.
std::size_t envelopeStart(const File& file);

// What the filter does with a line: copies it, takes its full circle into the envelope, or
// copies the full circle behind a notice because a limit leaves it out.
enum class Fate { Copied, Taken, LeftOut };

struct Fates {
    std::vector<Fate> ofLine;
    int leftOut = 0;
};

// Runs the filter's own record filter, with the limits of the run, over the lines as a run
// would; what it writes goes nowhere. A selection longer than the filter accepts keeps
// every circle.
Fates fatesOf(const File& input, const exchange::Settings& settings);

// The notices of circles left out at a limit in the lines before end.
int leftOutNotices(const File& file, std::size_t end);

// Adds the lines from the index from on to the drawing: circles of the envelope section
// (from envelope on) to the envelope, the others to the layer of their fate.
void addLines(const File& file, std::size_t from, std::size_t envelope, const Fates& fates, const Cp932& cp932,
              Drawing& d);

}  // namespace preview
