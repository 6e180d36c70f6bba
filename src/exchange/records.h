// records.h - the exchange file's lines as the host writes them, read from a byte stream in
// records of at most kRecordUnit bytes, its CR LF line ends read as LF. The filter, the
// preview and the exact checks read the file through this one reader.
#pragma once

#include <array>
#include <cstddef>

#include "io/stream.h"
#include "sotowa_limits.h"

namespace exchange {

// One line of the exchange file as one bounded read yields it (see kRecordUnit): the bytes
// up to and including the next line feed, at most kRecordUnit of them, zero-terminated.
// Bytes are kept as read, NUL bytes included, so len and not the zero ends the record.
struct Record {
    std::array<char, kRecordBuffer> text{};
    std::size_t len = 0;
    // Set by the reader when the input ends with this record and no line end: a record that
    // fills the whole unit without a line end is then a line of its own, not the first piece
    // of a longer one. False when not known.
    bool endsInput = false;
    bool ended() const { return len > 0 && text[len - 1] == '\n'; }
};

class RecordReader {
public:
    explicit RecordReader(io::Stream& in) : in_(in) {}

    // Reads the next record; false at the end of the input (or on a read error, which the
    // stream remembers).
    bool read(Record& r);
    // The records read since the reader was made or rewound.
    unsigned recordsRead() const { return records_; }
    // Starts over at the file's beginning; false if that fails (see io::Stream::rewind).
    bool rewind()
    {
        records_ = 0;
        return in_.rewind();
    }

private:
    io::Stream& in_;
    unsigned records_ = 0;
};

}  // namespace exchange
