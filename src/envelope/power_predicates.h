// power_predicates.h - the traits of the engine's regular triangulation: CGAL's kernel of exact
// predicates, with its power test and orientation replaced by ones that throw nothing and
// allocate nothing. A filter in doubles with an error bound decides what it can; small integers
// are then decided in 128-bit integers, the rest first in intervals and then by expansion
// arithmetic on the doubles (expansion.h), exactly. CGAL's own predicates
// fall back on an exact number on the heap, raising an exception each time, which on piles of
// circles through one point (every test degenerate) took most of the time. Numbers outside
// the range where the expansions stay exact go to CGAL's own predicates, which then decide.
#pragma once

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Interval_nt.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "envelope/expansion.h"

namespace envelope {

namespace power {

// Beyond these the products of the exact work could overflow or fall into the subnormals.
inline bool inExactRange(double v)
{
    const double a = std::fabs(v);
    return a == 0 || (a >= 0x1p-180 && a <= 0x1p180);
}
inline bool weightInExactRange(double w)
{
    const double a = std::fabs(w);
    return a == 0 || (a >= 0x1p-360 && a <= 0x1p360);
}

// Small integers, which drawings in whole units and circles made from Pythagorean triples give:
// coordinates below 2^27 in size and weights below 2^56, whose power test and orientation 128-bit
// integers hold exactly (the determinant stays below 2^118).
inline bool smallInteger(double v, double below)
{
    return std::fabs(v) < below && v == static_cast<double>(static_cast<long long>(v));
}
inline bool smallIntegerPoint(double x, double y)
{
    return smallInteger(x, 0x1p27) && smallInteger(y, 0x1p27);
}
inline bool smallIntegerWeight(double w)
{
    return smallInteger(w, 0x1p56);
}
using Wide = __int128;
inline Wide wide(double v)
{
    return static_cast<Wide>(static_cast<long long>(v));
}
template <typename T> int signOfNumber(T v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// a - b exactly, as two components (a zero alone for 0).
struct Difference {
    std::array<double, 2> terms{};
    std::size_t size = 0;
};
inline Difference differenceOf(double a, double b)
{
    Difference d;
    double high, low;
    twoDifference(a, b, high, low);
    if (low != 0)
        d.terms[d.size++] = low;
    if (high != 0 || d.size == 0)
        d.terms[d.size++] = high;
    return d;
}

// The sign of (ax · by - ay · bx) for exact two-component numbers.
inline int crossSign(const Difference& ax, const Difference& ay, const Difference& bx, const Difference& by)
{
    std::array<double, 8> left, right;
    std::array<double, 16> total, scratch;
    const std::size_t l = productOf(ax.terms.data(), ax.size, by.terms.data(), by.size, left.data(), scratch.data());
    std::array<double, 2> negated{-ay.terms[0], -ay.terms[1]};
    const std::size_t r = productOf(negated.data(), ay.size, bx.terms.data(), bx.size, right.data(), scratch.data());
    const std::size_t n = sumOf(left.data(), l, right.data(), r, total.data());
    return signOf(total.data(), n);
}

// The orientation by the exact expansions, where the filter below could not decide; false
// where the numbers lie beyond the exact range. Out of line, as the rest of the power test
// below: the filters answer nearly every call, and inlined with this work each would set up
// its frame (six registers and hundreds of bytes of stack) for nothing.
[[gnu::noinline]] inline bool orientationExactly(double px, double py, double qx, double qy, double rx, double ry,
                                                 CGAL::Orientation& result)
{
    if (smallIntegerPoint(px, py) && smallIntegerPoint(qx, qy) && smallIntegerPoint(rx, ry)) {
        // Differences below 2^28, products below 2^56.
        const long long ax = static_cast<long long>(qx) - static_cast<long long>(px),
                        ay = static_cast<long long>(qy) - static_cast<long long>(py),
                        bx = static_cast<long long>(rx) - static_cast<long long>(px),
                        by = static_cast<long long>(ry) - static_cast<long long>(py);
        const int s = signOfNumber(ax * by - ay * bx);
        result = s > 0 ? CGAL::LEFT_TURN : s < 0 ? CGAL::RIGHT_TURN : CGAL::COLLINEAR;
        return true;
    }
    if (!(inExactRange(px) && inExactRange(py) && inExactRange(qx) && inExactRange(qy) && inExactRange(rx)
          && inExactRange(ry)))
        return false;
    const int s = crossSign(differenceOf(qx, px), differenceOf(qy, py), differenceOf(rx, px), differenceOf(ry, py));
    result = s > 0 ? CGAL::LEFT_TURN : s < 0 ? CGAL::RIGHT_TURN : CGAL::COLLINEAR;
    return true;
}

// The orientation of p, q, r as CGAL has it; false where the numbers lie beyond the exact range
// and the filter could not decide.
[[gnu::always_inline]] inline bool orientationDecided(double px, double py, double qx, double qy, double rx, double ry,
                                                      CGAL::Orientation& result)
{
    const double left = (qx - px) * (ry - py), right = (qy - py) * (rx - px);
    const double det = left - right;
    const double bound = 4 * std::numeric_limits<double>::epsilon() * (std::fabs(left) + std::fabs(right));
    if (det > bound) {
        result = CGAL::LEFT_TURN;
        return true;
    }
    if (-det > bound) {
        result = CGAL::RIGHT_TURN;
        return true;
    }
    return orientationExactly(px, py, qx, qy, rx, ry, result);
}

// One row of the power test, translated so that the tested point t lies at the origin:
// x = px - tx, y = py - ty and the lifted z = x² + y² - pw + tw, each exact.
struct LiftedRow {
    Difference x, y;
    std::array<double, 14> z{};
    std::size_t zSize = 0;
};
inline LiftedRow liftedRow(double px, double py, double pw, double tx, double ty, double tw)
{
    LiftedRow row;
    row.x = differenceOf(px, tx);
    row.y = differenceOf(py, ty);
    const Expansion<6> xx = squaredDifference(px, tx), yy = squaredDifference(py, ty);
    std::array<double, 6> a{}, b{};
    std::size_t an = 0, bn = 0;
    for (std::size_t k = 0; k < xx.size(); ++k)
        a[an++] = xx[k];
    for (std::size_t k = 0; k < yy.size(); ++k)
        b[bn++] = yy[k];
    if (an == 0)
        a[an++] = 0;
    if (bn == 0)
        b[bn++] = 0;
    std::array<double, 12> squares;
    const std::size_t sn = sumOf(a.data(), an, b.data(), bn, squares.data());
    const Difference weights = differenceOf(tw, pw);
    row.zSize = sumOf(squares.data(), sn, weights.terms.data(), weights.size, row.z.data());
    return row;
}

// The sign of the determinant of the rows (x, y, z) of p, q and r, exactly.
inline int liftedDeterminantSign(const LiftedRow& p, const LiftedRow& q, const LiftedRow& r)
{
    // Large enough for the longest expansions the rows can give: 1344 components in all.
    std::array<double, 2 * 2 * 14> t1, t2;
    std::array<double, 4 * 2 * 14> scratch;
    std::array<double, 112> minor;
    std::array<double, 448> term;
    std::array<double, 4 * 2 * 112> bigScratch;
    std::array<double, 1344> total, next;
    std::size_t totalSize = 0;

    // sign · first · (second of q · third of r - second of r · third of q), added to the total.
    const auto addTerm = [&](const double* first, std::size_t firstSize, double sign, const double* qa,
                             std::size_t qaSize, const double* rb, std::size_t rbSize, const double* ra,
                             std::size_t raSize, const double* qb, std::size_t qbSize) {
        const std::size_t n1 = productOf(qa, qaSize, rb, rbSize, t1.data(), scratch.data());
        const std::size_t n2 = productOf(ra, raSize, qb, qbSize, t2.data(), scratch.data());
        for (std::size_t k = 0; k < n2; ++k)
            t2[k] = -t2[k];
        const std::size_t m = sumOf(t1.data(), n1, t2.data(), n2, minor.data());
        std::array<double, 14> signedFirst{};
        for (std::size_t k = 0; k < firstSize; ++k)
            signedFirst[k] = sign * first[k];
        const std::size_t n = productOf(minor.data(), m, signedFirst.data(), firstSize, term.data(), bigScratch.data());
        if (totalSize == 0) {
            for (std::size_t k = 0; k < n; ++k)
                total[k] = term[k];
            totalSize = n;
            return;
        }
        const std::size_t s = sumOf(total.data(), totalSize, term.data(), n, next.data());
        for (std::size_t k = 0; k < s; ++k)
            total[k] = next[k];
        totalSize = s;
    };
    // Expanded along the first row: x (y z - y z) - y (x z - x z) + z (x y - x y).
    addTerm(p.x.terms.data(), p.x.size, 1, q.y.terms.data(), q.y.size, r.z.data(), r.zSize, r.y.terms.data(), r.y.size,
            q.z.data(), q.zSize);
    addTerm(p.y.terms.data(), p.y.size, -1, q.x.terms.data(), q.x.size, r.z.data(), r.zSize, r.x.terms.data(), r.x.size,
            q.z.data(), q.zSize);
    addTerm(p.z.data(), p.zSize, 1, q.x.terms.data(), q.x.size, r.y.terms.data(), r.y.size, r.x.terms.data(), r.x.size,
            q.y.terms.data(), q.y.size);
    return signOf(total.data(), totalSize);
}

// The power test in intervals, then by the exact expansions, where the filter in doubles
// below could not decide (out of line, as orientationExactly is).
[[gnu::noinline]] inline bool powerSideExactly(double px, double py, double pw, double qx, double qy, double qw,
                                               double rx, double ry, double rw, double tx, double ty, double tw,
                                               CGAL::Oriented_side& result)
{
    if (smallIntegerPoint(px, py) && smallIntegerPoint(qx, qy) && smallIntegerPoint(rx, ry) && smallIntegerPoint(tx, ty)
        && smallIntegerWeight(pw) && smallIntegerWeight(qw) && smallIntegerWeight(rw) && smallIntegerWeight(tw)) {
        const Wide ax = wide(px) - wide(tx), ay = wide(py) - wide(ty), bx = wide(qx) - wide(tx),
                   by = wide(qy) - wide(ty), cx = wide(rx) - wide(tx), cy = wide(ry) - wide(ty);
        const Wide az = ax * ax + ay * ay - wide(pw) + wide(tw), bz = bx * bx + by * by - wide(qw) + wide(tw),
                   cz = cx * cx + cy * cy - wide(rw) + wide(tw);
        const int s = signOfNumber(ax * (by * cz - cy * bz) - ay * (bx * cz - cx * bz) + az * (bx * cy - cx * by));
        result = s > 0 ? CGAL::ON_POSITIVE_SIDE : s < 0 ? CGAL::ON_NEGATIVE_SIDE : CGAL::ON_ORIENTED_BOUNDARY;
        return true;
    }
    {
        // First in intervals, as CGAL's own filter: where every step is exact (integers, say,
        // however degenerate) they are points and decide a 0 too, which no bound can.
        using Interval = CGAL::Interval_nt<false>;
        const CGAL::Protect_FPU_rounding<true> upward;
        const Interval iax = Interval(px) - tx, iay = Interval(py) - ty, ibx = Interval(qx) - tx,
                       iby = Interval(qy) - ty, icx = Interval(rx) - tx, icy = Interval(ry) - ty;
        const Interval iaz = iax * iax + iay * iay - pw + tw, ibz = ibx * ibx + iby * iby - qw + tw,
                       icz = icx * icx + icy * icy - rw + tw;
        const Interval idet
            = iax * (iby * icz - icy * ibz) - iay * (ibx * icz - icx * ibz) + iaz * (ibx * icy - icx * iby);
        const CGAL::Uncertain<CGAL::Sign> sign = CGAL::sign(idet);
        if (CGAL::is_certain(sign)) {
            const CGAL::Sign certain = CGAL::get_certain(sign);
            result = certain == CGAL::POSITIVE ? CGAL::ON_POSITIVE_SIDE
                : certain == CGAL::NEGATIVE    ? CGAL::ON_NEGATIVE_SIDE
                                               : CGAL::ON_ORIENTED_BOUNDARY;
            return true;
        }
    }
    for (const double v : {px, py, qx, qy, rx, ry, tx, ty})
        if (!inExactRange(v))
            return false;
    for (const double w : {pw, qw, rw, tw})
        if (!weightInExactRange(w))
            return false;
    const int s = liftedDeterminantSign(liftedRow(px, py, pw, tx, ty, tw), liftedRow(qx, qy, qw, tx, ty, tw),
                                        liftedRow(rx, ry, rw, tx, ty, tw));
    result = s > 0 ? CGAL::ON_POSITIVE_SIDE : s < 0 ? CGAL::ON_NEGATIVE_SIDE : CGAL::ON_ORIENTED_BOUNDARY;
    return true;
}

// CGAL's power test of t against the power circle of p, q and r (counter-clockwise):
// ON_POSITIVE_SIDE where t lies inside it, as power_side_of_oriented_power_circleC2 has it;
// false where the numbers lie beyond the exact range and the filter could not decide.
[[gnu::always_inline]] inline bool powerSideDecided(double px, double py, double pw, double qx, double qy, double qw,
                                                    double rx, double ry, double rw, double tx, double ty, double tw,
                                                    CGAL::Oriented_side& result)
{
    const double ax = px - tx, ay = py - ty, bx = qx - tx, by = qy - ty, cx = rx - tx, cy = ry - ty;
    const double az = ax * ax + ay * ay - pw + tw, bz = bx * bx + by * by - qw + tw, cz = cx * cx + cy * cy - rw + tw;
    const double la = ax * ax + ay * ay + std::fabs(pw) + std::fabs(tw),
                 lb = bx * bx + by * by + std::fabs(qw) + std::fabs(tw),
                 lc = cx * cx + cy * cy + std::fabs(rw) + std::fabs(tw);
    const double det = ax * (by * cz - cy * bz) - ay * (bx * cz - cx * bz) + az * (bx * cy - cx * by);
    const double permanent = std::fabs(ax) * (std::fabs(by) * lc + std::fabs(cy) * lb)
        + std::fabs(ay) * (std::fabs(bx) * lc + std::fabs(cx) * lb)
        + la * (std::fabs(bx) * std::fabs(cy) + std::fabs(cx) * std::fabs(by));
    // Each entry is within 6 units of rounding of its part of the permanent, the products and
    // sums add a few more: 32 units bound them all.
    const double bound = 32 * std::numeric_limits<double>::epsilon() * permanent;
    if (det > bound) {
        result = CGAL::ON_POSITIVE_SIDE;
        return true;
    }
    if (-det > bound) {
        result = CGAL::ON_NEGATIVE_SIDE;
        return true;
    }
    return powerSideExactly(px, py, pw, qx, qy, qw, rx, ry, rw, tx, ty, tw, result);
}

// The test of t against p and q on one line: the 2x2 determinant of the x (or, where p and q
// share their x, the y) and the lifted z, signed by the order of p and q.
inline CGAL::Oriented_side powerSideOnALine(double px, double py, double pw, double qx, double qy, double qw, double tx,
                                            double ty, double tw)
{
    const bool alongX = px != qx;
    const int order = alongX ? (px < qx ? -1 : 1) : (py < qy ? -1 : py > qy ? 1 : 0);
    if (smallIntegerPoint(px, py) && smallIntegerPoint(qx, qy) && smallIntegerPoint(tx, ty) && smallIntegerWeight(pw)
        && smallIntegerWeight(qw) && smallIntegerWeight(tw)) {
        const Wide ax = wide(px) - wide(tx), ay = wide(py) - wide(ty), bx = wide(qx) - wide(tx),
                   by = wide(qy) - wide(ty);
        const Wide pz = ax * ax + ay * ay - wide(pw) + wide(tw), qz = bx * bx + by * by - wide(qw) + wide(tw);
        // pa · qz - qa · pz
        const int s = order * signOfNumber(alongX ? ax * qz - bx * pz : ay * qz - by * pz);
        return s > 0 ? CGAL::ON_POSITIVE_SIDE : s < 0 ? CGAL::ON_NEGATIVE_SIDE : CGAL::ON_ORIENTED_BOUNDARY;
    }
    const LiftedRow p = liftedRow(px, py, pw, tx, ty, tw), q = liftedRow(qx, qy, qw, tx, ty, tw);
    const Difference& pa = alongX ? p.x : p.y;
    const Difference& qa = alongX ? q.x : q.y;
    std::array<double, 56> left, right, total;
    std::array<double, 112> scratch;
    const std::size_t l = productOf(p.z.data(), p.zSize, qa.terms.data(), qa.size, left.data(), scratch.data());
    const std::size_t r = productOf(q.z.data(), q.zSize, pa.terms.data(), pa.size, right.data(), scratch.data());
    for (std::size_t k = 0; k < l; ++k)
        left[k] = -left[k];
    // pa · qz - qa · pz
    const std::size_t n = sumOf(right.data(), r, left.data(), l, total.data());
    const int s = order * signOf(total.data(), n);
    return s > 0 ? CGAL::ON_POSITIVE_SIDE : s < 0 ? CGAL::ON_NEGATIVE_SIDE : CGAL::ON_ORIENTED_BOUNDARY;
}

}  // namespace power

// The kernel the triangulation works with: CGAL's, its two busiest predicates replaced.
struct PowerTraits : CGAL::Exact_predicates_inexact_constructions_kernel {
    using Base = CGAL::Exact_predicates_inexact_constructions_kernel;
    using Point_2 = Base::Point_2;
    using Weighted_point_2 = Base::Weighted_point_2;

    struct Orientation_2 {
        using result_type = CGAL::Orientation;
        CGAL::Orientation operator()(const Point_2& p, const Point_2& q, const Point_2& r) const
        {
            CGAL::Orientation o;
            if (power::orientationDecided(p.x(), p.y(), q.x(), q.y(), r.x(), r.y(), o))
                return o;
            return byCgal(p, q, r);
        }
        [[gnu::noinline]] static CGAL::Orientation byCgal(const Point_2& p, const Point_2& q, const Point_2& r)
        {
            return Base::Orientation_2()(p, q, r);
        }
    };

    struct Power_side_of_oriented_power_circle_2 {
        using result_type = CGAL::Oriented_side;
        static bool inRange(const Weighted_point_2& p)
        {
            return power::inExactRange(p.x()) && power::inExactRange(p.y()) && power::weightInExactRange(p.weight());
        }
        CGAL::Oriented_side operator()(const Weighted_point_2& p, const Weighted_point_2& q, const Weighted_point_2& r,
                                       const Weighted_point_2& t) const
        {
            CGAL::Oriented_side side;
            if (power::powerSideDecided(p.x(), p.y(), p.weight(), q.x(), q.y(), q.weight(), r.x(), r.y(), r.weight(),
                                        t.x(), t.y(), t.weight(), side))
                return side;
            return byCgal(p, q, r, t);
        }
        [[gnu::noinline]] static CGAL::Oriented_side byCgal(const Weighted_point_2& p, const Weighted_point_2& q,
                                                            const Weighted_point_2& r, const Weighted_point_2& t)
        {
            return Base::Power_side_of_oriented_power_circle_2()(p, q, r, t);
        }
        CGAL::Oriented_side operator()(const Weighted_point_2& p, const Weighted_point_2& q,
                                       const Weighted_point_2& t) const
        {
            if (!(inRange(p) && inRange(q) && inRange(t)))
                return Base::Power_side_of_oriented_power_circle_2()(p, q, t);
            return power::powerSideOnALine(p.x(), p.y(), p.weight(), q.x(), q.y(), q.weight(), t.x(), t.y(),
                                           t.weight());
        }
        CGAL::Oriented_side operator()(const Weighted_point_2& p, const Weighted_point_2& t) const
        {
            return p.weight() > t.weight() ? CGAL::ON_NEGATIVE_SIDE
                : p.weight() < t.weight()  ? CGAL::ON_POSITIVE_SIDE
                                           : CGAL::ON_ORIENTED_BOUNDARY;
        }
    };

    Orientation_2 orientation_2_object() const { return {}; }
    Power_side_of_oriented_power_circle_2 power_side_of_oriented_power_circle_2_object() const { return {}; }
};

}  // namespace envelope
