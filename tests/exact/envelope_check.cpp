// envelope_check.cpp - the three checks of an envelope against the exact boundary, done
// on angle intervals of each circle: what a record covers of its circle, and what the
// exact boundary arcs cover, measured as chords (the distance on the drawing).

#include "envelope_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace exact {

namespace {

// Turns input circles, their exact union boundary and the filter's records into a verdict by
// comparing angle intervals. Records are first matched to input circles, and the index tables
// built there carry the later checks from a record to its boundary arcs and from an arc to its
// records. Coverage questions go through one interval routine, which returns the missed pieces
// with their chord distances; distances to other circles are sampled instead. The checks share one
// verdict that keeps the first fault's text, a fault count and the worst distances, so their order
// decides which fault is reported first. Angles are radians inside and degrees in records and
// messages.
constexpr double kTurn = 2 * std::numbers::pi;
constexpr double kDegree = std::numbers::pi / 180;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Distances to arcs of other circles are measured at this many steps along a piece;
// they are only wanted where no arc of the piece's own circle is near it.
constexpr int kSamples = 32;

double wrap(double angle)
{
    // fmod keeps the sign of its first argument, so a negative angle comes back between minus one
    // turn and 0 and needs a turn added: -90 degrees becomes 270.
    const double a = std::fmod(angle, kTurn);
    return a < 0 ? a + kTurn : a;
}

// An arc of a circle: counter-clockwise from start (in 0..2π) over length (0..2π).
struct Span {
    double start = 0, length = 0;
};

// A piece of a target span that no covering span reaches: its angles, and the farthest
// any of its points lies from the covered part, as a chord.
struct Gap {
    double from, to;
    double distance;
};

// The angle is capped at half a turn, where the chord is the diameter; past that the sine would
// fall again and a farther point would seem nearer. Radius 10 and 60 degrees give 2 * 10 * sin(30
// degrees) = 10.
double chord(double radius, double angle)
{
    return 2 * radius * std::sin(std::min(angle, std::numbers::pi) / 2);
}

// Works in offsets from the target's start, so the target is simply 0..length. In degrees, a
// target from 350 over 40 with a cover from 0 over 20 gives the covered offsets 10..30 and the
// single gap 30..370. The target meets that gap twice: at 30..40, returned as 380..390, and one
// turn later at 360..370, returned as 350..360. Returned angles may therefore exceed a full turn.
std::vector<Gap> uncovered(Span target, const std::vector<Span>& cover, double radius)
{
    // A whole circle is measured from a covered point, so that no gap is cut in two at its start.
    if (target.length >= kTurn && !cover.empty())
        target.start = cover.front().start;
    std::vector<std::pair<double, double>> covered;  // offsets from the target's start
    for (const Span& c : cover) {
        // One full-turn span covers whatever the target is, so the other spans no longer matter.
        if (c.length >= kTurn)
            return {};
        const double o = wrap(c.start - target.start);
        covered.emplace_back(o, std::min(o + c.length, kTurn));
        // A span running past the end of the turn is split, its remainder starting again at offset
        // 0; the sort and merge below need pieces that do not wrap.
        if (o + c.length > kTurn)
            covered.emplace_back(0, o + c.length - kTurn);
    }
    // With no covered point there is nothing to measure from. The infinite distance exceeds any
    // finite tolerance, so a caller cannot mistake this for a small gap.
    if (covered.empty())
        return {{target.start, target.start + target.length, kInfinity}};
    std::sort(covered.begin(), covered.end());
    std::vector<std::pair<double, double>> merged;
    for (const auto& piece : covered) {
        // Sorted by start, a piece can only join the last merged one. Touching pieces join as
        // well, so adjoining arcs leave no gap of zero length.
        if (!merged.empty() && piece.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, piece.second);
        else
            merged.push_back(piece);
    }
    // The gaps between covered pieces, the last one running on through a full turn to
    // the first piece; the target is laid on them at its offset and one turn later.
    std::vector<std::pair<double, double>> gaps;
    for (std::size_t k = 0; k + 1 < merged.size(); ++k)
        gaps.emplace_back(merged[k].second, merged[k + 1].first);
    // With a single merged piece this is the only gap, from its end round to its own start. If
    // that piece fills the whole turn, the gap is empty and is skipped below.
    gaps.emplace_back(merged.back().second, merged.front().first + kTurn);
    std::vector<Gap> out;
    for (const auto& [g0, g1] : gaps) {
        if (!(g1 > g0))
            continue;
        for (const double shift : {0.0, kTurn}) {
            const double j0 = std::max(g0, shift), j1 = std::min(g1, shift + target.length);
            // Equality is let through, so a target of length 0 inside a gap is still measured as a
            // point.
            if (j0 > j1)
                continue;
            // The distance to the nearer end of a gap grows up to its middle and then falls. The
            // worst point of the piece is thus the middle if the piece contains it, and otherwise
            // one of the piece's two ends. In the gap 30..370 the middle is 200, so the piece
            // 30..40 is worst at 40, which is 10 degrees from cover.
            const double mid = (g0 + g1) / 2;
            const double worst
                = j0 <= mid && mid <= j1 ? mid - g0 : std::max(std::min(j0 - g0, g1 - j0), std::min(j1 - g0, g1 - j1));
            // A piece that only touches the edge of the cover has distance 0 and is dropped.
            if (worst > 0)
                out.push_back({target.start + j0 - shift, target.start + j1 - shift, chord(radius, worst)});
        }
    }
    return out;
}

// Both ends count as inside. Measuring from the span's start makes spans across angle 0 work: for
// a span from 350 over 20 degrees, angle 5 lies 15 degrees in.
bool within(double angle, const Span& s)
{
    return wrap(angle - s.start) <= s.length;
}

// A span on a placed circle, for distances across circles.
struct PlacedArc {
    double x, y, r;
    Span span;
};

double distanceToArc(double px, double py, const PlacedArc& a)
{
    const double qx = px - a.x, qy = py - a.y;
    const double rho = std::hypot(qx, qy);
    // If the point's direction falls within the arc, the nearest arc point is on the same ray and
    // the distance is purely radial; otherwise it is one of the two arc ends. The centre has no
    // direction, so it takes the end branch, where both distances equal the radius.
    if (rho > 0 && within(std::atan2(qy, qx), a.span))
        return std::abs(rho - a.r);
    const double e0 = a.span.start, e1 = a.span.start + a.span.length;
    return std::min(std::hypot(qx - a.r * std::cos(e0), qy - a.r * std::sin(e0)),
                    std::hypot(qx - a.r * std::cos(e1), qy - a.r * std::sin(e1)));
}

// The farthest that the points at angles from..to of a circle lie from the nearest of
// the arcs, measured at sample points.
double farthestFrom(const Circle& c, double from, double to, const std::vector<PlacedArc>& others)
{
    double worst = 0;
    // Steps 0 to kSamples include both ends of the piece. If there are no arcs to compare with,
    // nearest stays infinite and so does the result.
    for (int k = 0; k <= kSamples; ++k) {
        const double t = from + (to - from) * k / kSamples;
        const double px = c.x + c.r * std::cos(t), py = c.y + c.r * std::sin(t);
        double nearest = kInfinity;
        for (const PlacedArc& o : others)
            nearest = std::min(nearest, distanceToArc(px, py, o));
        worst = std::max(worst, nearest);
    }
    return worst;
}

// Only the whole flag makes a full circle out of equal angles; without it, equal start and end
// give a span of length 0.
Span recordSpan(const EnvelopeRecord& rec)
{
    if (rec.whole)
        return {0, kTurn};
    // An end below its start means that the arc passes angle 0: from 350 to 10 degrees the
    // difference is -340, which wraps to 20. A difference above one turn is capped to a full turn.
    double length = (rec.endDegrees - rec.startDegrees) * kDegree;
    if (length < 0)
        length = wrap(length);
    return {wrap(rec.startDegrees * kDegree), std::min(length, kTurn)};
}

std::string number(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", v);
    return buf;
}

std::string degrees(double radians)
{
    // Wrapping here brings gap angles past a full turn back into range, so 380 degrees prints as
    // 20. The length in piece() comes from the unwrapped difference and is not affected.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9f", wrap(radians) / kDegree);
    return buf;
}

// A piece of a circle in words: where it runs, and how long it is.
std::string piece(const Gap& g)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", (g.to - g.from) / kDegree);
    return "from " + degrees(g.from) + " to " + degrees(g.to) + " degrees (" + buf + " degrees long)";
}

std::string circleText(const std::vector<Circle>& circles, std::size_t i)
{
    char buf[128];
    // Circles are numbered from 1 in messages, and 17 significant digits are enough to recover the
    // exact double.
    std::snprintf(buf, sizeof buf, "circle %zu (ci %.17g %.17g %.17g)", i + 1, circles[i].x, circles[i].y,
                  circles[i].r);
    return buf;
}

std::string recordText(const EnvelopeRecord& rec)
{
    return "line " + std::to_string(rec.line) + " \"" + rec.text + "\"";
}

// How far apart two circles lie at their farthest, for circles that are nearly one.
double circleOffset(double x0, double y0, double r0, double x1, double y1, double r1)
{
    return std::hypot(x1 - x0, y1 - y0) + std::abs(r1 - r0);
}

// Serves one call of run(): the record and circle tables are appended to and never reset as a
// whole. It keeps references to its inputs, which must outlive it.
class Checker {
public:
    Checker(const std::vector<Circle>& circles, const UnionBoundary& boundary, const FilterResult& result,
            double relative)
        : circles_(circles),
          boundary_(boundary),
          result_(result)
    {
        // Starting at 1 keeps the tolerance from shrinking with a tiny drawing. With a largest
        // number of 5000 and a relative tolerance of 1e-6, the tolerance is 0.005 and the
        // tiny-curve limit 5e-9.
        double magnitude = 1;
        for (const Circle& c : circles)
            magnitude = std::max({magnitude, std::abs(c.x), std::abs(c.y), std::abs(c.r)});
        tolerance_ = relative * magnitude;
        tinyCurve_ = std::min(1e-12, relative) * magnitude;
        v_.tolerance = tolerance_;
        // Counts every record of the result, including those of radius 0 or below that are not
        // judged.
        v_.records = result.records.size();
        v_.boundaryArcs = boundary.arcs.size();
    }

    Verdict run()
    {
        // Tested before the form of the result, so a limited result is reported as not checkable
        // even if it also has a problem. Neither early return measures anything.
        if (result_.limited) {
            v_.outcome = Verdict::Outcome::notCheckable;
            v_.fault = "the filter refused circles at its limits (an h# notice)";
            return v_;
        }
        if (!result_.problem.empty()) {
            fault(Verdict::Check::form, result_.problem, 0);
            return v_;
        }
        for (const EnvelopeRecord& rec : result_.records)
            if (rec.r > 0)
                judged_.push_back(&rec);
        // Matching must come first, because it fills the tables that the other steps index. The
        // order after it settles which check is named as the first fault.
        matchRecords();
        checkRecordsOnBoundary();
        checkBoundaryDrawn();
        checkNoOverlap();
        measureEnds();
        return v_;
    }

private:
    void fault(Verdict::Check check, const std::string& text, double distance)
    {
        // Only the first fault sets the text and the check; later ones raise the count and, if
        // farther off, the worst distance.
        if (v_.faults++ == 0) {
            v_.fault = text;
            v_.firstCheck = check;
        }
        v_.outcome = Verdict::Outcome::fail;
        v_.worstDistance = std::max(v_.worstDistance, distance);
    }

    // Compares each judged record with each input circle. A record can match several circles, for
    // instance duplicates, and is then listed under all of them. The record indices stored here
    // point into judged_, not into the result's own list.
    void matchRecords()
    {
        arcsOn_.assign(circles_.size(), {});
        recordsOn_.assign(circles_.size(), {});
        for (std::size_t a = 0; a < boundary_.arcs.size(); ++a)
            arcsOn_[boundary_.arcs[a].circle].push_back(a);
        for (std::size_t j = 0; j < judged_.size(); ++j) {
            const EnvelopeRecord& rec = *judged_[j];
            std::vector<std::size_t> on;
            double nearest = kInfinity, matched = kInfinity;
            std::size_t nearestCircle = 0;
            for (std::size_t i = 0; i < circles_.size(); ++i) {
                const Circle& c = circles_[i];
                // A circle without a positive radius bounds no disc; the negated test also rejects
                // a NaN radius.
                if (!(c.r > 0))
                    continue;
                const double d = circleOffset(rec.x, rec.y, rec.r, c.x, c.y, c.r);
                if (d < nearest) {
                    nearest = d;
                    nearestCircle = i;
                }
                // Each number is held to the tolerance separately, while the reported distance
                // adds the centre and radius offsets. It can thus exceed the tolerance without a
                // fault: with 0.001 off in x, y and r, it is about 0.0024.
                if (std::abs(rec.x - c.x) <= tolerance_ && std::abs(rec.y - c.y) <= tolerance_
                    && std::abs(rec.r - c.r) <= tolerance_) {
                    on.push_back(i);
                    recordsOn_[i].push_back(j);
                    matched = std::min(matched, d);
                }
            }
            if (on.empty()) {
                fault(Verdict::Check::circle,
                      recordText(rec) + " lies on no circle of the input"
                          + (nearest < kInfinity ? " (the nearest, " + circleText(circles_, nearestCircle) + ", is "
                                     + number(nearest) + " off)"
                                                 : ""),
                      nearest);
            } else {
                v_.worstDistance = std::max(v_.worstDistance, matched);
            }
            // Pushed even when empty, so that circlesOf_ keeps the same indices as judged_.
            circlesOf_.push_back(std::move(on));
        }
    }

    std::vector<PlacedArc> boundaryArcs() const
    {
        std::vector<PlacedArc> out;
        for (const BoundaryArc& a : boundary_.arcs) {
            const Circle& c = circles_[a.circle];
            out.push_back({c.x, c.y, c.r, {a.start, a.length}});
        }
        return out;
    }

    // Placed by the records' own numbers rather than by their matched circles, so records that
    // matched no circle are included too.
    std::vector<PlacedArc> judgedArcs() const
    {
        std::vector<PlacedArc> out;
        for (const EnvelopeRecord* rec : judged_)
            out.push_back({rec->x, rec->y, rec->r, recordSpan(*rec)});
        return out;
    }

    void checkRecordsOnBoundary()
    {
        for (std::size_t j = 0; j < judged_.size(); ++j) {
            const EnvelopeRecord& rec = *judged_[j];
            // A record without a circle was already faulted while matching.
            if (circlesOf_[j].empty())
                continue;
            // Arcs of all matched circles are pooled, so when equal circles share an outline it
            // does not matter which of them the boundary assigns an arc to.
            std::vector<Span> cover;
            for (std::size_t i : circlesOf_[j])
                for (std::size_t a : arcsOn_[i])
                    cover.push_back({boundary_.arcs[a].start, boundary_.arcs[a].length});
            const Span span = recordSpan(rec);
            // This is a fault however small the distance; the distance to the whole boundary only
            // tells the reader how far off the record is.
            if (cover.empty()) {
                const double d
                    = farthestFrom({rec.x, rec.y, rec.r}, span.start, span.start + span.length, boundaryArcs());
                fault(Verdict::Check::onBoundary,
                      recordText(rec) + " is drawn on " + circleText(circles_, circlesOf_[j].front())
                          + ", no part of which is on the boundary (up to " + number(d) + " from it)",
                      d);
                continue;
            }
            for (const Gap& g : uncovered(span, cover, rec.r)) {
                // Gaps within the tolerance count here too, so a passing verdict still shows how
                // close it came.
                v_.worstDistance = std::max(v_.worstDistance, g.distance);
                if (g.distance > tolerance_)
                    fault(Verdict::Check::onBoundary,
                          recordText(rec) + " leaves the boundary arcs of its circle " + piece(g) + ", up to "
                              + number(g.distance) + " from them",
                          g.distance);
            }
        }
    }

    // The reverse of the check above: here the exact arcs are the target and the records on the
    // same circle the cover.
    void checkBoundaryDrawn()
    {
        std::vector<PlacedArc> drawn;  // made when the first piece is missed on its own circle
        for (const BoundaryArc& a : boundary_.arcs) {
            // The length is that of the arc's whole component, so a very short arc belonging to a
            // longer curve is still checked.
            if (boundary_.componentLength[a.component] < tinyCurve_)
                continue;
            const Circle& c = circles_[a.circle];
            std::vector<Span> cover;
            for (std::size_t j : recordsOn_[a.circle])
                cover.push_back(recordSpan(*judged_[j]));
            const Span span{a.start, a.length};
            for (const Gap& g : uncovered(span, cover, c.r)) {
                double d = g.distance;
                // A piece may lie within the tolerance of a record on another circle:
                // a tiny arc where a circle touching another one from inside sticks
                // out of it by a rounding.
                if (d > tolerance_) {
                    // With no judged records this list stays empty, the sampled distance is
                    // infinite, and the missing arc is still a fault.
                    if (drawn.empty())
                        drawn = judgedArcs();
                    d = std::min(d, farthestFrom(c, g.from, g.to, drawn));
                }
                v_.worstDistance = std::max(v_.worstDistance, d);
                if (d > tolerance_)
                    fault(Verdict::Check::drawn,
                          "the boundary on " + circleText(circles_, a.circle) + " " + piece(g) + " is not drawn (up to "
                              + number(d) + " from the records)",
                          d);
            }
        }
    }

    // Sorting by centre x lets the inner loop stop at the first record too far to the right, as
    // all later ones are at least as far. Each pair is met once.
    void checkNoOverlap()
    {
        std::vector<std::size_t> order(judged_.size());
        for (std::size_t j = 0; j < order.size(); ++j)
            order[j] = j;
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return judged_[a]->x < judged_[b]->x; });
        for (std::size_t p = 0; p < order.size(); ++p) {
            const EnvelopeRecord& a = *judged_[order[p]];
            for (std::size_t q = p + 1; q < order.size() && judged_[order[q]]->x - a.x <= tolerance_; ++q) {
                const EnvelopeRecord& b = *judged_[order[q]];
                if (!sameCircle(a, b))
                    continue;
                const Span sa = recordSpan(a);
                // The common angle is a's span less the parts that b leaves uncovered. For a over
                // 0..90 and b over 60..120 degrees, the gap is 0..60 and 30 degrees remain; at
                // radius 10 that is about 5.24 along the arc.
                double common = sa.length;
                for (const Gap& g : uncovered(sa, {recordSpan(b)}, a.r))
                    common -= g.to - g.from;
                const double length = common * a.r;
                if (length > tolerance_) {
                    const EnvelopeRecord& first = a.line < b.line ? a : b;
                    const EnvelopeRecord& second = a.line < b.line ? b : a;
                    // The distance passed is 0 because the shared length is not a deviation from
                    // the boundary and must not enter the worst distance.
                    fault(Verdict::Check::overlap,
                          recordText(first) + " and " + recordText(second) + " draw the same stretch of one circle, "
                              + number(length) + " long",
                          0);
                }
            }
        }
    }

    // True when the angle lies more than the tolerance, as a chord, from both ends of an exact
    // arc. An angle nearer to an end counts as that end and is left for measureEnds to measure. A
    // full-circle arc has no ends, so any angle is inside it.
    bool insideAnArc(const EnvelopeRecord& rec, const std::vector<std::size_t>& circles, double angle) const
    {
        for (std::size_t i : circles)
            for (std::size_t a : arcsOn_[i]) {
                const BoundaryArc& arc = boundary_.arcs[a];
                const double into = wrap(angle - arc.start);
                if (arc.length >= kTurn
                    || (into < arc.length && chord(rec.r, into) > tolerance_
                        && chord(rec.r, arc.length - into) > tolerance_))
                    return true;
            }
        return false;
    }

    bool sameCircle(const EnvelopeRecord& a, const EnvelopeRecord& b) const
    {
        return std::abs(a.x - b.x) <= tolerance_ && std::abs(a.y - b.y) <= tolerance_
            && std::abs(a.r - b.r) <= tolerance_;
    }

    // Only records the worst end angle for the report; it raises no fault, however large the
    // angle.
    void measureEnds()
    {
        for (std::size_t j = 0; j < judged_.size(); ++j) {
            const EnvelopeRecord& rec = *judged_[j];
            if (rec.whole)
                continue;
            std::vector<double> ends;
            for (std::size_t i : circlesOf_[j])
                for (std::size_t a : arcsOn_[i]) {
                    const BoundaryArc& arc = boundary_.arcs[a];
                    if (arc.length < kTurn) {
                        ends.push_back(arc.start);
                        ends.push_back(arc.start + arc.length);
                    }
                }
            // There is nothing to compare with when the record matched no circle, or when its
            // circles carry no arcs or only full-circle ones.
            if (ends.empty())
                continue;
            for (const double end : {rec.startDegrees * kDegree, rec.endDegrees * kDegree}) {
                // An end inside an exact arc is a cut in the drawing, not an end of the
                // outline; check 2 judges the gap it may leave.
                if (insideAnArc(rec, circlesOf_[j], end))
                    continue;
                double nearest = kInfinity;
                for (const double e : ends) {
                    // The difference is taken both ways round, so ends at 359.9 and 0 degrees are
                    // 0.1 apart, not 359.9.
                    const double d = wrap(end - e);
                    nearest = std::min({nearest, d, kTurn - d});
                }
                v_.worstEndDegrees = std::max(v_.worstEndDegrees, nearest / kDegree);
            }
        }
    }

    const std::vector<Circle>& circles_;
    const UnionBoundary& boundary_;
    const FilterResult& result_;
    double tolerance_ = 0, tinyCurve_ = 0;
    Verdict v_;
    std::vector<const EnvelopeRecord*> judged_;
    std::vector<std::vector<std::size_t>> circlesOf_;  // per judged record, the circles it lies on
    std::vector<std::vector<std::size_t>> arcsOn_;     // per circle, its boundary arcs
    std::vector<std::vector<std::size_t>> recordsOn_;  // per circle, the judged records on it
};

}  // namespace

Verdict checkEnvelope(const std::vector<Circle>& circles, const UnionBoundary& boundary, const FilterResult& result,
                      double relative)
{
    return Checker(circles, boundary, result, relative).run();
}

Verdict checkEnvelope(const std::vector<Circle>& circles, const FilterResult& result, double relative)
{
    // Skips computing the union, since run() returns for a limited result before using any arc.
    // The report then shows 0 boundary arcs.
    if (result.limited)
        return checkEnvelope(circles, UnionBoundary{}, result, relative);
    // The temporary boundary lives until this return expression is complete, which covers the
    // whole run of the checker that refers to it.
    return checkEnvelope(circles, unionBoundary(circles), result, relative);
}

const char* checkName(Verdict::Check c)
{
    switch (c) {
    case Verdict::Check::none:
        return "none";
    case Verdict::Check::form:
        return "form";
    case Verdict::Check::circle:
        return "no such circle";
    case Verdict::Check::onBoundary:
        return "off the boundary";
    case Verdict::Check::drawn:
        return "boundary not drawn";
    case Verdict::Check::overlap:
        return "overlap";
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return "?";
}

std::string report(const Verdict& v)
{
    const char* outcome = v.outcome == Verdict::Outcome::pass ? "pass"
        : v.outcome == Verdict::Outcome::fail                 ? "FAIL"
                                                              : "not checkable (limit)";
    std::string line = std::string(outcome) + ": " + std::to_string(v.records) + " records, "
        + std::to_string(v.boundaryArcs) + " boundary arcs, worst distance " + number(v.worstDistance)
        + ", worst end-angle error " + number(v.worstEndDegrees) + " degrees (tolerance " + number(v.tolerance) + ")\n";
    // Only a failure gets the second line; the reason stored for an uncheckable result is not
    // printed here. The first fault is already quoted, so the count of further ones is one less
    // than the total.
    if (v.outcome == Verdict::Outcome::fail)
        line += "first fault: " + v.fault
            + (v.faults > 1 ? " (and " + std::to_string(v.faults - 1) + " more)" : std::string()) + "\n";
    return line;
}

}  // namespace exact
