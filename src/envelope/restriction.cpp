// restriction.cpp - the overlap of an arc and a range, worked out as three candidates.

#include "envelope/restriction.h"

namespace envelope {

namespace {

// After lifting, the arc (a0, a1) and the range (s, e) are intervals whose starts lie in
// 0..360; the whole circle is 0..720. Their overlap on the circle is the union of three
// candidates: the range itself, the range one turn later, and the range against the arc one
// turn later. An end one turn on is given by its value one turn back; the normal form brings
// both to the same arc.

Piece againstRange(double a0, double a1, double s, double e)
{
    if (s <= a0 && a0 < e && e <= a1)
        return {a0, e};
    if (a0 <= s && s < a1 && a1 <= e)
        return {s, a1};
    if (a0 <= s && e <= a1)
        return {s, e};
    if (s <= a0 && a1 <= e)
        return {a0, a1};
    return {};
}

Piece againstRangeOneTurnLater(double a0, double a1, double s, double e)
{
    const bool startsInside = a0 < s + 360 && s + 360 < a1;
    if (startsInside && a1 <= e + 360)
        return {s, a1};
    if (startsInside && a1 > e + 360)
        return {s, e};
    return {};
}

// A range that only touches the arc one turn later (e = a0 + 360) shares a point with it,
// not a piece, as in the two candidates above.
Piece arcOneTurnLaterAgainstRange(double a0, double a1, double e)
{
    if (a0 + 360 < e && e <= a1 + 360)
        return {a0, e};
    if (e > a1 + 360)
        return {a0, a1};
    return {};
}

}  // namespace

Restriction restrictArc(const Arc& visible, const Arc& range)
{
    Restriction r;
    r.arcStart = visible.start;
    r.arcEnd = visible.end;
    if (r.arcStart < 0) {
        r.arcStart += 360;
        r.arcEnd += 360;
    }
    r.rangeStart = range.start;
    r.rangeEnd = range.end;
    if (r.rangeStart < 0) {
        r.rangeStart += 360;
        r.rangeEnd += 360;
    }
    const double a0 = r.arcStart, a1 = r.arcEnd, s = r.rangeStart, e = r.rangeEnd;

    if (s == a0 && e == a1) {
        r.sameRange = true;
        r.pieces = 1;
        r.first = toNormalForm(a0, a1);
        return r;
    }
    r.candidates
        = {againstRange(a0, a1, s, e), againstRangeOneTurnLater(a0, a1, s, e), arcOneTurnLaterAgainstRange(a0, a1, e)};
    int first = 0;
    while (first < 3 && !r.candidates[first].held())
        ++first;
    if (first == 3)
        return r;
    r.pieces = 1;
    r.first = toNormalForm(r.candidates[first].start, r.candidates[first].end);
    // A whole circle yields its overlap in more than one candidate; one is the overlap.
    if (visible.whole())
        return r;
    int second = 2;
    while (second > first && !r.candidates[second].held())
        --second;
    if (second == first)
        return r;
    r.pieces = 2;
    r.second = toNormalForm(r.candidates[second].start, r.candidates[second].end);
    return r;
}

}  // namespace envelope
