// envelope.h - the envelope engine: full circles in, one at a time in reading order;
// the visible arcs of their common outer envelope out, as the entries of a table.
//
// Each new circle is met with every stored entry in table order: circles that lie apart
// leave each other alone, a circle inside another is swallowed, and two crossing circles
// each keep only the part of their visible arc that faces away from the other's centre,
// which may split an arc in two. Entries are never moved or removed. The table is small and
// fixed; any number of circles at once is the outline's work (outline.h).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "envelope/entry.h"
#include "envelope/observer.h"
#include "envelope/tolerances.h"
#include "sotowa_limits.h"

namespace envelope {

struct Limits {
    int maxEntries = kMaxEntries;  // a circle arriving when this many are stored is refused
};

// What becomes of an entry of the table in the drawn envelope.
enum class Shown {
    Drawn,
    Swallowed,  // inside another circle
    Hidden,     // nothing of its arc is visible
    TooShort,   // a rounding remainder, not a part of the outline
};

// Each entry's fate, in table order: an arc shorter than shortestArc times the largest radius
// of the table is too short.
std::vector<Shown> shownEntries(std::span<const Entry> entries, double shortestArc = kShortestArc);

class Envelope {
public:
    // Reserves every slot a pass can reach under the limits, so that inserting allocates
    // nothing.
    explicit Envelope(Limits limits = {});

    bool empty() const { return count_ == 0; }
    bool full() const { return count_ >= static_cast<std::size_t>(limits_.maxEntries); }
    // Meets the circle with every stored entry and stores it, with the pieces the pass splits
    // off; false, and nothing changed, when the table is full. The first circle is stored
    // whole without a meeting, whatever the limits.
    bool insert(const Circle& circle, Observer* observer = nullptr);
    // Swallowed and empty entries included, in table order.
    std::span<const Entry> entries() const { return {table_.data(), count_}; }

private:
    struct Pass;
    void meet(Pass& p, std::size_t i);
    void cross(Pass& p, std::size_t i);
    void crossClosed(Pass& p, std::size_t i, double o);
    void restrictBoth(Pass& p, std::size_t i, double toward, Arc storedRange, Arc addedRange);
    bool restrictEntry(Pass& p, std::size_t k, Arc range);
    void restrictNewCircle(Pass& p, Arc range);

    Limits limits_;
    // Entries 0 .. count_-1 are live. Every slot behind them is as constructed, whole and not
    // swallowed, until a pass writes it and makes it live.
    std::vector<Entry> table_;
    std::size_t count_ = 0;
    // The pieces split off the new circle during a pass; they are met with the later entries
    // of the pass as its own slot is.
    std::vector<std::size_t> newPieces_;
};

}  // namespace envelope
