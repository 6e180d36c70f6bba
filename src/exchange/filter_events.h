// filter_events.h - what the record filter and the envelope section tell while they work,
// beside the engine's own account. The trace writer listens; a caller that wants no account
// of the work (the preview, a test of the records) passes none.
#pragma once

#include "envelope/entry.h"
#include "envelope/observer.h"
#include "envelope/outline.h"
#include "exchange/record.h"

namespace exchange {

class FilterEvents : public envelope::Observer {
public:
    virtual void circleRecordRead() {}
    // A full circle about to meet the envelope: index is the record's, counted from 0.
    virtual void circleArrived(unsigned, int, const CircleFields&) {}
    virtual void swallowedEntryLeftOut(const envelope::Entry&) {}
    virtual void entryShifted(int, int) {}
    virtual void outlineFound(const envelope::Outline&) {}
};

}  // namespace exchange
