// outline.cpp - the envelope of all the discs at once: the regular triangulation gives each
// disc its neighbours, each circle is clipped by theirs, and the arcs are chained into loops.

#include "envelope/outline.h"

#include "envelope/loop_nesting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <utility>

#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/property_map.h>
#include <CGAL/spatial_sort.h>

#include "envelope/disc_triangulation.h"
#include "envelope/pair_lengths.h"
#include "envelope/power_predicates.h"
#include "envelope/trigonometry.h"

namespace envelope {

namespace {

using Kernel = PowerTraits;

// A disc that takes part: the circle as worked with (scaled where its numbers are extreme)
// and its index among the circles handed in.
struct Disc {
    Circle circle;
    std::size_t source = 0;
};

// A range of angles on a circle that a neighbour's disc covers, in degrees: from in 0..360,
// to above it by less than a turn; by is the index of the neighbour's disc.
struct Cover {
    double from = 0, to = 0;
    std::size_t by = 0;
};

// The covers of every disc in one array, each disc's together: disc d has the slots
// first[d] .. first[d + 1], one for each neighbour that may cross its circle (mayCross), of
// which the first filled[d] hold a cover (a neighbour found not to cross covers none of it).
struct Covers {
    std::vector<bool> gone;  // lies inside a neighbour: nothing of it is visible
    std::vector<std::size_t> first, filled;
    std::vector<Cover> all;

    void add(std::size_t disc, const Cover& c) { all[first[disc] + filled[disc]++] = c; }
    std::span<Cover> of(std::size_t disc) { return {all.data() + first[disc], filled[disc]}; }
};

// Whether two discs (of numbers brought into range) may cross, decided in doubles with a margin
// far beyond their rounding: false only where they surely lie apart, (r1 + r2)^2 < |d|^2, or one
// surely inside the other, |d|^2 < (r1 - r2)^2, and so give each other no cover. A bound on
// the covers, so that their slots are counted before the pairs are met: of a drawing's
// neighbours about half cross. Each square below is rounded at most four times, a relative
// error of under 2^-50 where it is a normal number (the comparisons take only those).
bool mayCross(const Circle& p, const Circle& q)
{
    constexpr double kMargin = 1 + 0x1p-40, kNormal = 0x1p-960;
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double apart = dx * dx + dy * dy;
    const double sum = p.r + q.r, difference = p.r - q.r;
    const double outer = sum * sum, inner = difference * difference;
    if (outer >= kNormal && apart > outer * kMargin)
        return false;
    if (inner >= kNormal && apart * kMargin < inner)
        return false;
    return true;
}

bool takesPart(const Circle& c)
{
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.r) && c.r > 0;
}

double magnitude(const Circle& c)
{
    return std::max(std::max(std::fabs(c.x), std::fabs(c.y)), c.r);
}

// The discs that take part, the first of identical circles standing for them all, and of
// circles about one centre only the largest (the first of the largest): a smaller one lies
// inside it. In reading order.
std::vector<Disc> discsOf(std::span<const Circle> circles)
{
    std::vector<Disc> all;
    all.reserve(circles.size());
    for (std::size_t k = 0; k < circles.size(); ++k)
        if (takesPart(circles[k]))
            all.push_back({circles[k], k});
    std::sort(all.begin(), all.end(), [](const Disc& a, const Disc& b) {
        if (a.circle.x != b.circle.x)
            return a.circle.x < b.circle.x;
        if (a.circle.y != b.circle.y)
            return a.circle.y < b.circle.y;
        if (a.circle.r != b.circle.r)
            return a.circle.r > b.circle.r;
        return a.source < b.source;
    });
    // Each circle after the first of its centre in that order is left out, and the rest are taken
    // in reading order: the arcs then come out by their circle's place in it.
    std::vector<bool> leftOut(circles.size(), false);
    for (std::size_t k = 1; k < all.size(); ++k)
        if (all[k - 1].circle.x == all[k].circle.x && all[k - 1].circle.y == all[k].circle.y)
            leftOut[all[k].source] = true;
    std::size_t kept = 0;
    for (std::size_t k = 0; k < circles.size(); ++k)
        if (takesPart(circles[k]) && !leftOut[k])
            all[kept++] = {circles[k], k};
    all.resize(kept);
    return all;
}

// Scales the discs by a power of two, exactly, where their largest number lies beyond the
// exponents the squares of the work can hold.
void bringIntoRange(std::vector<Disc>& discs)
{
    double largest = 0;
    for (const Disc& d : discs)
        largest = std::max(largest, magnitude(d.circle));
    if (largest == 0)
        return;
    const int exponent = std::ilogb(largest);
    if (exponent <= kLargestExponent && exponent >= kSmallestExponent)
        return;
    for (Disc& d : discs) {
        d.circle.x = std::ldexp(d.circle.x, -exponent);
        d.circle.y = std::ldexp(d.circle.y, -exponent);
        d.circle.r = std::ldexp(d.circle.r, -exponent);
    }
}

// The discs split for their insertion into the triangulation: a leader for each group of
// near-copies (discs of one binary order of radius whose centres share a cell of 2^-20 of it),
// the largest of the group; and after them the others, group by group, each group's largest
// first. The leaders go in as CGAL orders them (along a space-filling curve, in rounds), which
// suits sparse sets, where every disc leads its own group. The near-copies then meet a
// triangulation that holds the disc over them, which hides most of them as they come; in any
// other order each new one could hide those before it, and the triangulation carries hidden
// discs from face to face at every change (near-copies: 11.7 million orientation tests).
struct InsertionOrder {
    std::vector<std::size_t> leaders;
    std::vector<std::pair<std::size_t, std::size_t>> followers;  // (disc, its leader)
};

InsertionOrder insertionOrder(const std::vector<Disc>& discs)
{
    struct Key {
        int order;
        double cellX, cellY, r;
        std::size_t disc;
    };
    std::vector<Key> keys;
    keys.reserve(discs.size());
    for (std::size_t k = 0; k < discs.size(); ++k) {
        const Circle& c = discs[k].circle;
        const int order = std::ilogb(c.r);
        keys.push_back(
            {order, std::floor(std::ldexp(c.x, 20 - order)), std::floor(std::ldexp(c.y, 20 - order)), c.r, k});
    }
    const auto sameGroup
        = [](const Key& a, const Key& b) { return a.order == b.order && a.cellX == b.cellX && a.cellY == b.cellY; };
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.order != b.order)
            return a.order < b.order;
        if (a.cellX != b.cellX)
            return a.cellX < b.cellX;
        if (a.cellY != b.cellY)
            return a.cellY < b.cellY;
        if (a.r != b.r)
            return a.r > b.r;
        return a.disc < b.disc;
    });
    InsertionOrder o;
    std::size_t leader = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (k == 0 || !sameGroup(keys[k - 1], keys[k])) {
            leader = keys[k].disc;
            o.leaders.push_back(leader);
        } else {
            o.followers.push_back({keys[k].disc, leader});
        }
    }
    // CGAL's order depends on the order handed in where points tie: reading order, as before.
    std::vector<bool> leads(discs.size(), false);
    for (const std::size_t k : o.leaders)
        leads[k] = true;
    o.leaders.clear();
    for (std::size_t k = 0; k < discs.size(); ++k)
        if (leads[k])
            o.leaders.push_back(k);
    return o;
}

// The pair of neighbours a and b, a the lower in reading order (so that the pair is worked out
// in one orientation whatever order the triangulation hands it over in), decided exactly on their numbers, and by the
// tolerance only on what shows: apart; touching (exactly, or by a half-chord or a gap within the tolerance, which no
// drawing shows); one inside the other; or crossing, each circle then covered by the other between its two crossings. A
// crossing whose half-chord is within the tolerance is no cut: both circles stay whole where they touch from outside,
// and the smaller is gone where it touches the larger from inside; either way the outline is off by no more than the
// half-chord.
void meet(const std::vector<Disc>& discs, Covers& covers, std::size_t a, std::size_t b, const OutlineSettings& settings,
          Outline& outline)
{
    const Circle& p = discs[a].circle;
    const Circle& q = discs[b].circle;
    const double slack = settings.touching * std::max(magnitude(p), magnitude(q));
    const auto touch = [&](bool exact) {
        const std::size_t s = discs[a].source, t = discs[b].source;
        outline.contacts.push_back({std::min(s, t), std::max(s, t), exact});
    };
    if (surelyApartBeyond(p, q, slack))
        return;
    const std::size_t smaller = p.r < q.r ? a : b;
    const PairLengths l = pairLengths(p, q);
    if (l.outsideSign <= 0) {
        if (l.outsideSign == 0 || l.gap <= slack)
            touch(l.outsideSign == 0);
        return;
    }
    if (l.beyondSign <= 0) {
        if (l.beyondSign == 0 || l.gap <= slack)
            touch(l.beyondSign == 0);
        covers.gone[smaller] = true;
        return;
    }
    if (l.halfChord <= slack) {
        touch(false);
        // From inside where the chord lies beyond the smaller circle's centre.
        if ((smaller == a ? l.halfOnFirst : l.halfOnSecond) > 90)
            covers.gone[smaller] = true;
        return;
    }
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double toward = atan2Degrees(dy, dx);
    const double from = foldDegrees(toward - l.halfOnFirst);
    covers.add(a, {from, from + 2 * l.halfOnFirst, b});
    const double back = foldDegrees(toward + 180 - l.halfOnSecond);
    covers.add(b, {back, back + 2 * l.halfOnSecond, a});
}

// An arc as it is chained: the disc it belongs to, its ends in degrees (from below to), and
// the neighbour whose cover begins where it ends.
struct VisibleArc {
    std::size_t disc = 0;
    double from = 0, to = 0;
    std::size_t endsAt = 0;
    bool whole = false;
};

// An arc's normal form and the sine and cosine at its ends, worked out once for the chaining,
// the end points and the area.
struct ArcEnds {
    Arc arc;
    SinCos from, to;
};

ArcEnds arcEndsOf(double from, double to, bool whole)
{
    if (whole)
        return {Arc{}, {0, 1}, {0, 1}};
    const Arc arc = toNormalForm(from, to);
    return {arc, sinCosDegrees(arc.start), sinCosDegrees(arc.end)};
}

// Whether an arc of c spanning degrees (0 to 360) is left out: fewer degrees than the
// shortest, or a chord shorter than the shortest arc. The chord 2 r sin(h), h half the span up
// to 90 degrees, is at least 2 r h / 90, the sine lying above its chord from 0 to 90; where
// half of that bound already reaches the shortest, so does the rounded chord, and no sine is
// worked out.
bool tooShort(double degrees, const Circle& c, const OutlineSettings& settings)
{
    if (degrees < settings.shortestDegrees)
        return true;
    const double half = std::min(degrees, 180.0) / 2, shortest = settings.shortestArc * magnitude(c);
    const double below = c.r * half / 90;
    if (below >= shortest && below >= std::numeric_limits<double>::min())
        return false;
    return 2 * c.r * sinCosDegrees(half).sin < shortest;
}

Point pointOn(const Circle& c, const SinCos& a)
{
    return {c.x + c.r * a.cos, c.y + c.r * a.sin};
}

// The visible arcs of one disc, each handed to out: the gaps in the union of its covers (sorted
// by their start), in order around the circle from the start of the first cover.
template <typename Out> void visibleArcs(std::size_t disc, bool gone, std::span<const Cover> cs, const Out& out)
{
    if (gone)
        return;
    if (cs.empty()) {
        out(VisibleArc{disc, 0, 360, disc, true});
        return;
    }
    const double first = cs.front().from;
    double reach = first;
    for (const Cover& c : cs)
        reach = std::max(reach, c.to);
    // What reaches past a turn from the first start covers the circle from there again.
    const double covered = reach - 360;
    const auto gap = [&](double from, double to, std::size_t endsAt) {
        from = std::max(from, covered);
        if (to > from)
            out(VisibleArc{disc, from, to, endsAt});
    };
    reach = first;
    for (const Cover& c : cs) {
        if (c.from > reach)
            gap(reach, c.from, c.by);
        reach = std::max(reach, c.to);
    }
    if (first + 360 > reach)
        gap(reach, first + 360, cs.front().by);
}

// Joins every arc's end to the start of the arc that follows it on the boundary: first among
// the arcs of the neighbour whose cover ends it, else the nearest start of any arc near
// enough. The arcs come by their disc, each disc's in order around it.
class Chainer {
public:
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    Chainer(const std::vector<VisibleArc>& arcs, const std::vector<ArcEnds>& ends, const std::vector<Disc>& discs,
            double join)
        : arcs_(arcs),
          ends_(ends),
          discs_(discs),
          join_(join),
          firstOfDisc_(discs.size() + 1, 0),
          taken_(arcs.size(), false)
    {
        for (std::size_t k = 0; k < arcs.size(); ++k)
            taken_[k] = arcs[k].whole;
        for (const VisibleArc& a : arcs)
            ++firstOfDisc_[a.disc + 1];
        std::partial_sum(firstOfDisc_.begin(), firstOfDisc_.end(), firstOfDisc_.begin());
    }

    // The arc that follows arc k, which is no whole circle, and takes it; kNone if none is near.
    std::size_t next(std::size_t k)
    {
        const VisibleArc& a = arcs_[k];
        const Point end = pointOn(discs_[a.disc].circle, ends_[k].to);
        best_ = kNone;
        bestDistance_ = join_;
        considerOnDisc(a.endsAt, end);
        if (best_ == kNone)
            considerNear(end);
        if (best_ != kNone)
            taken_[best_] = true;
        return best_;
    }

private:
    void consider(std::size_t j, const Point& end, const Point& start)
    {
        if (taken_[j])
            return;
        const double dx = start.x - end.x, dy = start.y - end.y;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d <= bestDistance_) {
            bestDistance_ = d;
            best_ = j;
        }
    }

    // The points are worked out where they are needed rather than kept: two for every arc would
    // be the largest thing the chaining holds.
    Point startOf(std::size_t j) const { return pointOn(discs_[arcs_[j].disc].circle, ends_[j].from); }

    void consider(std::size_t j, const Point& end) { consider(j, end, startOf(j)); }

    // The arcs of the disc whose starts lie about the end: all of a few, else the two either
    // side of its angle, found by halving (a huge circle may hold thousands of arcs).
    void considerOnDisc(std::size_t disc, const Point& end)
    {
        const std::size_t lo = firstOfDisc_[disc], hi = firstOfDisc_[disc + 1];
        if (hi - lo <= 8) {
            for (std::size_t j = lo; j < hi; ++j)
                consider(j, end);
            return;
        }
        const Circle& c = discs_[disc].circle;
        const double first = arcs_[lo].from;
        double angle = atan2Degrees(end.y - c.y, end.x - c.x);
        while (angle < first)
            angle += 360;
        while (angle >= first + 360)
            angle -= 360;
        const auto at = std::lower_bound(arcs_.begin() + static_cast<std::ptrdiff_t>(lo),
                                         arcs_.begin() + static_cast<std::ptrdiff_t>(hi), angle,
                                         [](const VisibleArc& x, double v) { return x.from < v; });
        const std::size_t j = static_cast<std::size_t>(at - arcs_.begin());
        for (const std::size_t q : {j == lo ? hi - 1 : j - 1, j == hi ? lo : j, lo, hi - 1})
            consider(q, end);
    }

    // Any arc whose start lies within the join of the end; the starts are sorted by x when
    // first needed.
    void considerNear(const Point& end)
    {
        if (starts_.empty() && !arcs_.empty()) {
            for (std::size_t j = 0; j < arcs_.size(); ++j)
                starts_.push_back({startOf(j), j});
            std::sort(starts_.begin(), starts_.end(), [](const Start& x, const Start& y) {
                return x.point.x != y.point.x ? x.point.x < y.point.x : x.arc < y.arc;
            });
        }
        auto it = std::lower_bound(starts_.begin(), starts_.end(), end.x - join_,
                                   [](const Start& s, double x) { return s.point.x < x; });
        for (; it != starts_.end() && it->point.x <= end.x + join_; ++it)
            consider(it->arc, end, it->point);
    }

    struct Start {
        Point point;
        std::size_t arc = 0;
    };

    const std::vector<VisibleArc>& arcs_;
    const std::vector<ArcEnds>& ends_;
    const std::vector<Disc>& discs_;
    double join_;
    std::vector<std::size_t> firstOfDisc_;  // the arcs of disc d are firstOfDisc_[d] .. [d + 1]
    std::vector<bool> taken_;               // a whole circle from the start: no arc goes on onto it
    std::vector<Start> starts_;
    std::size_t best_ = kNone;
    double bestDistance_ = 0;
};

// The end points of a loop's arcs: where one arc ends and the next begins, one point, worked
// out on the smaller circle of the two, whose absolute rounding is the smaller; a whole circle
// at its angle 0. The ends of an open loop stay on their own arcs.
//
// And the signed area that the loop encloses: the integral of (x dy - y dx) / 2 along each
// arc, taken about the first circle's centre, so that coordinates far from the origin cancel
// before the sums do. The loop's arc j has the ends endsOf(j).
template <typename EndsOf> void placeEndsAndArea(Loop& loop, const EndsOf& endsOf)
{
    const std::size_t n = loop.arcs.size();
    const double ox = loop.arcs.front().circle.x, oy = loop.arcs.front().circle.y;
    double twice = 0;
    for (std::size_t j = 0; j < n; ++j) {
        OutlineArc& a = loop.arcs[j];
        const Circle& c = a.circle;
        const bool whole = a.arc.whole();
        const ArcEnds& e = endsOf(j);
        const SinCos& from = e.from;
        const SinCos& to = e.to;
        a.start = pointOn(c, from);
        a.end = pointOn(c, to);
        const double x = c.x - ox, y = c.y - oy, radians = (whole ? 360 : a.arc.end - a.arc.start) * kPi / 180;
        twice += x * c.r * (to.sin - from.sin) - y * c.r * (to.cos - from.cos) + c.r * c.r * radians;
    }
    loop.area = twice / 2;
    for (std::size_t j = 0; j < n; ++j) {
        if (j + 1 == n && !loop.closed)
            break;
        OutlineArc& a = loop.arcs[j];
        OutlineArc& b = loop.arcs[(j + 1) % n];
        if (&a == &b)
            continue;
        if (a.circle.r <= b.circle.r)
            b.start = a.end;
        else
            a.end = b.start;
    }
}

// A point of the loop away from the points where other loops may touch it (the ends and the
// middles of its arcs, and the quarters of a whole circle, in a symmetric drawing): on its
// longest arc, a golden share along it.
Point testPointOf(const Loop& loop)
{
    const OutlineArc* longest = &loop.arcs.front();
    double span = 0;
    for (const OutlineArc& a : loop.arcs) {
        const double s = a.arc.whole() ? 360 : a.arc.end - a.arc.start;
        if (s > span) {
            span = s;
            longest = &a;
        }
    }
    const double start = longest->arc.whole() ? 0 : longest->arc.start;
    return pointAt(longest->circle, start + 0.3819660112501051 * span);
}

// Whether the horizontal ray from p, to the right or to the left, crosses the loop's boundary
// an odd number of times, taken arc by arc: the chord of the arc (between its end points,
// which the loop shares with its neighbours, so that a ray through an end counts once) and the
// circular segment between chord and arc, which holds p or not. Together they tell on which
// side of the arc p lies, with no angle worked out.
bool chordCrosses(const Point& p, const Point& s, const Point& e, bool leftwards)
{
    if ((s.y > p.y) == (e.y > p.y))
        return false;
    // The chord's x at p's height against p's, compared without dividing by a small difference.
    const double across = (e.x - s.x) * (p.y - s.y), at = (p.x - s.x) * (e.y - s.y);
    const bool beyond = e.y > s.y ? across > at : across < at;
    const bool before = e.y > s.y ? across < at : across > at;
    return leftwards ? before : beyond;
}

bool inSegment(const Point& p, const OutlineArc& a)
{
    const double dx = p.x - a.circle.x, dy = p.y - a.circle.y;
    if (dx * dx + dy * dy >= a.circle.r * a.circle.r)
        return false;
    if (a.arc.whole())
        return true;
    // A counter-clockwise arc bulges to the right of its chord from start to end, whether it
    // spans less or more than half a turn; a clockwise one to the left.
    const double side = (a.end.x - a.start.x) * (p.y - a.start.y) - (a.end.y - a.start.y) * (p.x - a.start.x);
    return a.ccw ? side < 0 : side > 0;
}

// The box of what a grid files: circles, or loops of arcs.
struct GridBox {
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    void add(const Circle& c)
    {
        x0 = std::min(x0, c.x - c.r);
        y0 = std::min(y0, c.y - c.r);
        x1 = std::max(x1, c.x + c.r);
        y1 = std::max(y1, c.y + c.r);
    }
    bool holds(const Point& p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

// A grid over the drawing, each cell about the size of a circle, holding what reaches into it:
// the numbers of the items, of type Item (the narrowest that numbers them all).
template <typename Item> class Grid {
public:
    using Box = GridBox;

    // cells side by side across the box, about `side` long each, at most `most` in all.
    Grid(const Box& box, double side, std::size_t most) : box_(box)
    {
        const double w = box.x1 - box.x0, h = box.y1 - box.y0;
        double cols = std::max(1.0, w / side), rows = std::max(1.0, h / side);
        if (cols * rows > static_cast<double>(most)) {
            const double shrink = std::sqrt(cols * rows / static_cast<double>(most));
            cols = std::max(1.0, cols / shrink);
            rows = std::max(1.0, rows / shrink);
        }
        cols_ = static_cast<std::size_t>(cols);
        rows_ = static_cast<std::size_t>(rows);
    }

    std::size_t column(double x) const { return place(x, box_.x0, box_.x1, cols_); }
    std::size_t row(double y) const { return place(y, box_.y0, box_.y1, rows_); }

    // Files items 0 .. n - 1, item k in every cell that boxOf(k) reaches: counted first, then
    // placed, all cells in one array.
    template <typename BoxOf> void file(std::size_t n, const BoxOf& boxOf)
    {
        firstOfCell_.assign(cols_ * rows_ + 1, 0);
        const auto eachCell = [&](const Box& b, const auto& f) {
            for (std::size_t r = row(b.y0), r1 = row(b.y1); r <= r1; ++r)
                for (std::size_t c = column(b.x0), c1 = column(b.x1); c <= c1; ++c)
                    f(r * cols_ + c);
        };
        for (std::size_t k = 0; k < n; ++k)
            eachCell(boxOf(k), [&](std::size_t cell) { ++firstOfCell_[cell + 1]; });
        std::partial_sum(firstOfCell_.begin(), firstOfCell_.end(), firstOfCell_.begin());
        items_.resize(firstOfCell_.back());
        // Each cell's start moves on as its items are placed, ending at the next cell's start:
        // the starts are then back one place on, with no second array of them.
        for (std::size_t k = 0; k < n; ++k)
            eachCell(boxOf(k), [&](std::size_t cell) { items_[firstOfCell_[cell]++] = static_cast<Item>(k); });
        std::copy_backward(firstOfCell_.begin(), firstOfCell_.end() - 1, firstOfCell_.end());
        firstOfCell_[0] = 0;
    }

    std::span<const Item> cell(std::size_t r, std::size_t c) const
    {
        const std::size_t at = r * cols_ + c;
        return {items_.data() + firstOfCell_[at], firstOfCell_[at + 1] - firstOfCell_[at]};
    }

private:
    static std::size_t place(double v, double lo, double hi, std::size_t n)
    {
        const double at = hi > lo ? (v - lo) / (hi - lo) * static_cast<double>(n) : 0;
        return std::min(n - 1, static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(n))));
    }

    Box box_;
    std::size_t cols_ = 1, rows_ = 1;
    std::vector<std::size_t> firstOfCell_;  // the items of cell k are items_[firstOfCell_[k] .. [k + 1]]
    std::vector<Item> items_;
};

// Each loop's parent: the loop of least size among those that hold its test point. Loops do
// not cross, so a loop lies inside another exactly where a point of it does, and a hole's
// parent is an outline, an outline's a hole. Only a loop of the other kind whose box holds
// the point can hold it, and only its arcs in the point's row of the grid, from the
// point the shorter way out of those boxes, are met by the ray. Loops and arcs are numbered by
// Index, which numbers all arcCount arcs.
template <typename Index> void nestLoopsNumbered(std::vector<Loop>& loops, std::size_t arcCount)
{
    struct ArcAt {
        Index loop = 0, arc = 0;
    };
    std::vector<ArcAt> arcs;
    arcs.reserve(arcCount);
    std::vector<GridBox> boxes(loops.size());
    GridBox all;
    double diameters = 0;
    for (std::size_t l = 0; l < loops.size(); ++l)
        for (std::size_t j = 0; j < loops[l].arcs.size(); ++j) {
            const Circle& c = loops[l].arcs[j].circle;
            boxes[l].add(c);
            all.add(c);
            diameters += 2 * c.r;
            arcs.push_back({static_cast<Index>(l), static_cast<Index>(j)});
        }
    const double side = diameters / static_cast<double>(arcs.size());
    Grid<Index> arcGrid(all, side, 4 * arcs.size()), loopGrid(all, side, 4 * arcs.size());
    loopGrid.file(loops.size(), [&](std::size_t l) { return boxes[l]; });
    // The arcs only once a ray is cast: most holes need none.
    bool arcsFiled = false;

    std::vector<bool> candidate(loops.size(), false), holes(loops.size());
    for (std::size_t l = 0; l < loops.size(); ++l)
        holes[l] = loops[l].hole();
    std::vector<std::size_t> candidates, odd;
    for (std::size_t l = 0; l < loops.size(); ++l) {
        const Point p = testPointOf(loops[l]);
        const std::size_t row = loopGrid.row(p.y);
        candidates.clear();
        double right = p.x, left = p.x;
        for (const std::size_t m : loopGrid.cell(row, loopGrid.column(p.x)))
            if (holes[m] != holes[l] && boxes[m].holds(p)) {
                candidate[m] = true;
                candidates.push_back(m);
                right = std::max(right, boxes[m].x1);
                left = std::min(left, boxes[m].x0);
            }
        if (candidates.empty())
            continue;
        // A hole lies in an outline: where only one can hold it, that is its parent.
        if (holes[l] && candidates.size() == 1) {
            loops[l].parent = candidates.front();
            candidate[candidates.front()] = false;
            continue;
        }
        if (!arcsFiled) {
            arcGrid.file(arcs.size(), [&](std::size_t k) {
                GridBox b;
                b.add(loops[arcs[k].loop].arcs[arcs[k].arc].circle);
                return b;
            });
            arcsFiled = true;
        }
        odd.clear();
        // The ray goes the shorter way out of the boxes.
        const std::size_t first = arcGrid.column(p.x), rightmost = arcGrid.column(right),
                          leftmost = arcGrid.column(left);
        const bool leftwards = first - leftmost < rightmost - first;
        for (std::size_t col = first;; leftwards ? --col : ++col) {
            for (const std::size_t k : arcGrid.cell(row, col)) {
                const OutlineArc& a = loops[arcs[k].loop].arcs[arcs[k].arc];
                const Circle& c = a.circle;
                // Each arc once: in the first cell of the row it reaches from the point on.
                if (!candidate[arcs[k].loop])
                    continue;
                const std::size_t met = leftwards ? std::min(first, arcGrid.column(c.x + c.r))
                                                  : std::max(first, arcGrid.column(c.x - c.r));
                if (col != met)
                    continue;
                if (p.y < c.y - c.r || p.y > c.y + c.r || (leftwards ? p.x < c.x - c.r : p.x > c.x + c.r))
                    continue;
                if (chordCrosses(p, a.start, a.end, leftwards) != inSegment(p, a))
                    odd.push_back(arcs[k].loop);
            }
            if (col == (leftwards ? leftmost : rightmost))
                break;
        }
        for (const std::size_t m : candidates)
            candidate[m] = false;
        std::sort(odd.begin(), odd.end());
        std::optional<std::size_t> parent;
        for (std::size_t k = 0; k < odd.size();) {
            std::size_t end = k;
            while (end < odd.size() && odd[end] == odd[k])
                ++end;
            const std::size_t m = odd[k];
            if ((end - k) % 2 == 1 && (!parent || std::fabs(loops[m].area) < std::fabs(loops[*parent].area)))
                parent = m;
            k = end;
        }
        loops[l].parent = parent;
    }
}

}  // namespace

void nestLoops(std::vector<Loop>& loops)
{
    if (loops.size() < 2)
        return;
    std::size_t arcCount = 0;
    for (const Loop& loop : loops)
        arcCount += loop.arcs.size();
    if (arcCount <= std::numeric_limits<std::uint32_t>::max())
        nestLoopsNumbered<std::uint32_t>(loops, arcCount);
    else
        nestLoopsNumbered<std::size_t>(loops, arcCount);
}

namespace {

Kernel::Weighted_point_2 weightedPointOf(const Circle& c)
{
    return Kernel::Weighted_point_2({c.x, c.y}, c.r * c.r);
}

// Whether the leaders go in along x rather than along CGAL's curve. Where every disc is
// orthogonal to one circle (their circles all pass through one point, say), every power test
// is degenerate and the triangulation is the one its symbolic perturbation picks: long thin
// triangles across the whole set, which a walk from the disc before crosses by the hundred.
// Along x each disc lies outside the hull of those before it, beside the last. Not where most
// discs end hidden, which the curve's order hides as they come from inside the hull; a sample
// tells. The triangulation is the same in any order.
bool goesInAlongX(const std::vector<Disc>& discs, const std::vector<std::size_t>& leaders)
{
    constexpr std::size_t kSample = 1024;
    if (leaders.size() < kSample)
        return false;
    const Kernel traits;
    const auto orientation = traits.orientation_2_object();
    const auto powerSide = traits.power_side_of_oriented_power_circle_2_object();
    const auto pointOf = [&](std::size_t k) { return Kernel::Point_2(discs[k].circle.x, discs[k].circle.y); };
    const std::size_t p = leaders[0], q = leaders[1];
    std::size_t third = 2;
    while (third < leaders.size() && orientation(pointOf(p), pointOf(q), pointOf(leaders[third])) == CGAL::COLLINEAR)
        ++third;
    if (third == leaders.size())
        return false;
    const auto wp = weightedPointOf(discs[p].circle), wq = weightedPointOf(discs[q].circle),
               wr = weightedPointOf(discs[leaders[third]].circle);
    for (const std::size_t t : leaders)
        if (powerSide(wp, wq, wr, weightedPointOf(discs[t].circle)) != CGAL::ON_ORIENTED_BOUNDARY)
            return false;
    std::vector<Kernel::Weighted_point_2> sample;
    sample.reserve(kSample);
    for (std::size_t k = 0; k < kSample; ++k)
        sample.push_back(weightedPointOf(discs[leaders[k * leaders.size() / kSample]].circle));
    DiscTriangulation<std::uint32_t> small;
    small.insert(sample.begin(), sample.end());
    return 2 * small.number_of_hidden_vertices() < kSample;
}

// The pairs of neighbours in the regular triangulation of the discs, each the lower disc first,
// numbered by Index (the narrowest type that numbers them all, so that the list costs little
// beside the triangulation, which is gone once they are out of it); and gone, for each disc,
// whether it has no vertex: its power cell is empty, so every point of its circle lies inside
// another disc.
template <typename Index>
std::vector<std::array<Index, 2>> neighboursOf(const std::vector<Disc>& discs, std::vector<bool>& gone)
{
    using Triangulation = DiscTriangulation<Index>;
    // What outlives the triangulation is made before it, so that the triangulation's blocks lie
    // above it on the heap and go back to the system with it: a planar triangulation of n
    // vertices has fewer than 3 n edges.
    gone.assign(discs.size(), true);
    std::vector<std::array<Index, 2>> pairs;
    pairs.reserve(3 * discs.size());
    Triangulation triangulation;
    const auto weighted = [&](std::size_t k) { return weightedPointOf(discs[k].circle); };
    {
        InsertionOrder order = insertionOrder(discs);
        // The leaders along CGAL's space-filling curve (or along x: goesInAlongX), then one at a time,
        // each from the face of the one before, as CGAL inserts a range. Sorted here, as points beside
        // their disc's number (the sort then reads no disc out of place), a copy freed before the
        // triangulation grows.
        const auto pointOf = [&](std::size_t k) { return Kernel::Point_2(discs[k].circle.x, discs[k].circle.y); };
        if (goesInAlongX(discs, order.leaders))
            std::sort(order.leaders.begin(), order.leaders.end(), [&](std::size_t a, std::size_t b) {
                const Circle &p = discs[a].circle, &q = discs[b].circle;
                return p.x != q.x ? p.x < q.x : p.y < q.y;
            });
        else {
            using Located = std::pair<Kernel::Point_2, std::size_t>;
            std::vector<Located> located;
            located.reserve(order.leaders.size());
            for (const std::size_t k : order.leaders)
                located.push_back({pointOf(k), k});
            CGAL::spatial_sort(located.begin(), located.end(),
                               CGAL::Spatial_sort_traits_adapter_2<Kernel, CGAL::First_of_pair_property_map<Located>>(
                                   CGAL::First_of_pair_property_map<Located>(), triangulation.geom_traits()));
            for (std::size_t j = 0; j < located.size(); ++j)
                order.leaders[j] = located[j].second;
        }
        typename Triangulation::Face_handle after;
        for (const std::size_t k : order.leaders) {
            const typename Triangulation::Vertex_handle v = triangulation.insert(weighted(k), after);
            if (v != typename Triangulation::Vertex_handle()) {
                v->info() = static_cast<Index>(k);
                after = v->face();
            }
        }
        std::vector<std::size_t>().swap(order.leaders);
        if (!order.followers.empty()) {
            std::vector<typename Triangulation::Face_handle> near(discs.size());
            for (auto v = triangulation.finite_vertices_begin(); v != triangulation.finite_vertices_end(); ++v)
                near[v->info()] = v->face();
            typename Triangulation::Face_handle hint;
            std::size_t group = discs.size();
            for (const auto& [k, leader] : order.followers) {
                if (leader != group) {
                    group = leader;
                    hint = near[leader];
                }
                const typename Triangulation::Vertex_handle v = triangulation.insert(weighted(k), hint);
                if (v != typename Triangulation::Vertex_handle()) {
                    v->info() = static_cast<Index>(k);
                    hint = v->face();
                }
            }
        }
    }
    for (auto v = triangulation.finite_vertices_begin(); v != triangulation.finite_vertices_end(); ++v)
        gone[v->info()] = false;
    for (auto e = triangulation.finite_edges_begin(); e != triangulation.finite_edges_end(); ++e) {
        const std::size_t a = e->first->vertex(Triangulation::cw(e->second))->info();
        const std::size_t b = e->first->vertex(Triangulation::ccw(e->second))->info();
        pairs.push_back({static_cast<Index>(std::min(a, b)), static_cast<Index>(std::max(a, b))});
    }
    return pairs;
}

// Every disc's covers by its neighbours, and the pairs found to touch (in outline.contacts,
// unsorted): a slot for each neighbour that may cross counted first, then each pair met once. Each disc's
// covers are then sorted by their start, and covers that begin together by their neighbour's
// place in reading order, not by the order the triangulation's edges came in.
template <typename Index>
Covers coversOf(const std::vector<Disc>& discs, const OutlineSettings& settings, Outline& outline)
{
    Covers covers;
    const std::vector<std::array<Index, 2>> pairs = neighboursOf<Index>(discs, covers.gone);
    covers.first.assign(discs.size() + 1, 0);
    for (const auto& [a, b] : pairs)
        if (mayCross(discs[a].circle, discs[b].circle)) {
            ++covers.first[a + std::size_t{1}];
            ++covers.first[b + std::size_t{1}];
        }
    std::partial_sum(covers.first.begin(), covers.first.end(), covers.first.begin());
    covers.filled.assign(discs.size(), 0);
    covers.all.resize(covers.first.back());
    for (const auto& [a, b] : pairs)
        meet(discs, covers, a, b, settings, outline);
    for (std::size_t k = 0; k < discs.size(); ++k) {
        if (covers.gone[k])
            continue;
        const std::span<Cover> cs = covers.of(k);
        std::sort(cs.begin(), cs.end(),
                  [](const Cover& x, const Cover& y) { return x.from != y.from ? x.from < y.from : x.by < y.by; });
    }
    return covers;
}

}  // namespace

Point pointAt(const Circle& c, double degrees)
{
    return pointOn(c, sinCosDegrees(degrees));
}

Outline outlineOf(std::span<const Circle> circles, const OutlineSettings& settings)
{
    Outline outline;
    std::vector<Disc> discs = discsOf(circles);
    if (discs.empty())
        return outline;
    bringIntoRange(discs);

    std::vector<VisibleArc> pieces;
    {
        const Covers covers = discs.size() <= std::numeric_limits<std::uint32_t>::max()
            ? coversOf<std::uint32_t>(discs, settings, outline)
            : coversOf<std::size_t>(discs, settings, outline);
        const auto eachArc = [&](const auto& out) {
            for (std::size_t k = 0; k < discs.size(); ++k)
                visibleArcs(k, covers.gone[k], {covers.all.data() + covers.first[k], covers.filled[k]}, out);
        };
        std::size_t most = 0;
        eachArc([&](const VisibleArc&) { ++most; });
        pieces.reserve(most);
        eachArc([&](const VisibleArc& p) {
            if (p.whole || !tooShort(p.to - p.from, discs[p.disc].circle, settings))
                pieces.push_back(p);
        });
    }
    std::sort(outline.contacts.begin(), outline.contacts.end(), [](const TouchingPair& x, const TouchingPair& y) {
        return x.first != y.first ? x.first < y.first : x.second < y.second;
    });

    double lowX = HUGE_VAL, lowY = HUGE_VAL, highX = -HUGE_VAL, highY = -HUGE_VAL;
    for (const Disc& d : discs) {
        lowX = std::min(lowX, d.circle.x - d.circle.r);
        lowY = std::min(lowY, d.circle.y - d.circle.r);
        highX = std::max(highX, d.circle.x + d.circle.r);
        highY = std::max(highY, d.circle.y + d.circle.r);
    }
    std::vector<ArcEnds> ends;
    ends.reserve(pieces.size());
    for (const VisibleArc& p : pieces)
        ends.push_back(arcEndsOf(p.from, p.to, p.whole));
    std::vector<std::size_t> next(pieces.size(), Chainer::kNone);
    {
        const double size = std::max(highX - lowX, highY - lowY);
        Chainer chainer(pieces, ends, discs, kLoopJoin * size);
        for (std::size_t k = 0; k < pieces.size(); ++k)
            if (!pieces[k].whole)
                next[k] = chainer.next(k);
    }
    // What the loops take of each arc beyond its ends: its source and whether it is a whole
    // circle; the arcs as chained and the discs are no longer needed, nor the ends where the
    // arcs are many: the loops then work them out again from the arcs' angles (the same
    // doubles), a few per cent more time for a third less memory while the loops grow.
    const bool keepEnds = pieces.size() <= settings.keptEnds;
    if (!keepEnds)
        std::vector<ArcEnds>().swap(ends);
    std::vector<std::size_t> sourceOf(pieces.size());
    std::vector<bool> whole(pieces.size());
    std::vector<std::array<double, 2>> angles(keepEnds ? 0 : pieces.size());
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        sourceOf[k] = discs[pieces[k].disc].source;
        whole[k] = pieces[k].whole;
        if (!keepEnds)
            angles[k] = {pieces[k].from, pieces[k].to};
    }
    std::vector<VisibleArc>().swap(pieces);
    std::vector<Disc>().swap(discs);
    // The arcs are in reading order of their circles, each circle's in order around it: a loop
    // begins at its first arc, so that the loops come out by their first circle. Each loop is
    // walked once, the numbers of its arcs noted on the way, and its arcs then placed from that
    // list (an arc follows at most one other, so a walk from an arc not yet placed meets only
    // arcs not yet placed until it comes back to it): the walk from arc to arc goes all over
    // memory, and the placing no longer waits on a second one.
    std::vector<bool> placed(sourceOf.size(), false);
    std::vector<std::size_t> walked;
    std::vector<ArcEnds> loopEnds;  // a loop's ends worked out again, where they were not kept
    for (std::size_t k = 0; k < sourceOf.size(); ++k) {
        if (placed[k])
            continue;
        walked.clear();
        std::size_t j = k;
        for (; j != Chainer::kNone && !placed[j]; j = next[j]) {
            placed[j] = true;
            walked.push_back(j);
        }
        if (!keepEnds) {
            loopEnds.clear();
            for (const std::size_t w : walked)
                loopEnds.push_back(arcEndsOf(angles[w][0], angles[w][1], whole[w]));
        }
        const auto endsOf = [&](std::size_t i) -> const ArcEnds& { return keepEnds ? ends[walked[i]] : loopEnds[i]; };
        Loop loop;
        loop.arcs.reserve(walked.size());
        for (std::size_t i = 0; i < walked.size(); ++i) {
            const std::size_t source = sourceOf[walked[i]];
            OutlineArc arc;
            arc.circle = circles[source];
            arc.arc = endsOf(i).arc;
            arc.source = source;
            loop.arcs.push_back(arc);
        }
        loop.closed = j == k || whole[k];
        placeEndsAndArea(loop, endsOf);
        outline.loops.push_back(std::move(loop));
    }
    // What the chaining needed is no longer: the loops are nested in the memory it held.
    std::vector<bool>().swap(placed);
    std::vector<std::size_t>().swap(walked);
    std::vector<ArcEnds>().swap(loopEnds);
    std::vector<std::size_t>().swap(next);
    std::vector<bool>().swap(whole);
    std::vector<std::size_t>().swap(sourceOf);
    std::vector<std::array<double, 2>>().swap(angles);
    std::vector<ArcEnds>().swap(ends);
    if (settings.nest)
        nestLoops(outline.loops);
    return outline;
}

}  // namespace envelope
