// insertion.cpp - meeting a new full circle with every stored entry.

#include <algorithm>
#include <cmath>

#include "envelope/crossing.h"
#include "envelope/trigonometry.h"
#include "envelope/envelope.h"

namespace envelope {

namespace {

// Whether one of the two circles, their centres o apart, lies inside the other or touches
// it from inside, up to the rounding of their coordinates (see kInsideTolerance).
bool inside(const Circle& a, const Circle& b, double o)
{
    const double difference = std::fabs(a.r - b.r);
    if (o <= difference)
        return true;
    const double slack = kInsideTolerance
        * std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.r), std::fabs(b.x), std::fabs(b.y), std::fabs(b.r)});
    if (!(difference > kEqualRadii * std::max(std::fabs(a.r), std::fabs(b.r))))
        return false;
    return o <= difference + slack;
}

}  // namespace

// What one pass keeps while it meets the stored entries.
struct Envelope::Pass {
    Circle added;
    std::size_t slot = 0;  // the new circle's entry, behind the stored ones
    int count = 0;         // pieces appended behind the slot
    Observer& observer;
    bool notes = false;  // the observer wants to hear of more than contacts
};

std::vector<Shown> shownEntries(std::span<const Entry> entries, double shortestArc)
{
    double largestRadius = 0;
    for (const Entry& e : entries)
        largestRadius = std::max(largestRadius, std::fabs(e.circle.r));
    const double shortest = shortestArc * largestRadius;
    std::vector<Shown> shown;
    shown.reserve(entries.size());
    for (const Entry& e : entries) {
        if (e.swallowed)
            shown.push_back(Shown::Swallowed);
        else if (e.empty)
            shown.push_back(Shown::Hidden);
        else if (e.arc.whole()
                 || (e.circle.r != 0 && std::fabs(e.circle.r) * (e.arc.end - e.arc.start) * kPi / 180 >= shortest))
            shown.push_back(Shown::Drawn);
        else
            shown.push_back(Shown::TooShort);
    }
    return shown;
}

Envelope::Envelope(Limits limits) : limits_(limits), table_(slotsForEntries(limits.maxEntries))
{
    newPieces_.reserve(table_.size());
}

bool Envelope::insert(const Circle& circle, Observer* observer)
{
    if (count_ == 0) {
        table_[0].circle = circle;
        count_ = 1;
        return true;
    }
    if (full())
        return false;
    Observer none;
    Pass p{circle, count_, 0, observer != nullptr ? *observer : none, observer != nullptr && observer->wantsNotes()};
    newPieces_.clear();
    table_[p.slot].circle = circle;
    for (std::size_t i = 0; i < p.slot; ++i)
        meet(p, i);
    if (p.notes)
        p.observer.passEnded(static_cast<int>(p.slot), table_[p.slot]);
    count_ += static_cast<std::size_t>(p.count) + 1;
    return true;
}

void Envelope::meet(Pass& p, std::size_t i)
{
    const Circle stored = table_[i].circle;
    const Circle& added = p.added;
    const double o
        = std::sqrt((stored.x - added.x) * (stored.x - added.x) + (stored.y - added.y) * (stored.y - added.y));
    if (p.notes)
        p.observer.meeting({static_cast<int>(i), stored, added, o, static_cast<int>(p.slot), table_[p.slot]});

    if (o > stored.r + added.r)
        return;
    if (inside(stored, added, o)) {
        if (stored.r > added.r) {
            table_[p.slot].swallowed = true;
            for (std::size_t k : newPieces_)
                table_[k].swallowed = true;
        } else {
            table_[i].swallowed = true;
        }
        return;
    }
    if (o < kCloseCentres * std::max(std::fabs(stored.r), std::fabs(added.r)))
        crossClosed(p, i, o);
    else
        cross(p, i);
}

namespace {

// The outer range from the two crossing angles: the arc between them that does not hold
// the direction toward the other centre, in normal form.
Arc outerRange(double a, double b, double toward)
{
    const double lo = std::min(a, b), hi = std::max(a, b);
    if (lo < toward && toward < hi)
        return toNormalForm(hi, lo);
    return toNormalForm(lo, hi);
}

// Tangent circles share a point and keep their arcs. The two crossings found lie so many
// degrees apart on the stored circle and on the new one; tells the observer of a contact.
bool touching(Observer& observer, double onStored, double onAdded)
{
    if (onStored == 0)
        observer.touched(Contact::Tangent);
    else if (onStored < kTangentDegrees)
        observer.touched(Contact::TangentMaybe);
    else if (onAdded == 0)
        observer.touched(Contact::Tangent);
    else if (onAdded < kTangentDegrees)
        observer.touched(Contact::TangentPerhaps);
    else
        return false;
    return true;
}

}  // namespace

void Envelope::cross(Pass& p, std::size_t i)
{
    const Circle stored = table_[i].circle;
    const Circle& added = p.added;
    const Crossing c = searchCrossing(stored, added, p.observer);
    const double d = atan2Radians(added.y - stored.y, added.x - stored.x) * 180 / kPi;
    const double mirrored = foldDegrees(2 * d - c.angle);  // the crossing found, mirrored in the line of centres
    const double toward = d < 0 ? d + 360 : d;
    const double foundOnNew = foldDegrees(atan2Radians(c.y - added.y, c.x - added.x) * 180 / kPi);
    const double mirroredOnNew = foldDegrees(2 * toward - foundOnNew);
    const double back = foldDegrees(toward - 180);
    if (p.notes)
        p.observer.crossingAngles({c.angle, mirrored, toward, foundOnNew, mirroredOnNew, back});

    if (touching(p.observer, std::fabs(mirrored - c.angle), std::fabs(mirroredOnNew - foundOnNew)))
        return;

    // The side test needs both angles in one frame; the search's angle may lie just
    // outside 0..360.
    restrictBoth(p, i, toward, outerRange(foldDegrees(c.angle), mirrored, toward),
                 outerRange(foundOnNew, mirroredOnNew, back));
}

// The crossing from the closed formula: both crossings lie half an angle either side of the
// line of centres, seen from either centre. Well away from any tangency the angle is exact
// to rounding, and near one it stays so: see crossingHalves.
void Envelope::crossClosed(Pass& p, std::size_t i, double o)
{
    const Circle stored = table_[i].circle;
    const Circle& added = p.added;
    const CrossingHalves h = crossingHalves(stored, added, o);
    const double d = atan2Radians(added.y - stored.y, added.x - stored.x) * 180 / kPi;
    const double toward = d < 0 ? d + 360 : d;
    const double back = foldDegrees(toward - 180);
    const double found = foldDegrees(toward - h.onStored), mirrored = foldDegrees(toward + h.onStored);
    const double foundOnNew = foldDegrees(back + h.onAdded), mirroredOnNew = foldDegrees(back - h.onAdded);
    if (p.notes)
        p.observer.crossingAngles({found, mirrored, toward, foundOnNew, mirroredOnNew, back});

    // The angle between the two crossings is the short way round: they coincide where it is
    // 0, whichever side of the centre they lie on.
    if (touching(p.observer, h.apartOnStored, h.apartOnAdded))
        return;
    restrictBoth(p, i, toward, outerRange(found, mirrored, toward), outerRange(foundOnNew, mirroredOnNew, back));
}

// Narrows the stored entry and the new circle, each to the range of it outside the other.
void Envelope::restrictBoth(Pass& p, std::size_t i, double toward, Arc storedRange, Arc addedRange)
{
    const Circle stored = table_[i].circle;
    const Circle& added = p.added;
    if (p.notes)
        p.observer.outerRanges({toward, stored, added, storedRange, addedRange});

    // An entry with nothing visible left still covers its disc, but has no arc to narrow.
    if (!table_[i].empty)
        restrictEntry(p, i, storedRange);
    restrictNewCircle(p, addedRange);
    if (p.notes)
        p.observer.crossed(static_cast<int>(p.slot),
                           std::span<const Entry>(table_.data() + p.slot, static_cast<std::size_t>(p.count) + 1));
}

// Narrows entry k by the range; true when a second piece was appended behind the pass's
// slot and the pieces before it.
bool Envelope::restrictEntry(Pass& p, std::size_t k, Arc range)
{
    Entry& e = table_[k];
    const Restriction r = restrictArc(e.arc, range);
    bool split = false;
    if (r.pieces == 0) {
        e.empty = true;
    } else {
        e.arc = r.first;
        const std::size_t j = p.slot + static_cast<std::size_t>(p.count) + 1;
        // The table holds the most that one pass can append; the test only keeps a write
        // inside it should rounding ever split an arc more often than geometry allows.
        if (r.pieces == 2 && j < table_.size()) {
            ++p.count;
            // A piece of a circle that lies inside another lies inside it too.
            table_[j] = Entry{e.circle, r.second, e.swallowed, false};
            split = true;
        }
    }
    if (p.notes)
        p.observer.restricted({r, static_cast<int>(k), static_cast<int>(p.slot), p.count, e.circle.x, split});
    return split;
}

// Restricts the new circle, its slot and each of its pieces as they stand, by one outer
// range. A piece that this appends is the new circle's too, met from the next entry on.
void Envelope::restrictNewCircle(Pass& p, Arc range)
{
    const std::size_t pieces = newPieces_.size();
    for (std::size_t q = 0; q <= pieces; ++q) {
        const std::size_t k = q == 0 ? p.slot : newPieces_[q - 1];
        if (table_[k].empty)
            continue;
        if (restrictEntry(p, k, range))
            newPieces_.push_back(p.slot + static_cast<std::size_t>(p.count));
    }
}

}  // namespace envelope
