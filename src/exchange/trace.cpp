// trace.cpp - the trace lines, each written exactly as the filter has always written it; the
// names in them (KSORT, CI_PRO, iCA ...) are those of the lines, not of the code.

#include "exchange/trace.h"

#include "exchange/texts.h"
#include "io/format.h"

namespace exchange {

using io::putf;

// Tested with "> 2", so the echo comes only above level 2 and a run at level 1 or 2 does not show
// it. The numbers are constants here and do not follow the settings.
void TraceWriter::optionRead()
{
    if (level() > 2) {
        console_.put("# --- command line option ---------------\n");
        putf(console_, "# --- wLC1=(%d)/(1--9)  wLC2=(%d)/(1--9)  wCN=(%d)/(0--9)\n", 1, 1, 2);
    }
}

void TraceWriter::runStarted()
{
    if (level() == 2)
        console_.put("#### debug #### \n");
}

// The level picks the stream: 2 writes to the console, 1 into the result, and 0 and 3 write
// nothing. The two wordings differ in their blanks, so they cannot share one format.
void TraceWriter::recordsFiltered(unsigned lines)
{
    if (level() == 2) {
        console_.put("# ------------------ main() Pattern1 end file closing ------------------ \n");
        putf(console_, "# jd_xmax= %d stepcnt= %d \n", lines, 0);
    }
    if (level() == 1) {
        result_.put("# ------------------ main() Pattern1 end file closing ------------------ \n");
        putf(result_, "#    jd_xmax= %d stepcnt= %d \n", lines, 0);
    }
}

void TraceWriter::circleRecordRead()
{
    if (level() == 2)
        console_.put("###--- CI_PRO()\n");
}

void TraceWriter::writeTraceLabel(double x, double y, int number)
{
    putf(result_, "ch %.2f %.2f 3 0 \"%d\n", x, y, number);
}

void TraceWriter::circleArrived(unsigned index, int circleRecords, const CircleFields& f)
{
    if (level() == 2) {
        putf(console_, "\n# SOTOWA --- line_cnt<%d>--iCi_cnt(%d)--- \n", static_cast<int>(index), circleRecords);
        putf(console_, "# CX(%.1f) CY(%.1f) CR(%.1f) SK(%.1f) EK(%.1f) HP(%.1f) JK(%.1f)\n", f.x, f.y, f.r, f.start,
             f.end, f.flatness, f.tilt);
        putf(console_, "#  en(%d)\n", 1);
    }
    // The circle's top and bottom, with its number among the "ci" records.
    if (level() == 1) {
        // Both labels sit 2 units below the point they mark: a circle at y 50 with radius 20 gets
        // them at 68 and 28. The number is one less than the count that the level 2 line shows, so
        // a count of 1 is labelled 0.
        writeTraceLabel(f.x, f.y + f.r - 2, circleRecords - 1);
        writeTraceLabel(f.x, f.y - f.r - 2, circleRecords - 1);
    }
}

// Keeps the dropped entry in the result as a comment, in the field order of an arc's seven
// numbers. The closing 1 and 0 are the flatness and tilt; a flatness that is not negative keeps it
// an arc and not a full circle.
void TraceWriter::swallowedEntryLeftOut(const envelope::Entry& e)
{
    if (level() == 1)
        putf(result_, "#ci %.12f %.12f %.12f %.12f %.12f %.6f %.6f\n", e.circle.x, e.circle.y, e.circle.r, e.arc.start,
             e.arc.end, 1.0, 0.0);
}

void TraceWriter::entryShifted(int k, int entries)
{
    if (level() == 1)
        putf(result_, "#  SOTOWA_OUT  i(%d)  iCA(%d)\n", k, entries);
}

void TraceWriter::outlineFound(const envelope::Outline& outline)
{
    // Written before the level is tested, because the remarks belong in the result of an untraced
    // run too.
    for (const envelope::TouchingPair& t : outline.contacts)
        putf(result_, "# %s\n", t.exact ? kTangent : kTangentMaybe);
    if (level() != 1 && level() != 2)
        return;
    io::Stream& out = level() == 1 ? result_ : console_;
    int number = 0;
    // Loops are numbered from 0 in the order of the outline. front() needs at least one arc in
    // every loop, and a first arc without a source is shown as 0, just like one whose source is 0.
    for (const envelope::Loop& loop : outline.loops)
        putf(out, "# loop(%d) %s arcs(%d) first(%d) area(%.6f)\n", number++, loop.hole() ? "hole" : "outline",
             static_cast<int>(loop.arcs.size()), static_cast<int>(loop.arcs.front().source.value_or(0)), loop.area);
}

void TraceWriter::meeting(const envelope::MeetingNote& n)
{
    // The line shows the new circle's own slot, which at the first meeting of a pass holds
    // nothing yet: its centre reads 0 there.
    const double slotX = n.entry == 0 ? 0.0 : n.slotEntry.circle.x;
    if (level() == 1)
        putf(result_,
             "# ---------r01(%.0f) x(%.1f)---r02(%.0f) x(%.1f)---iii(%d)---iCA(%d)---CX0[iCA](%.2f) "
             "SK0[iCA](%.2f) --------\n",
             n.stored.r, n.stored.x, n.added.r, n.added.x, n.entry, n.slot, slotX, n.slotEntry.arc.start);
    // The two numbers tell how the circles lie: radii 10 and 5 give a sum of 15, so a len above 15
    // means they are apart and one of 15 that they touch from outside.
    if (level() == 2)
        putf(console_, "# len(%.2f)  r01+r02(%.2f)\n", n.distance, n.stored.r + n.added.r);
}

void TraceWriter::sweep(double angle, double distance)
{
    if (level() == 2)
        putf(console_, "# k0(%.9f) len0(%.9f)\n", angle, distance);
}

// Unlike most of the notes, this one is written at levels 2 and 3, and to both streams. Each
// format is held once so that the result and the console get identical lines.
void TraceWriter::crossingAngles(const envelope::AnglesNote& n)
{
    if (level() < 2)
        return;
    static constexpr char stored[] = "#  sk01(%.4f)  ek01(%.4f)   ---jk(%.4f)\n";
    putf(result_, stored, n.found, n.mirrored, n.toward);
    putf(console_, stored, n.found, n.mirrored, n.toward);
    static constexpr char added[] = "#  sk02(%.4f)  ek02(%.4f)   ---jk(%.4f)\n";
    putf(result_, added, n.foundOnNew, n.mirroredOnNew, n.back);
    putf(console_, added, n.foundOnNew, n.mirroredOnNew, n.back);
}

// No level is tested, so the remark goes into the result even at level 0. Whatever is neither
// Tangent nor TangentMaybe gets the last text, and so would a value added to Contact later.
void TraceWriter::touched(envelope::Contact c)
{
    const char* remark = c == envelope::Contact::Tangent ? kTangent
        : c == envelope::Contact::TangentMaybe           ? kTangentMaybe
                                                         : kTangentPerhaps;
    putf(result_, "# %s\n", remark);
}

void TraceWriter::outerRanges(const envelope::RangesNote& n)
{
    const envelope::Arc& s = n.storedRange;
    const envelope::Arc& a = n.addedRange;
    if (level() == 2)
        putf(console_, "# sk01(%.3f) ek01(%.3f)  sk02(%.3f) ek02(%.3f) \n", s.start, s.end, a.start, a.end);
    if (level() == 1) {
        putf(result_, "# k(%.2f)   sk01(%.2f)+ek01(%.2f)     sk02(%.2f)+ek02(%.2f)\n", n.toward, s.start, s.end,
             a.start, a.end);
        // Each range drawn as an arc, 10 units above its circle.
        static constexpr char arc[] = "# ci %.2f %.2f %.1f %.2f %.2f %.0f %.0f\n";
        // The "#" makes these comment records, so they add no circle to the result. A circle at y
        // 50 has its range noted at y 60.
        putf(result_, arc, n.stored.x, n.stored.y + 10, n.stored.r, s.start, s.end, 1.0, 0.0);
        putf(result_, arc, n.added.x, n.added.y + 10, n.added.r, a.start, a.end, 1.0, 0.0);
    }
}

void TraceWriter::restricted(const envelope::RestrictionNote& n)
{
    const envelope::Restriction& r = n.restriction;
    // The restriction itself goes to both streams at every level from 1 up; the details below are
    // for level 1 alone.
    if (level() >= 1) {
        static constexpr char line[] = "# KSORT()  sta_0(%.2f) end_0(%.2f) start(%.2f) end(%.2f)\n";
        putf(console_, line, r.arcStart, r.arcEnd, r.rangeStart, r.rangeEnd);
        putf(result_, line, r.arcStart, r.arcEnd, r.rangeStart, r.rangeEnd);
    }
    if (level() != 1)
        return;
    // An unchanged range ends the note here, before the candidates and pieces are looked at.
    if (r.sameRange) {
        putf(result_, "## )))) same st(%.2f) en(%.2f)\n", r.first.start, r.first.end);
        return;
    }
    const auto& c = r.candidates;
    putf(result_, "#      st1(%.2f)en1(%.2f)  st2(%.2f)en2(%.2f)  st3(%.2f)en3(%.2f)\n", c[0].start, c[0].end,
         c[1].start, c[1].end, c[2].start, c[2].end);
    // A single piece that was not split gets no line of its own. The second piece is read only
    // after a split, and both of its x places show the same n.x.
    if (r.pieces == 0)
        result_.put("### r zero\n");
    else if (n.split)
        putf(result_, "# ===== UP UP UP UP UP ====i(%d)== iCA(%d)+j(%d)+ ===xi(%.2f) st(%.2f)==xj(%.2f)\n", n.entry,
             n.slot, n.appended, n.x, r.second.start, n.x);
}

// The span holds the slot's own entry first and the appended pieces behind it, and must not be
// empty, as front() and back() are both read.
void TraceWriter::crossed(int slot, std::span<const envelope::Entry> slotAndPieces)
{
    if (level() != 1)
        return;
    // The slot's own entry is not counted: three entries at slot 4 give 2, and the line names
    // CX0[4] and CX0[4+2]. With no piece appended the count is 0 and both halves show the same
    // entry.
    const int count = static_cast<int>(slotAndPieces.size()) - 1;
    const envelope::Entry& own = slotAndPieces.front();
    const envelope::Entry& top = slotAndPieces.back();
    putf(result_, "#    roop return CX0[%d](%.2f) SK0[%d](%.2f)  CX0[%d+%d](%.2f) SK0[%d+%d](%.2f)\n", slot,
         own.circle.x, slot, own.arc.start, slot, count, top.circle.x, slot, count, top.arc.start);
}

void TraceWriter::passEnded(int slot, const envelope::Entry& slotEntry)
{
    if (level() == 1)
        putf(result_, "# ===== roop end ===== iii(%d) ===CX0[%d](%.2f) SK0[%d](%.2f) =====================\n", slot,
             slot, slotEntry.circle.x, slot, slotEntry.arc.start);
}

}  // namespace exchange
