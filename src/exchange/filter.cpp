// filter.cpp - the record loop and the gate through which full circles reach the envelope.

#include "exchange/filter.h"

#include "exchange/texts.h"
#include "io/format.h"

namespace exchange {

RecordFilter::RecordFilter(const Settings& settings, FilterEvents* events)
    : settings_(settings),
      events_(events),
      stored_(settings.limits),
      engine_(settings.lifted ? static_cast<CircleEngine&>(lifted_) : stored_)
{
}

// True when the circle's record is to be copied: it is an arc, it cannot be placed (see
// readCircle), or the envelope refused it at a limit, with a notice in the result ahead of
// the record.
bool RecordFilter::takeCircle(const Record& rec, unsigned index, io::Stream& out)
{
    const CircleRead read = readCircle(rec, circle_);
    ++circleRecords_;
    if (events_ != nullptr)
        events_->circleRecordRead();
    if (read != CircleRead::FullCircle)
        return true;
    if (events_ != nullptr)
        events_->circleArrived(index, circleRecords_, circle_);
    if (!engine_.takesRadius(circle_.r))
        return true;
    // The first circle is taken whatever the limits.
    if (engine_.empty()) {
        attributes_.firstCirclePenColour = attributes_.penColour.current;
        attributes_.firstCircleLineType = attributes_.lineType.current;
    } else if (engine_.full()) {
        io::putf(out, "h# %s(%d)\n", kEnvelopeLimit, engine_.pieces());
        leaveOut(Limit::Pieces);
        return true;
    } else if (circleRecords_ > settings_.maxCircleRecords) {
        io::putf(out, "h# %s(%d)\n", kEnvelopeLimit, circleRecords_);
        leaveOut(Limit::CircleRecords);
        return true;
    }
    engine_.take({circle_.x, circle_.y, circle_.r}, events_);
    ++circlesTaken_;
    lastFate_ = CircleFate::Taken;
    return false;
}

void RecordFilter::leaveOut(Limit limit)
{
    lastFate_ = CircleFate::LeftOut;
    if (leftOut_.circles++ == 0)
        leftOut_.limit = limit;
}

bool RecordFilter::dispatch(const Record& rec, unsigned index, io::Stream& out)
{
    const char* t = rec.text.data();
    const RecordKind kind = classify(t);
    lastFate_ = CircleFate::None;
    switch (kind) {
    case RecordKind::ProcessingMark:
        if (settings_.copyThrough)
            out.put("hd\n");
        return false;
    case RecordKind::Scales:
    case RecordKind::TextTable:
        return false;
    case RecordKind::Comment:
    case RecordKind::Z:
    case RecordKind::Bz:
        return true;
    case RecordKind::Circle:
        return takeCircle(rec, index, out) && settings_.copyThrough;
    default:
        readAttribute(kind, t, attributes_);
        return settings_.copyThrough;
    }
}

void RecordFilter::filterRecords(RecordReader& in, io::Stream& out, unsigned limit)
{
    Record rec;
    // A line longer than a record arrives in pieces. The pieces after the first are the
    // rest of that line, not records of their own: they follow its first piece into the
    // result or out of it.
    bool rest = false;
    bool copyLine = false;
    bool openLine = false;  // what was copied last has no line end yet
    for (unsigned i = 0; i != limit; ++i) {
        if (!in.read(rec))
            break;
        if (!rest)
            copyLine = dispatch(rec, i, out);
        if (copyLine) {
            out.put(rec.text.data(), rec.len);
            openLine = !rec.ended();
        }
        rest = !rec.ended();
    }
    // A last line without a line end still ends before the envelope begins.
    if (openLine)
        out.put("\n");
}

void RecordFilter::writeEnvelope(io::Stream& out)
{
    engine_.writeEnvelope(out, attributes_, settings_, events_);
}

void RecordFilter::writeAttributeTrailer(io::Stream& out) const
{
    exchange::writeAttributeTrailer(out, attributes_);
}

}  // namespace exchange
