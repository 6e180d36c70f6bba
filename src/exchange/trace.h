// trace.h - every diagnostic line of a traced run and every remark on tangent circles, in
// one place. At trace level 1 the lines go into the result, at 2 mostly onto the console,
// at 3 only the echo of the options and a few lines of the envelope's work; the remarks go
// into the result at every level. The engine hands over the facts as an observer; the
// writer decides what is written where.
#pragma once

#include "envelope/observer.h"
#include "envelope/outline.h"
#include "exchange/record.h"
#include "exchange/settings.h"
#include "io/stream.h"

namespace exchange {

class TraceWriter : public envelope::Observer {
public:
    // The streams need not be open yet: a line for a stream not open is not written.
    TraceWriter(const Settings& settings, io::Stream& result, io::Stream& console)
        : settings_(settings),
          result_(result),
          console_(console)
    {
    }

    void optionRead();
    void runStarted();
    void recordsFiltered(unsigned lines);
    void circleRecordRead();
    // A full circle about to meet the envelope: index is the record's, counted from 0.
    void circleArrived(unsigned index, int circleRecords, const CircleFields& f);
    void swallowedEntryLeftOut(const envelope::Entry& e);
    void entryShifted(int k, int entries);
    // The lifted outline, before it is written: a remark for every pair of circles that
    // touch, at every level; at levels 1 and 2 a line for every loop.
    void outlineFound(const envelope::Outline& outline);

    // At level 0 only the tangency remarks are written.
    bool wantsNotes() const override { return level() != 0; }
    void meeting(const envelope::MeetingNote& n) override;
    void sweep(double angle, double distance) override;
    void crossingAngles(const envelope::AnglesNote& n) override;
    void touched(envelope::Contact c) override;
    void outerRanges(const envelope::RangesNote& n) override;
    void restricted(const envelope::RestrictionNote& n) override;
    void crossed(int slot, std::span<const envelope::Entry> slotAndPieces) override;
    void passEnded(int slot, const envelope::Entry& slotEntry) override;

private:
    int level() const { return settings_.traceLevel; }
    // A numbered text label at level 1, drawn where the host shows it.
    void writeTraceLabel(double x, double y, int number);

    const Settings& settings_;
    io::Stream& result_;
    io::Stream& console_;
};

}  // namespace exchange
