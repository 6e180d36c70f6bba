// outline.cpp - the envelope of all the discs at once: the regular triangulation gives each
// disc its neighbours, each circle is clipped by theirs, and the arcs are chained into loops.

#include "envelope/outline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include <CGAL/Regular_triangulation_2.h>
#include <CGAL/Regular_triangulation_face_base_2.h>
#include <CGAL/Regular_triangulation_vertex_base_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include "envelope/pair_lengths.h"
#include "envelope/power_predicates.h"

namespace envelope {

namespace {

using Kernel = PowerTraits;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<std::size_t, Kernel,
                                                               CGAL::Regular_triangulation_vertex_base_2<Kernel>>;
using FaceBase = CGAL::Regular_triangulation_face_base_2<Kernel>;
using Triangulation = CGAL::Regular_triangulation_2<Kernel, CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>>;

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

// What one disc keeps while its neighbours are met.
struct Clip {
    bool gone = false;  // lies inside a neighbour: nothing of it is visible
    std::vector<Cover> covers;
};

bool takesPart(const Circle& c)
{
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.r) && c.r > 0;
}

double magnitude(const Circle& c)
{
    return std::max({std::fabs(c.x), std::fabs(c.y), c.r});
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
    std::vector<Disc> kept;
    kept.reserve(all.size());
    for (const Disc& d : all)
        if (kept.empty() || kept.back().circle.x != d.circle.x || kept.back().circle.y != d.circle.y)
            kept.push_back(d);
    // Back in reading order: the arcs then come out by their circle's place in it.
    std::sort(kept.begin(), kept.end(), [](const Disc& a, const Disc& b) { return a.source < b.source; });
    return kept;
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
    std::sort(o.leaders.begin(), o.leaders.end());
    return o;
}

// The pair of neighbours a and b, decided exactly on their numbers, and by the tolerance only
// on what shows: apart; touching (exactly, or by a half-chord or a gap within the tolerance,
// which no drawing shows); one inside the other; or crossing, each circle then covered by the
// other between its two crossings. A crossing whose half-chord is within the tolerance is no
// cut: both circles stay whole where they touch from outside, and the smaller is gone where
// it touches the larger from inside; either way the outline is off by no more than the
// half-chord.
void meet(std::vector<Disc>& discs, std::vector<Clip>& clips, std::size_t a, std::size_t b,
          const OutlineSettings& settings, Outline& outline)
{
    const Circle& p = discs[a].circle;
    const Circle& q = discs[b].circle;
    const double slack = settings.touching * std::max(magnitude(p), magnitude(q));
    const auto touch = [&](bool exact) {
        const std::size_t s = discs[a].source, t = discs[b].source;
        outline.contacts.push_back({std::min(s, t), std::max(s, t), exact});
    };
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
        clips[smaller].gone = true;
        return;
    }
    if (l.halfChord <= slack) {
        touch(false);
        // From inside where the chord lies beyond the smaller circle's centre.
        if ((smaller == a ? l.halfOnFirst : l.halfOnSecond) > 90)
            clips[smaller].gone = true;
        return;
    }
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double toward = std::atan2(dy, dx) * 180 / kPi;
    const double from = foldDegrees(toward - l.halfOnFirst);
    clips[a].covers.push_back({from, from + 2 * l.halfOnFirst, b});
    const double back = foldDegrees(toward + 180 - l.halfOnSecond);
    clips[b].covers.push_back({back, back + 2 * l.halfOnSecond, a});
}

// An arc as it is chained: the disc it belongs to, its ends in degrees (from below to), and
// the neighbour whose cover begins where it ends.
struct VisibleArc {
    std::size_t disc = 0;
    double from = 0, to = 0;
    std::size_t endsAt = 0;
    bool whole = false;
};

struct Point {
    double x = 0, y = 0;
};

Point pointAt(const Circle& c, double degrees)
{
    const double a = degrees * kPi / 180;
    return {c.x + c.r * std::cos(a), c.y + c.r * std::sin(a)};
}

// The visible arcs of one disc: the gaps in the union of its covers, in order around the
// circle from the start of the first cover.
void visibleArcs(std::size_t disc, Clip& clip, std::vector<VisibleArc>& out)
{
    if (clip.gone)
        return;
    if (clip.covers.empty()) {
        out.push_back({disc, 0, 360, disc, true});
        return;
    }
    std::vector<Cover>& cs = clip.covers;
    std::sort(cs.begin(), cs.end(), [](const Cover& x, const Cover& y) { return x.from < y.from; });
    const double first = cs.front().from;
    double reach = first;
    for (const Cover& c : cs)
        reach = std::max(reach, c.to);
    // What reaches past a turn from the first start covers the circle from there again.
    const double covered = reach - 360;
    const auto gap = [&](double from, double to, std::size_t endsAt) {
        from = std::max(from, covered);
        if (to > from)
            out.push_back({disc, from, to, endsAt});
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

// The signed area that a closed chain of arcs encloses: the integral of (x dy - y dx) / 2
// along each arc, taken about the first circle's centre, so that coordinates far from the
// origin cancel before the sums do.
double loopArea(const Loop& loop)
{
    const double ox = loop.arcs.front().circle.x, oy = loop.arcs.front().circle.y;
    double twice = 0;
    for (const OutlineArc& a : loop.arcs) {
        const double x = a.circle.x - ox, y = a.circle.y - oy, r = a.circle.r;
        const double from = a.arc.whole() ? 0 : a.arc.start * kPi / 180;
        const double to = a.arc.whole() ? 2 * kPi : a.arc.end * kPi / 180;
        twice
            += x * r * (std::sin(to) - std::sin(from)) - y * r * (std::cos(to) - std::cos(from)) + r * r * (to - from);
    }
    return twice / 2;
}

// Joins every arc's end to the start of the arc that follows it on the boundary: first among
// the arcs of the neighbour whose cover ends it, else the nearest start of any arc near
// enough. The arcs come by their disc, each disc's in order around it.
class Chainer {
public:
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    Chainer(const std::vector<VisibleArc>& arcs, const std::vector<Disc>& discs, double join)
        : arcs_(arcs),
          discs_(discs),
          join_(join),
          firstOfDisc_(discs.size() + 1, 0),
          taken_(arcs.size(), false)
    {
        for (const VisibleArc& a : arcs)
            ++firstOfDisc_[a.disc + 1];
        std::partial_sum(firstOfDisc_.begin(), firstOfDisc_.end(), firstOfDisc_.begin());
    }

    // The arc that follows arc k, which is no whole circle, and takes it; kNone if none is near.
    std::size_t next(std::size_t k)
    {
        const VisibleArc& a = arcs_[k];
        const Point end = pointAt(discs_[a.disc].circle, a.to);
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
        if (taken_[j] || arcs_[j].whole)
            return;
        const double dx = start.x - end.x, dy = start.y - end.y;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d <= bestDistance_) {
            bestDistance_ = d;
            best_ = j;
        }
    }

    void consider(std::size_t j, const Point& end)
    {
        consider(j, end, pointAt(discs_[arcs_[j].disc].circle, arcs_[j].from));
    }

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
        double angle = std::atan2(end.y - c.y, end.x - c.x) * 180 / kPi;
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
                starts_.push_back({pointAt(discs_[arcs_[j].disc].circle, arcs_[j].from), j});
            std::sort(starts_.begin(), starts_.end(),
                      [](const Start& x, const Start& y) { return x.point.x < y.point.x; });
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
    const std::vector<Disc>& discs_;
    double join_;
    std::vector<std::size_t> firstOfDisc_;  // the arcs of disc d are firstOfDisc_[d] .. [d + 1]
    std::vector<bool> taken_;
    std::vector<Start> starts_;
    std::size_t best_ = kNone;
    double bestDistance_ = 0;
};

}  // namespace

Outline outlineOf(std::span<const Circle> circles, const OutlineSettings& settings)
{
    Outline outline;
    std::vector<Disc> discs = discsOf(circles);
    if (discs.empty())
        return outline;
    bringIntoRange(discs);

    Triangulation triangulation;
    {
        const auto weighted = [&](std::size_t k) {
            const Circle& c = discs[k].circle;
            return Triangulation::Weighted_point({c.x, c.y}, c.r * c.r);
        };
        const InsertionOrder order = insertionOrder(discs);
        std::vector<std::pair<Triangulation::Weighted_point, std::size_t>> points;
        points.reserve(order.leaders.size());
        for (const std::size_t k : order.leaders)
            points.push_back({weighted(k), k});
        triangulation.insert(points.begin(), points.end());
        std::vector<std::pair<Triangulation::Weighted_point, std::size_t>>().swap(points);
        if (!order.followers.empty()) {
            std::vector<Triangulation::Face_handle> near(discs.size());
            for (auto v = triangulation.finite_vertices_begin(); v != triangulation.finite_vertices_end(); ++v)
                near[v->info()] = v->face();
            Triangulation::Face_handle hint;
            std::size_t group = discs.size();
            for (const auto& [k, leader] : order.followers) {
                if (leader != group) {
                    group = leader;
                    hint = near[leader];
                }
                const Triangulation::Vertex_handle v = triangulation.insert(weighted(k), hint);
                if (v != Triangulation::Vertex_handle()) {
                    v->info() = k;
                    hint = v->face();
                }
            }
        }
    }

    // A disc without a vertex is hidden: its power cell is empty, so every point of its circle
    // lies inside another disc.
    std::vector<Clip> clips(discs.size(), Clip{true, {}});
    for (auto v = triangulation.finite_vertices_begin(); v != triangulation.finite_vertices_end(); ++v)
        clips[v->info()].gone = false;
    for (auto e = triangulation.finite_edges_begin(); e != triangulation.finite_edges_end(); ++e) {
        const std::size_t a = e->first->vertex(Triangulation::cw(e->second))->info();
        const std::size_t b = e->first->vertex(Triangulation::ccw(e->second))->info();
        meet(discs, clips, a, b, settings, outline);
    }
    triangulation.clear();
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
    std::vector<VisibleArc> pieces;
    for (std::size_t k = 0; k < discs.size(); ++k)
        visibleArcs(k, clips[k], pieces);
    std::vector<Clip>().swap(clips);
    std::erase_if(pieces, [&](const VisibleArc& p) {
        const Circle& c = discs[p.disc].circle;
        return !p.whole
            && (p.to - p.from < settings.shortestDegrees
                || 2 * c.r * std::sin(std::min(p.to - p.from, 180.0) * kPi / 360)
                    < settings.shortestArc * magnitude(c));
    });

    const double size = std::max(highX - lowX, highY - lowY);
    Chainer chainer(pieces, discs, kLoopJoin * size);
    std::vector<std::size_t> next(pieces.size(), Chainer::kNone);
    for (std::size_t k = 0; k < pieces.size(); ++k)
        if (!pieces[k].whole)
            next[k] = chainer.next(k);
    // The arcs are in reading order of their circles, each circle's in order around it: a loop
    // begins at its first arc, so that the loops come out by their first circle.
    std::vector<bool> placed(pieces.size(), false);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (placed[k])
            continue;
        Loop loop;
        for (std::size_t j = k; j != Chainer::kNone && !placed[j]; j = next[j]) {
            placed[j] = true;
            const VisibleArc& p = pieces[j];
            const std::size_t source = discs[p.disc].source;
            loop.arcs.push_back({circles[source], p.whole ? Arc{} : toNormalForm(p.from, p.to), source});
            if (!p.whole && next[j] == Chainer::kNone)
                ++outline.openEnds;
        }
        loop.area = loopArea(loop);
        outline.loops.push_back(std::move(loop));
    }
    return outline;
}

}  // namespace envelope
