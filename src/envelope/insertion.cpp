// insertion.cpp - SOTOWA1: meets a new full circle with every stored entry. Circles apart
// leave each other alone, a circle inside another is swallowed, and two crossing circles
// each keep only the arc that faces away from the other's centre.

#include <algorithm>
#include <cmath>

#include "envelope/envelope.h"
#include "exchange/exchange.h"
#include "exchange/stream.h"
#include "exchange/texts.h"
#include "run/run.h"

namespace {

// What one pass keeps while it meets the stored entries: the pieces appended so far, and
// which of them were split off the new circle. Those belong to the new circle and are met
// with every later entry of the pass, as its own slot is.
struct Pass {
    int n = 0;      // stored entries at the start; the new circle's slot is n (= iCA)
    int count = 0;  // pieces appended behind the slot
    int newPieces = 0;
    std::array<int, kArcSlots> newPiece{};
};

// The new circle's slot is written at every entry met, whatever the two circles do.
void placeNewCircle()
{
    arcs.CX0[arcs.iCA] = ex.CX;
    arcs.CY0[arcs.iCA] = ex.CY;
    arcs.CR0[arcs.iCA] = ex.CR;
}

void swallowNewCircle(const Pass& p)
{
    arcs.iCDEL[arcs.iCA] = 1;
    for (int q = 0; q < p.newPieces; ++q)
        arcs.iCDEL[p.newPiece[q]] = 1;
}

// Restricts the new circle, its slot and each of its pieces as they stand, by one outer
// range. A piece that this appends is the new circle's too, met from the next entry on.
void restrictNewCircle(double start, double end, Pass& p)
{
    const int pieces = p.newPieces;
    for (int q = -1; q < pieces; ++q) {
        const int k = q < 0 ? arcs.iCA : p.newPiece[q];
        if (arcs.iCEMPTY[k])
            continue;
        const int before = p.count;
        p.count = KSORT(start, end, k, p.count);
        if (p.count > before)
            p.newPiece[p.newPieces++] = arcs.iCA + p.count;
    }
}

void setUpTable()
{
    arcs.iCA = 1;
    arcs.CX0[0] = ex.CX;
    arcs.CY0[0] = ex.CY;
    arcs.CR0[0] = ex.CR;
    for (int k = 0; k < iCAMAX; ++k) {
        arcs.iCDEL[k] = 0;
        arcs.SK0[k] = 0;
        arcs.EK0[k] = 720;
    }
    ex.COLORw = ex.COLOR;
    ex.TYPEw = ex.TYPE;
}

// The crossing point found on the stored circle (xi, yi, ri): its angle k0, unfolded, its
// distance len0 from the new circle, and the point itself.
struct Crossing {
    double k0 = 0, len0 = 0, px = 0, py = 0;
};

// Distance from the new circle of the point at angle a on the stored circle.
double distanceAt(double a, double xi, double yi, double ri, double& px, double& py)
{
    px = xi + ri * std::cos(a * PAI / 180);
    py = yi + ri * std::sin(a * PAI / 180);
    return std::fabs(std::sqrt((px - ex.CX) * (px - ex.CX) + (py - ex.CY) * (py - ex.CY)) - ex.CR);
}

// A coarse sweep in steps of 10 degrees, then ten sweeps of 41 points around the best so
// far, each with a tenth of the step before, down to 1e-9 degrees: 446 distances in all.
// Only a strictly smaller distance moves the best, so among equals the first stays.
Crossing searchCrossing(double xi, double yi, double ri)
{
    Crossing c;
    double x, y;
    c.len0 = 2 * ri;
    // Should no distance compare below len0, the search still ends at a point: P(0).
    c.px = xi + ri;
    c.py = yi;
    auto tryAngle = [&](double a) {
        const double d = distanceAt(a, xi, yi, ri, x, y);
        if (d < c.len0) {
            c.len0 = d;
            c.k0 = a;
            c.px = x;
            c.py = y;
        }
    };
    for (int k = 0; k < 36; ++k)
        tryAngle(10 * k);
    double step = 1;
    for (int sweep = 0; sweep < 10; ++sweep) {
        const double a0 = c.k0 - 20 * step;
        for (int j = 0; j <= 40; ++j)
            tryAngle(a0 + j * step);
        if (sw.isTest == 2)
            putf(sout, "# k0(%.9f) len0(%.9f)\n", {c.k0, c.len0});
        step = step * 0.1;
    }
    return c;
}

// Writes a level-2 crossing line into the result and onto standard output.
void traceBoth(const char* format, double a, double b, double c)
{
    putf(fpw, format, {a, b, c});
    putf(sout, format, {a, b, c});
}

// The outer range from the two crossing angles: the arc between them that does not hold
// the direction toward the other centre, in normal form.
void outerRange(double a, double b, double toward, double& start, double& end)
{
    const double lo = std::min(a, b), hi = std::max(a, b);
    if (lo < toward && toward < hi) {
        start = hi;
        end = lo;
    } else {
        start = lo;
        end = hi;
    }
    normalForm(start, end);
}

void crossEntry(int i, double xi, double yi, double ri, Pass& p)
{
    const Crossing c = searchCrossing(xi, yi, ri);
    const double d = std::atan2(ex.CY - yi, ex.CX - xi) * 180 / PAI;
    double ek01 = K0to360(2 * d - c.k0);  // the crossing found, mirrored in the line of centres
    const double jk = d < 0 ? d + 360 : d;
    if (sw.isTest >= 2)
        traceBoth("#  sk01(%.4f)  ek01(%.4f)   ---jk(%.4f)\n", c.k0, ek01, jk);
    double sk02 = K0to360(std::atan2(c.py - ex.CY, c.px - ex.CX) * 180 / PAI);
    double ek02 = K0to360(2 * jk - sk02);
    const double back = K0to360(jk - 180);
    if (sw.isTest >= 2)
        traceBoth("#  sk02(%.4f)  ek02(%.4f)   ---jk(%.4f)\n", sk02, ek02, back);

    // Tangent circles share a point and keep their arcs.
    const char* remark = nullptr;
    if (c.k0 == ek01)
        remark = kTangent;
    else if (std::fabs(ek01 - c.k0) < kTangentDegrees)
        remark = kTangentMaybe;
    else if (sk02 == ek02)
        remark = kTangent;
    else if (std::fabs(ek02 - sk02) < kTangentDegrees)
        remark = kTangentPerhaps;
    if (remark != nullptr) {
        putf(fpw, "# %s\n", {remark});
        placeNewCircle();
        return;
    }

    // The side test needs both angles in one frame; k0 may lie just outside 0..360.
    double sk01;
    outerRange(K0to360(c.k0), ek01, jk, sk01, ek01);
    outerRange(sk02, ek02, back, sk02, ek02);
    if (sw.isTest == 2)
        putf(sout, "# sk01(%.3f) ek01(%.3f)  sk02(%.3f) ek02(%.3f) \n", {sk01, ek01, sk02, ek02});
    if (sw.isTest == 1) {
        putf(fpw, "# k(%.2f)   sk01(%.2f)+ek01(%.2f)     sk02(%.2f)+ek02(%.2f)\n", {jk, sk01, ek01, sk02, ek02});
        putf(fpw, "# ci %.2f %.2f %.1f %.2f %.2f %.0f %.0f\n", {xi, yi + 10, ri, sk01, ek01, 1.0, 0.0});
        putf(fpw, "# ci %.2f %.2f %.1f %.2f %.2f %.0f %.0f\n", {ex.CX, ex.CY + 10, ex.CR, sk02, ek02, 1.0, 0.0});
    }

    // An entry with nothing visible left still covers its disc, but has no arc to narrow.
    if (!arcs.iCEMPTY[i])
        p.count = KSORT(sk01, ek01, i, p.count);
    placeNewCircle();
    restrictNewCircle(sk02, ek02, p);
    if (sw.isTest == 1) {
        const int top = arcs.iCA + p.count;
        putf(fpw, "#    roop return CX0[%d](%.2f) SK0[%d](%.2f)  CX0[%d+%d](%.2f) SK0[%d+%d](%.2f)\n",
             {arcs.iCA, arcs.CX0[arcs.iCA], arcs.iCA, arcs.SK0[arcs.iCA], arcs.iCA, p.count, arcs.CX0[top], arcs.iCA,
              p.count, arcs.SK0[top]});
    }
}

void meetEntry(int i, Pass& p)
{
    const double xi = arcs.CX0[i], yi = arcs.CY0[i], ri = arcs.CR0[i];
    const double o = std::sqrt((xi - ex.CX) * (xi - ex.CX) + (yi - ex.CY) * (yi - ex.CY));
    if (sw.isTest == 1)
        putf(fpw,
             "# ---------r01(%.0f) x(%.1f)---r02(%.0f) x(%.1f)---iii(%d)---iCA(%d)---CX0[iCA](%.2f) "
             "SK0[iCA](%.2f) --------\n",
             {ri, xi, ex.CR, ex.CX, i, arcs.iCA, arcs.CX0[arcs.iCA], arcs.SK0[arcs.iCA]});
    if (sw.isTest == 2)
        putf(sout, "# len(%.2f)  r01+r02(%.2f)\n", {o, ri + ex.CR});

    if (o > ri + ex.CR) {
        placeNewCircle();
        return;
    }
    if (o <= std::fabs(ri - ex.CR)) {
        if (ri > ex.CR)
            swallowNewCircle(p);
        else
            arcs.iCDEL[i] = 1;
        placeNewCircle();
        return;
    }
    crossEntry(i, xi, yi, ri, p);
}

}  // namespace

void MojiOutD1(double x, double y, int number)
{
    putf(fpw, "ch %.2f %.2f 3 0 \"%d\n", {x, y, number});
}

int SOTOWA1(int line, int en)
{
    if (sw.isTest == 2) {
        putf(sout, "\n# SOTOWA --- line_cnt<%d>--iCi_cnt(%d)--- \n", {line, ex.iCi_cnt});
        putf(sout, "# CX(%.1f) CY(%.1f) CR(%.1f) SK(%.1f) EK(%.1f) HP(%.1f) JK(%.1f)\n",
             {ex.CX, ex.CY, ex.CR, ex.SK, ex.EK, ex.HP, ex.JK});
        putf(sout, "#  en(%d)\n", {en});
    }
    if (sw.isTest == 1) {
        MojiOutD1(ex.CX, ex.CY + ex.CR - 2, ex.iCi_cnt - 1);
        MojiOutD1(ex.CX, ex.CY - ex.CR - 2, ex.iCi_cnt - 1);
    }
    if (arcs.iCA == 0) {
        setUpTable();
        return 0;
    }
    if (arcs.iCA >= iCAMAX) {
        putf(fpw, "h# %s(%d)\n", {kEnvelopeLimit, arcs.iCA});
        return 1;
    }
    if (ex.iCi_cnt > iCi_cnt_MAX) {
        putf(fpw, "h# %s(%d)\n", {kEnvelopeLimit, ex.iCi_cnt});
        return 1;
    }

    Pass p;
    p.n = arcs.iCA;
    for (int i = 0; i < p.n; ++i)
        meetEntry(i, p);
    if (sw.isTest == 1)
        putf(fpw, "# ===== roop end ===== iii(%d) ===CX0[%d](%.2f) SK0[%d](%.2f) =====================\n",
             {p.n, arcs.iCA, arcs.CX0[arcs.iCA], arcs.iCA, arcs.SK0[arcs.iCA]});
    arcs.iCA += p.count + 1;
    return 0;
}
