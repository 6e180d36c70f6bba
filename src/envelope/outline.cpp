// outline.cpp - the envelope of all the discs at once: the regular triangulation gives each
// disc its neighbours, each circle is clipped by theirs, and the arcs are chained into loops.

#include "envelope/outline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Regular_triangulation_2.h>
#include <CGAL/Regular_triangulation_face_base_2.h>
#include <CGAL/Regular_triangulation_vertex_base_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include "envelope/crossing.h"

namespace envelope {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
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
// inside it. Sorted by centre, then largest first, then reading order.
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

// The pair of neighbours a and b, as the lengths decide: apart, touching, one inside the
// other, or crossing, each circle then covered by the other between its two crossings.
void meet(std::vector<Disc>& discs, std::vector<Clip>& clips, std::size_t a, std::size_t b,
          const OutlineSettings& settings, Outline& outline)
{
    const Circle& p = discs[a].circle;
    const Circle& q = discs[b].circle;
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double o = std::sqrt(dx * dx + dy * dy);
    const double slack = settings.touching * std::max(magnitude(p), magnitude(q));
    const double sum = p.r + q.r, difference = std::fabs(p.r - q.r);
    const auto touch = [&](bool exact) {
        const std::size_t s = discs[a].source, t = discs[b].source;
        outline.contacts.push_back({std::min(s, t), std::max(s, t), exact});
    };
    if (o >= sum - slack) {
        if (o <= sum + slack)
            touch(o == sum);
        return;
    }
    const bool equalRadii = difference <= settings.equalRadii * std::max(p.r, q.r);
    if (o <= difference || (!equalRadii && o <= difference + slack)) {
        if (o >= difference - slack && !equalRadii)
            touch(o == difference);
        clips[p.r < q.r ? a : b].gone = true;
        return;
    }
    const CrossingHalves h = crossingHalves(p, q, o);
    if (h.apartOnStored == 0 || h.apartOnAdded == 0) {
        touch(false);
        return;
    }
    const double toward = std::atan2(dy, dx) * 180 / kPi;
    const double from = foldDegrees(toward - h.onStored);
    clips[a].covers.push_back({from, from + 2 * h.onStored, b});
    const double back = foldDegrees(toward + 180 - h.onAdded);
    clips[b].covers.push_back({back, back + 2 * h.onAdded, a});
}

// An arc as it is chained: the disc it belongs to, its ends in degrees (from below to), the
// neighbour whose cover begins where it ends, and its two end points.
struct VisibleArc {
    std::size_t disc = 0;
    double from = 0, to = 0;
    std::size_t endsAt = 0;
    bool whole = false;
    double startX = 0, startY = 0, endX = 0, endY = 0;
};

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

void placeEnds(VisibleArc& p, const Circle& c)
{
    const double a = p.from * kPi / 180, b = p.to * kPi / 180;
    p.startX = c.x + c.r * std::cos(a);
    p.startY = c.y + c.r * std::sin(a);
    p.endX = c.x + c.r * std::cos(b);
    p.endY = c.y + c.r * std::sin(b);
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
// enough. next[k] is the arc after arc k, or none.
class Chainer {
public:
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    Chainer(const std::vector<VisibleArc>& pieces, std::size_t discs, double join) : pieces_(pieces), join_(join)
    {
        ofDisc_.assign(discs + 1, 0);
        for (const VisibleArc& p : pieces)
            ++ofDisc_[p.disc + 1];
        std::partial_sum(ofDisc_.begin(), ofDisc_.end(), ofDisc_.begin());
        byDisc_.resize(pieces.size());
        std::vector<std::size_t> at(ofDisc_.begin(), ofDisc_.end() - 1);
        for (std::size_t k = 0; k < pieces.size(); ++k)
            byDisc_[at[pieces[k].disc]++] = k;
        byX_.resize(pieces.size());
        std::iota(byX_.begin(), byX_.end(), 0);
        std::sort(byX_.begin(), byX_.end(),
                  [&](std::size_t a, std::size_t b) { return pieces[a].startX < pieces[b].startX; });
        taken_.assign(pieces.size(), false);
    }

    std::size_t next(std::size_t k)
    {
        const VisibleArc& p = pieces_[k];
        std::size_t best = kNone;
        double bestDistance = join_;
        const auto consider = [&](std::size_t j) {
            if (taken_[j] || pieces_[j].whole)
                return;
            const double d = std::hypot(pieces_[j].startX - p.endX, pieces_[j].startY - p.endY);
            if (d <= bestDistance) {
                bestDistance = d;
                best = j;
            }
        };
        for (std::size_t q = ofDisc_[p.endsAt]; q < ofDisc_[p.endsAt + 1]; ++q)
            consider(byDisc_[q]);
        if (best == kNone) {
            auto it = std::lower_bound(byX_.begin(), byX_.end(), p.endX - join_,
                                       [&](std::size_t j, double x) { return pieces_[j].startX < x; });
            for (; it != byX_.end() && pieces_[*it].startX <= p.endX + join_; ++it)
                consider(*it);
        }
        if (best != kNone)
            taken_[best] = true;
        return best;
    }

private:
    const std::vector<VisibleArc>& pieces_;
    double join_;
    std::vector<std::size_t> ofDisc_, byDisc_, byX_;
    std::vector<bool> taken_;
};

}  // namespace

Outline outlineOf(std::span<const Circle> circles, const OutlineSettings& settings)
{
    Outline outline;
    std::vector<Disc> discs = discsOf(circles);
    if (discs.empty())
        return outline;
    bringIntoRange(discs);

    std::vector<std::pair<Triangulation::Weighted_point, std::size_t>> points;
    points.reserve(discs.size());
    for (std::size_t k = 0; k < discs.size(); ++k) {
        const Circle& c = discs[k].circle;
        points.push_back({Triangulation::Weighted_point({c.x, c.y}, c.r * c.r), k});
    }
    Triangulation triangulation;
    triangulation.insert(points.begin(), points.end());
    std::vector<std::pair<Triangulation::Weighted_point, std::size_t>>().swap(points);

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
        return !p.whole && c.r * (p.to - p.from) * kPi / 180 < settings.shortestArc * magnitude(c);
    });
    // In reading order, so that the loops come out by their first circle.
    std::sort(pieces.begin(), pieces.end(), [&](const VisibleArc& a, const VisibleArc& b) {
        const std::size_t s = discs[a.disc].source, t = discs[b.disc].source;
        return s != t ? s < t : a.from < b.from;
    });
    for (VisibleArc& p : pieces)
        placeEnds(p, discs[p.disc].circle);

    const double size = std::max(highX - lowX, highY - lowY);
    Chainer chainer(pieces, discs.size(), kLoopJoin * size);
    std::vector<std::size_t> next(pieces.size(), Chainer::kNone);
    for (std::size_t k = 0; k < pieces.size(); ++k)
        if (!pieces[k].whole)
            next[k] = chainer.next(k);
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
