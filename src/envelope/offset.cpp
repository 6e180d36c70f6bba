// offset.cpp - the inward offsets: the grown envelope's arcs pulled in and its inner corners
// rounded, cut where they cross, and the parts that keep their distance chained into loops.
//
// A point lies on the boundary of the shrunk region exactly where its distance from the grown
// envelope is the distance shrunk by. Every point of a pulled-in arc or of a corner's arc lies
// at that distance from one point of the envelope (the arc's own point straight out, or the
// corner); it is on the boundary unless another point of the envelope is nearer. Cut at every
// crossing, each part is wholly on the boundary or wholly off it, so one point of it decides:
// its middle, held to the envelope's arcs near it.

#include "envelope/offset.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>

#include "envelope/loop_nesting.h"
#include "envelope/tolerances.h"
#include "envelope/trigonometry.h"

namespace envelope {

namespace {

// An arc of the offset or of the grown envelope: its circle, its range in normal form (from
// below to, counter-clockwise; 0..360 for a whole circle) with the points there, its direction
// of travel and source.
struct Piece {
    Circle circle;
    double from = 0, to = 360;
    Point first, last;
    bool whole = false;
    bool ccw = true;
    std::optional<std::size_t> source;
};

// The angle a lifted into the turn that begins at from.
double lift(double a, double from)
{
    while (a < from)
        a += 360;
    while (a >= from + 360)
        a -= 360;
    return a;
}

bool inRange(const Piece& p, double degrees)
{
    return p.whole || lift(degrees, p.from) <= p.to;
}

double angleOf(const Circle& c, const Point& p)
{
    return atan2Degrees(p.y - c.y, p.x - c.x);
}

// The length of (x, y) from IEEE operations alone: the C libraries' hypot rounds differently
// from one to the next, and the answer must be the same doubles on every build. The numbers
// are bounded far below where the squares overflow.
double length(double x, double y)
{
    return std::sqrt(x * x + y * y);
}

double distance(const Point& a, const Point& b)
{
    return length(a.x - b.x, a.y - b.y);
}

struct Box {
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    void add(const Point& p)
    {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    void add(const Box& b)
    {
        x0 = std::min(x0, b.x0);
        y0 = std::min(y0, b.y0);
        x1 = std::max(x1, b.x1);
        y1 = std::max(y1, b.y1);
    }
    bool meets(const Box& b) const { return x0 <= b.x1 && b.x0 <= x1 && y0 <= b.y1 && b.y0 <= y1; }
};

// The box of an arc: its ends and the points of it furthest along each axis.
Box boxOf(const Piece& p)
{
    const Circle& c = p.circle;
    Box b;
    if (p.whole) {
        b.add(Point{c.x - c.r, c.y - c.r});
        b.add(Point{c.x + c.r, c.y + c.r});
        return b;
    }
    b.add(p.first);
    b.add(p.last);
    for (int quarter = 0; quarter < 4; ++quarter)
        if (inRange(p, 90.0 * quarter))
            b.add(Point{c.x
                            + c.r
                                * (quarter == 0       ? 1
                                       : quarter == 2 ? -1
                                                      : 0),
                        c.y
                            + c.r
                                * (quarter == 1       ? 1
                                       : quarter == 3 ? -1
                                                      : 0)});
    return b;
}

// A grid over the drawing holding, in each cell, the items whose boxes reach into it.
class Buckets {
public:
    Buckets(const std::vector<Box>& boxes, double side)
    {
        for (const Box& b : boxes)
            all_.add(b);
        const double most = 4.0 * static_cast<double>(boxes.size()) + 1;
        double cols = std::max(1.0, (all_.x1 - all_.x0) / side), rows = std::max(1.0, (all_.y1 - all_.y0) / side);
        if (!(cols * rows <= most)) {
            const double shrink = std::sqrt(cols * rows / most);
            cols = std::max(1.0, cols / shrink);
            rows = std::max(1.0, rows / shrink);
        }
        cols_ = static_cast<std::size_t>(cols);
        rows_ = static_cast<std::size_t>(rows);
        first_.assign(cols_ * rows_ + 1, 0);
        for (const Box& b : boxes)
            eachCell(b, [&](std::size_t cell) { ++first_[cell + 1]; });
        std::partial_sum(first_.begin(), first_.end(), first_.begin());
        items_.resize(first_.back());
        std::vector<std::size_t> next(first_.begin(), first_.end() - 1);
        for (std::size_t k = 0; k < boxes.size(); ++k)
            eachCell(boxes[k], [&](std::size_t cell) { items_[next[cell]++] = k; });
    }

    std::size_t cells() const { return cols_ * rows_; }
    std::span<const std::size_t> cell(std::size_t k) const
    {
        return {items_.data() + first_[k], first_[k + 1] - first_[k]};
    }
    // The cell that holds the point.
    std::size_t cellAt(double x, double y) const { return row(y) * cols_ + column(x); }

    // f(cell) for every cell the box reaches.
    template <typename F> void eachCell(const Box& b, const F& f) const
    {
        for (std::size_t r = row(b.y0), r1 = row(b.y1); r <= r1; ++r)
            for (std::size_t c = column(b.x0), c1 = column(b.x1); c <= c1; ++c)
                f(r * cols_ + c);
    }

private:
    static std::size_t place(double v, double lo, double hi, std::size_t n)
    {
        const double at = hi > lo ? (v - lo) / (hi - lo) * static_cast<double>(n) : 0;
        return std::min(n - 1, static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(n))));
    }
    std::size_t column(double x) const { return place(x, all_.x0, all_.x1, cols_); }
    std::size_t row(double y) const { return place(y, all_.y0, all_.y1, rows_); }

    Box all_;
    std::size_t cols_ = 1, rows_ = 1;
    std::vector<std::size_t> first_, items_;
};

double meanSide(const std::vector<Box>& boxes)
{
    double sum = 0;
    for (const Box& b : boxes)
        sum += std::max(b.x1 - b.x0, b.y1 - b.y0);
    return boxes.empty() ? 1 : sum / static_cast<double>(boxes.size());
}

// Where a piece is cut: the angle on it, lifted into its range, and the point.
struct Cut {
    std::size_t piece = 0;
    double angle = 0;
    Point point;
};

// Whether the direction from the arc's centre to p lies within its range, told by the sides of
// its end points, with no angle worked out.
bool faces(const Piece& e, const Point& p)
{
    if (e.whole)
        return true;
    const Circle& c = e.circle;
    const double dx = p.x - c.x, dy = p.y - c.y;
    const double fx = e.first.x - c.x, fy = e.first.y - c.y, lx = e.last.x - c.x, ly = e.last.y - c.y;
    const bool afterFirst = fx * dy - fy * dx >= 0, beforeLast = dx * ly - dy * lx >= 0;
    return e.to - e.from <= 180 ? afterFirst && beforeLast : afterFirst || beforeLast;
}

// The points where the circles of two pieces cross, or the one point where they touch within
// the tolerance, each as it lies on either circle.
template <typename Out> void crossingsOf(const Circle& p, const Circle& q, double touching, const Out& out)
{
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double d = length(dx, dy);
    if (d == 0)
        return;
    const double ux = dx / d, uy = dy / d;
    const double sum = p.r + q.r, diff = std::fabs(p.r - q.r);
    if (d > sum + touching || d < diff - touching)
        return;
    if (std::fabs(d - sum) <= touching) {
        out(Point{p.x + p.r * ux, p.y + p.r * uy}, Point{q.x - q.r * ux, q.y - q.r * uy});
        return;
    }
    if (std::fabs(d - diff) <= touching) {
        const double side = p.r > q.r ? 1 : -1;
        out(Point{p.x + side * p.r * ux, p.y + side * p.r * uy}, Point{q.x + side * q.r * ux, q.y + side * q.r * uy});
        return;
    }
    const double along = (d * d + p.r * p.r - q.r * q.r) / (2 * d);
    const double h = std::sqrt(std::max(0.0, p.r * p.r - along * along));
    for (const double sign : {1.0, -1.0}) {
        const Point x{p.x + along * ux - sign * h * uy, p.y + along * uy + sign * h * ux};
        out(x, x);
    }
}

// A part of a piece between two cuts that lies on the boundary, with its end points in its
// direction of travel.
struct Part {
    Piece piece;
    Point start, end;
};

// A point a little way along the part from its start (forwards) or back from its end: what
// tells the way on where several parts meet in one point.
Point stepInto(const Part& p, bool fromStart)
{
    const double sweep = p.piece.to - p.piece.from;
    const double step = std::min(sweep / 2, 1.0);
    // The start of travel is from for a counter-clockwise part, to for a clockwise one.
    const bool atFrom = fromStart == p.piece.ccw;
    return pointAt(p.piece.circle, atFrom ? p.piece.from + step : p.piece.to - step);
}

// The parts chained end to start: the next of a part is the start nearest its end, within
// join; of several starts in one point (loops that touch there), the one met first turning
// clockwise from the way back, which keeps the region on the left and the loops apart.
std::vector<std::size_t> chainParts(const std::vector<Part>& parts, double join)
{
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> next(parts.size(), kNone);
    struct Start {
        Point point;
        std::size_t part = 0;
    };
    std::vector<Start> byX;
    byX.reserve(parts.size());
    for (std::size_t k = 0; k < parts.size(); ++k)
        if (!parts[k].piece.whole)
            byX.push_back({parts[k].start, k});
    std::sort(byX.begin(), byX.end(), [](const Start& a, const Start& b) {
        return a.point.x != b.point.x ? a.point.x < b.point.x : a.part < b.part;
    });
    std::vector<bool> taken(parts.size(), false);
    std::vector<std::size_t> near;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (parts[k].piece.whole)
            continue;
        const Point end = parts[k].end;
        near.clear();
        auto it = std::lower_bound(byX.begin(), byX.end(), end.x - join,
                                   [](const Start& a, double x) { return a.point.x < x; });
        for (; it != byX.end() && it->point.x <= end.x + join; ++it)
            if (!taken[it->part] && distance(it->point, end) <= join)
                near.push_back(it->part);
        // A part follows itself only where it is all of its loop.
        if (near.size() > 1)
            near.erase(std::remove(near.begin(), near.end(), k), near.end());
        if (near.empty())
            continue;
        std::size_t best = near.front();
        if (near.size() > 1) {
            const Point back = stepInto(parts[k], false);
            const double backAngle = atan2Degrees(back.y - end.y, back.x - end.x);
            double least = HUGE_VAL;
            for (const std::size_t j : near) {
                const Point ahead = stepInto(parts[j], true);
                const double turn = foldDegrees(backAngle - atan2Degrees(ahead.y - end.y, ahead.x - end.x));
                const double clockwise = turn == 0 ? 360 : turn;
                if (clockwise < least) {
                    least = clockwise;
                    best = j;
                }
            }
        }
        taken[best] = true;
        next[k] = best;
    }
    return next;
}

// The loop's arcs as the outline holds them, its joins one point each (worked out on the
// smaller circle of the two), and its signed area, taken about its first circle's centre.
Loop loopOf(const std::vector<Part>& parts, const std::vector<std::size_t>& order, bool closed)
{
    Loop loop;
    loop.closed = closed;
    loop.arcs.reserve(order.size());
    const double ox = parts[order.front()].piece.circle.x, oy = parts[order.front()].piece.circle.y;
    double twice = 0;
    for (const std::size_t k : order) {
        const Part& p = parts[k];
        OutlineArc a;
        a.circle = p.piece.circle;
        a.arc = p.piece.whole ? Arc{} : Arc{p.piece.from, p.piece.to};
        a.ccw = p.piece.ccw;
        a.source = p.piece.source;
        a.start = p.start;
        a.end = p.end;
        // The integral of (x dy - y dx) along the arc: r sin and r cos at its ends are its end
        // points less the centre.
        const Circle& c = a.circle;
        const double sweep = p.piece.whole ? 360 : p.piece.to - p.piece.from;
        const double x = c.x - ox, y = c.y - oy, radians = (p.piece.ccw ? sweep : -sweep) * kPi / 180;
        twice += x * (p.end.y - p.start.y) - y * (p.end.x - p.start.x) + c.r * c.r * radians;
        loop.arcs.push_back(a);
    }
    loop.area = twice / 2;
    const std::size_t n = loop.arcs.size();
    for (std::size_t j = 0; j + 1 < n || (closed && j + 1 == n && n > 1); ++j) {
        OutlineArc& a = loop.arcs[j];
        OutlineArc& b = loop.arcs[(j + 1) % n];
        if (a.circle.r <= b.circle.r)
            b.start = a.end;
        else
            a.end = b.start;
    }
    return loop;
}

double magnitude(const Circle& c)
{
    return std::max({std::fabs(c.x), std::fabs(c.y), c.r});
}

}  // namespace

Outline offsetOutlineOf(std::span<const Circle> circles, const Offsets& offsets, const OutlineSettings& settings)
{
    if (offsets.round == 0 && offsets.shrink == 0)
        return outlineOf(circles, settings);
    const double s = offsets.round + offsets.shrink;
    std::vector<Circle> grown(circles.begin(), circles.end());
    for (Circle& c : grown)
        if (c.r > 0)
            c.r += offsets.round;
    OutlineSettings unnested = settings;
    unnested.nest = false;
    Outline base = outlineOf(grown, unnested);
    std::vector<Circle>().swap(grown);
    Outline result;

    // The envelope's arcs, and the pieces: each arc pulled in by s, and at each inner corner the
    // arc of radius s about it from the one arc's inward normal to the next's, clockwise.
    std::vector<Piece> edges, pieces;
    std::vector<Point> points;  // whole circles pulled in to their centre
    Box drawing;
    double largest = 0;
    for (const Loop& loop : base.loops) {
        const std::size_t n = loop.arcs.size();
        for (std::size_t j = 0; j < n; ++j) {
            const OutlineArc& a = loop.arcs[j];
            const Circle& c = a.circle;
            drawing.add(Point{c.x - c.r, c.y - c.r});
            drawing.add(Point{c.x + c.r, c.y + c.r});
            largest = std::max(largest, magnitude(c));
            const bool whole = a.arc.whole();
            const Piece edge{c,       whole ? 0 : a.arc.start, whole ? 360 : a.arc.end, a.start, a.end, whole, true,
                             a.source};
            edges.push_back(edge);
            if (c.r > s) {
                // The same angles on the circle pulled in: its end points moved toward the centre.
                Piece in = edge;
                const double share = (c.r - s) / c.r;
                in.circle.r = c.r - s;
                in.first = {c.x + share * (a.start.x - c.x), c.y + share * (a.start.y - c.y)};
                in.last = {c.x + share * (a.end.x - c.x), c.y + share * (a.end.y - c.y)};
                pieces.push_back(in);
            } else if (c.r == s && whole) {
                points.push_back({c.x, c.y});
            }
            if (whole || (j + 1 == n && !loop.closed))
                continue;
            const OutlineArc& b = loop.arcs[(j + 1) % n];
            const Point v = a.end;
            const double fromA = atan2Degrees(c.y - v.y, c.x - v.x);
            const double toB = atan2Degrees(b.circle.y - v.y, b.circle.x - v.x);
            const double sweep = foldDegrees(fromA - toB);
            if (sweep <= 0 || sweep >= 180)
                continue;
            const Arc range = toNormalForm(toB, fromA);
            const auto toward = [&](const Circle& to) {
                const double dx = to.x - v.x, dy = to.y - v.y, d = length(dx, dy);
                return Point{v.x + s * dx / d, v.y + s * dy / d};
            };
            pieces.push_back({{v.x, v.y, s},
                              range.start,
                              range.start + sweep,
                              toward(b.circle),
                              toward(c),
                              false,
                              false,
                              std::nullopt});
        }
    }
    // Each stage's arrays are freed once the next is made: the grown envelope now.
    std::vector<Loop>().swap(base.loops);
    // A fraction of the drawing's size, and beside it the rounding of coordinates far from
    // the origin.
    const double size = std::max(drawing.x1 - drawing.x0, drawing.y1 - drawing.y0);
    const double touching = kOffsetTouching * size + kOffsetRounding * largest;

    // Every crossing of two pieces cuts both; a pair is met in the one cell where the lower
    // corner of the overlap of their boxes lies.
    // The boxes reach out by the tolerance, so that pieces that only touch within it meet.
    std::vector<Box> boxes;
    boxes.reserve(pieces.size());
    for (const Piece& p : pieces) {
        Box b = boxOf(p);
        b.add(Point{b.x0 - touching, b.y0 - touching});
        b.add(Point{b.x1 + touching, b.y1 + touching});
        boxes.push_back(b);
    }
    std::vector<Cut> cuts;
    {
        const Buckets grid(boxes, meanSide(boxes));
        for (std::size_t cell = 0; cell < grid.cells(); ++cell) {
            const std::span<const std::size_t> here = grid.cell(cell);
            for (std::size_t x = 0; x < here.size(); ++x)
                for (std::size_t y = x + 1; y < here.size(); ++y) {
                    const std::size_t i = std::min(here[x], here[y]), j = std::max(here[x], here[y]);
                    const Box& bi = boxes[i];
                    const Box& bj = boxes[j];
                    if (!bi.meets(bj) || grid.cellAt(std::max(bi.x0, bj.x0), std::max(bi.y0, bj.y0)) != cell)
                        continue;
                    const Piece& p = pieces[i];
                    const Piece& q = pieces[j];
                    crossingsOf(p.circle, q.circle, touching, [&](const Point& onP, const Point& onQ) {
                        const double a = angleOf(p.circle, onP), b = angleOf(q.circle, onQ);
                        if (inRange(p, a) && inRange(q, b)) {
                            cuts.push_back({i, p.whole ? foldDegrees(a) : lift(a, p.from), onP});
                            cuts.push_back({j, q.whole ? foldDegrees(b) : lift(b, q.from), onQ});
                        }
                    });
                }
        }
    }
    std::vector<Box>().swap(boxes);
    std::sort(cuts.begin(), cuts.end(),
              [](const Cut& a, const Cut& b) { return a.piece != b.piece ? a.piece < b.piece : a.angle < b.angle; });

    const double join = kLoopJoin * size + kOffsetRounding * largest;
    // The parts between the cuts that keep their distance; the grid of the grown envelope's
    // arcs is freed with them once they are made.
    std::vector<Part> parts;
    {
        // Whether a point comes nearer than the distance to an arc of the grown envelope.
        const double within = s - touching;
        const Buckets edgeGrid = [&] {
            std::vector<Box> edgeBoxes;
            edgeBoxes.reserve(edges.size());
            for (const Piece& e : edges)
                edgeBoxes.push_back(boxOf(e));
            return Buckets(edgeBoxes, std::max(meanSide(edgeBoxes), 2 * s));
        }();
        const auto tooNear = [&](const Point& m) {
            Box around;
            around.add(Point{m.x - s, m.y - s});
            around.add(Point{m.x + s, m.y + s});
            bool near = false;
            edgeGrid.eachCell(around, [&](std::size_t cell) {
                for (const std::size_t k : edgeGrid.cell(cell)) {
                    if (near)
                        return;
                    const Piece& e = edges[k];
                    const double d = length(m.x - e.circle.x, m.y - e.circle.y);
                    if (!(std::fabs(d - e.circle.r) < within))
                        continue;
                    if (d == 0 || faces(e, m)) {
                        near = true;
                        return;
                    }
                    near = distance(m, e.first) < within || distance(m, e.last) < within;
                }
            });
            return near;
        };
        for (const Point& p : points)
            if (!tooNear(p))
                result.collapsed.push_back(p);

        const auto keep = [&](const Piece& piece, double from, const Point& first, double to, const Point& last,
                              bool whole) {
            const Circle& c = piece.circle;
            const double sweep = to - from;
            // A part no longer than the join is no part of the drawing (a corner between
            // near-copies of a circle, say): the parts either side of it join without it, where
            // it could otherwise close on itself.
            if (!whole
                && (sweep < settings.shortestDegrees
                    || 2 * c.r * sinCosDegrees(std::min(sweep, 180.0) / 2).sin < settings.shortestArc * magnitude(c)
                    || c.r * sweep * kPi / 180 <= join))
                return;
            if (tooNear(pointAt(c, whole ? 0 : from + sweep / 2)))
                return;
            Part part{piece, {}, {}};
            part.piece.from = whole ? 0 : from;
            part.piece.to = whole ? 360 : to;
            part.piece.whole = whole;
            part.piece.first = first;
            part.piece.last = last;
            part.start = piece.ccw ? first : last;
            part.end = piece.ccw ? last : first;
            parts.push_back(part);
        };
        std::vector<Cut> ends;
        for (std::size_t k = 0, at = 0; k < pieces.size(); ++k) {
            const Piece& p = pieces[k];
            ends.clear();
            for (; at < cuts.size() && cuts[at].piece == k; ++at)
                if (p.whole || (cuts[at].angle > p.from && cuts[at].angle < p.to))
                    ends.push_back(cuts[at]);
            if (ends.empty()) {
                const Point first = p.whole ? pointAt(p.circle, 0) : p.first;
                keep(p, p.from, first, p.to, p.whole ? first : p.last, p.whole);
                continue;
            }
            if (p.whole) {
                ends.push_back(ends.front());
                ends.back().angle += 360;
            } else {
                ends.insert(ends.begin(), Cut{k, p.from, p.first});
                ends.push_back(Cut{k, p.to, p.last});
            }
            // A clockwise piece is travelled from its last part to its first.
            const std::size_t n = ends.size() - 1;
            for (std::size_t j = 0; j < n; ++j) {
                const Cut& from = ends[p.ccw ? j : n - 1 - j];
                const Cut& to = ends[(p.ccw ? j : n - 1 - j) + 1];
                keep(p, from.angle, from.point, to.angle, to.point, false);
            }
        }
    }

    std::vector<Piece>().swap(pieces);
    std::vector<Cut>().swap(cuts);
    std::vector<Piece>().swap(edges);

    // The loops, each from its first part not yet placed; ordered by the first circle of each.
    const std::vector<std::size_t> next = chainParts(parts, join);
    std::vector<bool> placed(parts.size(), false);
    std::vector<std::pair<std::size_t, Loop>> loops;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (placed[k])
            continue;
        std::vector<std::size_t> order;
        std::size_t j = k;
        for (; j != std::numeric_limits<std::size_t>::max() && !placed[j]; j = next[j]) {
            placed[j] = true;
            order.push_back(j);
        }
        Loop loop = loopOf(parts, order, j == k || parts[k].piece.whole);
        std::size_t first = std::numeric_limits<std::size_t>::max();
        for (const OutlineArc& a : loop.arcs)
            if (a.source)
                first = std::min(first, *a.source);
        loops.emplace_back(first, std::move(loop));
    }
    std::stable_sort(loops.begin(), loops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [first, loop] : loops)
        result.loops.push_back(std::move(loop));
    if (settings.nest)
        nestLoops(result.loops);
    return result;
}

}  // namespace envelope
