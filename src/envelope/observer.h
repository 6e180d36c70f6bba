// observer.h - what the envelope tells while it works: every fact that a trace line or a
// tangency remark needs, at the moment it arises. The engine formats nothing; a caller that
// wants no account of the work (a preview, a benchmark, a geometry test) passes no observer.
#pragma once

#include <span>

#include "envelope/entry.h"
#include "envelope/restriction.h"

namespace envelope {

// Two crossing circles whose crossings the search could not tell apart: they only touch,
// exactly (Tangent) or up to the search's precision, as seen on the stored circle
// (TangentMaybe) or on the new one (TangentPerhaps).
enum class Contact { Tangent, TangentMaybe, TangentPerhaps };

// A new circle about to be met with a stored entry. The slot is the new circle's own entry,
// as it stands before the meeting.
struct MeetingNote {
    int entry = 0;
    Circle stored, added;
    double distance = 0;  // between the centres
    int slot = 0;
    Entry slotEntry;
};

// The crossing found on the stored circle and its mirror in the line of centres, with the
// direction toward the new centre; then the same seen from the new centre, with the
// direction back. Degrees.
struct AnglesNote {
    double found = 0, mirrored = 0, toward = 0;
    double foundOnNew = 0, mirroredOnNew = 0, back = 0;
};

// The range of each circle that lies outside the other.
struct RangesNote {
    double toward = 0;
    Circle stored, added;
    Arc storedRange, addedRange;
};

// One visible arc narrowed: which entry, the restriction worked out, the pieces appended in
// the pass so far, and whether this one appended the restriction's second piece.
struct RestrictionNote {
    const Restriction& restriction;
    int entry = 0;
    int slot = 0;
    int appended = 0;
    double x = 0;  // of the entry's circle
    bool split = false;
};

class Observer {
public:
    virtual ~Observer() = default;
    // An observer that hears of nothing but contacts lets the engine skip making the notes
    // of every other call below.
    virtual bool wantsNotes() const { return true; }
    virtual void meeting(const MeetingNote&) {}
    // One step of the crossing search: the best angle so far and its distance.
    virtual void sweep(double, double) {}
    virtual void crossingAngles(const AnglesNote&) {}
    virtual void touched(Contact) {}
    virtual void outerRanges(const RangesNote&) {}
    virtual void restricted(const RestrictionNote&) {}
    // Both circles of a crossing restricted: the new circle's slot and its pieces so far.
    virtual void crossed(int, std::span<const Entry>) {}
    // Every stored entry met: the new circle's slot as it stands.
    virtual void passEnded(int, const Entry&) {}
};

}  // namespace envelope
