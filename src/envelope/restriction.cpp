// restriction.cpp - KSORT: narrows an entry's visible arc to its overlap with a range of
// angles on the same circle, emptying it or splitting it in two.

#include "envelope/envelope.h"
#include "exchange/stream.h"
#include "run/run.h"

namespace {

// A candidate piece of the overlap; (-1, -1) is none, so a start of 0 or more is a piece.
struct Piece {
    double st = -1, en = -1;
    bool held() const { return st >= 0; }
};

// After lifting, the arc (sta_0, end_0) and the range (start, end) are intervals whose
// starts lie in 0..360; the whole circle is 0..720, two turns, so that a range lifted into
// the second turn still lies inside it. Their overlap on the circle is the union of the
// three candidates: the range itself, the range one turn later, and the range against the
// arc one turn later. An end one turn on is given by its value one turn back; the normal
// form brings both to the same arc.

Piece candidate1(double sta_0, double end_0, double start, double end)
{
    if (start <= sta_0 && sta_0 < end && end <= end_0)
        return {sta_0, end};
    if (sta_0 <= start && start < end_0 && end_0 <= end)
        return {start, end_0};
    if (sta_0 <= start && end <= end_0)
        return {start, end};
    if (start <= sta_0 && end_0 <= end)
        return {sta_0, end_0};
    return {};
}

Piece candidate2(double sta_0, double end_0, double start, double end)
{
    const bool startsInside = sta_0 < start + 360 && start + 360 < end_0;
    if (startsInside && end_0 <= end + 360)
        return {start, end_0};
    if (startsInside && end_0 > end + 360)
        return {start, end};
    return {};
}

// A range that only touches the arc one turn later (end = sta_0 + 360) shares a point
// with it, not a piece, as in the two candidates above.
Piece candidate3(double sta_0, double end_0, double end)
{
    if (sta_0 + 360 < end && end <= end_0 + 360)
        return {sta_0, end};
    if (end > end_0 + 360)
        return {sta_0, end_0};
    return {};
}

void store(int k, Piece p)
{
    normalForm(p.st, p.en);
    arcs.SK0[k] = p.st;
    arcs.EK0[k] = p.en;
}

}  // namespace

int KSORT(double start, double end, int i, int count)
{
    double sta_0 = arcs.SK0[i];
    double end_0 = arcs.EK0[i];
    const bool whole = sta_0 == 0 && end_0 == 720;
    if (sta_0 < 0) {
        sta_0 += 360;
        end_0 += 360;
    }
    if (start < 0) {
        start += 360;
        end += 360;
    }
    if (sw.isTest >= 1) {
        const char* line = "# KSORT()  sta_0(%.2f) end_0(%.2f) start(%.2f) end(%.2f)\n";
        putf(sout, line, {sta_0, end_0, start, end});
        putf(fpw, line, {sta_0, end_0, start, end});
    }

    if (start == sta_0 && end == end_0) {
        store(i, {sta_0, end_0});
        if (sw.isTest == 1)
            putf(fpw, "## )))) same st(%.2f) en(%.2f)\n", {arcs.SK0[i], arcs.EK0[i]});
        return count;
    }

    const Piece c[3]
        = {candidate1(sta_0, end_0, start, end), candidate2(sta_0, end_0, start, end), candidate3(sta_0, end_0, end)};
    if (sw.isTest == 1)
        putf(fpw, "#      st1(%.2f)en1(%.2f)  st2(%.2f)en2(%.2f)  st3(%.2f)en3(%.2f)\n",
             {c[0].st, c[0].en, c[1].st, c[1].en, c[2].st, c[2].en});

    int first = 0;
    while (first < 3 && !c[first].held())
        ++first;
    if (first == 3) {
        arcs.iCEMPTY[i] = 1;
        if (sw.isTest == 1)
            put(fpw, "### r zero\n");
        return count;
    }
    store(i, c[first]);
    // A whole circle yields its overlap in more than one candidate; one is the overlap.
    if (whole)
        return count;

    int second = 2;
    while (second > first && !c[second].held())
        --second;
    if (second == first)
        return count;

    const int j = arcs.iCA + count + 1;
    // The table holds the most that one pass can append (kArcSlots); the test only keeps
    // a write inside it should rounding ever split an arc more often than geometry allows.
    if (j >= static_cast<int>(kArcSlots))
        return count;
    ++count;
    store(j, c[second]);
    arcs.CX0[j] = arcs.CX0[i];
    arcs.CY0[j] = arcs.CY0[i];
    arcs.CR0[j] = arcs.CR0[i];
    // A piece of a circle that lies inside another lies inside it too.
    arcs.iCDEL[j] = arcs.iCDEL[i];
    arcs.iCEMPTY[j] = 0;
    if (sw.isTest == 1)
        putf(fpw, "# ===== UP UP UP UP UP ====i(%d)== iCA(%d)+j(%d)+ ===xi(%.2f) st(%.2f)==xj(%.2f)\n",
             {i, arcs.iCA, count, arcs.CX0[i], arcs.SK0[j], arcs.CX0[j]});
    return count;
}
