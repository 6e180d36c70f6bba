// filter.h - the one pass over the exchange file: every record is copied, replaced or dropped
// by its first characters, the attribute records are tracked, and every full circle goes to
// the envelope the moment it is read.
#pragma once

#include <cstddef>

#include "envelope/envelope.h"
#include "exchange/attributes.h"
#include "exchange/circle_engines.h"
#include "exchange/filter_events.h"
#include "exchange/record.h"
#include "exchange/settings.h"
#include "io/stream.h"

namespace exchange {

class RecordFilter {
public:
    enum class Limit { CircleRecords, Pieces };
    // The full circles that the envelope refused at a limit, each copied through behind a
    // notice record. Once one is refused so is every later one, at the same limit.
    struct LeftOut {
        int circles = 0;
        Limit limit = Limit::CircleRecords;  // the one that refused the first of them
    };

    // What became of the circle of the record dispatched last: taken by the envelope, left out
    // at a limit, or neither (no circle, an arc, or a form the envelope does not take).
    enum class CircleFate { None, Taken, LeftOut };

    // The events, when given, hear of every circle record and of the envelope's work.
    explicit RecordFilter(const Settings& settings, FilterEvents* events = nullptr);
    RecordFilter(const RecordFilter&) = delete;
    RecordFilter& operator=(const RecordFilter&) = delete;

    // Reads records until the input ends or limit records have been read, and writes what is
    // copied to out.
    void filterRecords(RecordReader& in, io::Stream& out, unsigned limit);
    // Handles the first (or only) piece of a line, the index-th record read; true when the
    // line is to be copied. The preview feeds the records it has read itself through it.
    bool dispatch(const Record& rec, unsigned index, io::Stream& out);
    CircleFate lastCircleFate() const { return lastFate_; }
    // The envelope section and the attribute trailer, once the records are read.
    void writeEnvelope(io::Stream& out);
    void writeAttributeTrailer(io::Stream& out) const;

    const Attributes& attributes() const { return attributes_; }
    // The stored envelope, which a lifted run leaves empty.
    const envelope::Envelope& envelope() const { return stored_.envelope(); }
    // The full circles taken into the envelope so far, in either engine.
    int circlesTaken() const { return circlesTaken_; }
    int circleRecords() const { return circleRecords_; }
    const LeftOut& leftOut() const { return leftOut_; }

private:
    bool takeCircle(const Record& rec, unsigned index, io::Stream& out);
    void leaveOut(Limit limit);

    const Settings& settings_;
    FilterEvents* events_;  // none: nobody listens
    Attributes attributes_;
    CircleFields circle_;
    int circleRecords_ = 0;  // "ci" records read, arcs included
    int circlesTaken_ = 0;
    LeftOut leftOut_;
    CircleFate lastFate_ = CircleFate::None;
    StoredEnvelope stored_;
    LiftedOutline lifted_;
    CircleEngine& engine_;  // the one of the two that the settings choose
};

}  // namespace exchange
