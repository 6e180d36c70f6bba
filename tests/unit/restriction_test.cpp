// restriction_test.cpp - folding angles and narrowing a visible arc by a range.

#include <gtest/gtest.h>

#include <cmath>

#include "envelope/geometry.h"
#include "envelope/restriction.h"

namespace {

using envelope::Arc;

// Pins down how angles fold into one turn and how a visible arc is cut to a range. The folding and
// normal-form tests cover single values; the restriction tests then check the pieces restrictArc
// returns and the intermediate values it exposes. Comparisons are exact, so the angles used must
// come out without rounding.
TEST(FoldDegrees, FoldsIntoTheClosedTurn)
{
    // Both ends of the turn are kept apart: 720 folds to 360, while -360 folds to 0.
    const double cases[][2]
        = {{360, 360}, {0, 0}, {-360, 0}, {720, 360}, {-0.5, 359.5}, {725, 5}, {-725, 355}, {1e-20, 1e-20}};
    for (const auto& c : cases)
        EXPECT_EQ(envelope::foldDegrees(c[0]), c[1]) << "angle " << c[0];
    // NaN compares unequal even to itself, so it cannot sit in the table above.
    EXPECT_TRUE(std::isnan(envelope::foldDegrees(std::nan(""))));
}

TEST(ToNormalForm, RunsThroughZeroWithANegativeStart)
{
    // The start lies beyond the end, so it drops one turn: 300 - 360 = -60.
    const Arc through = envelope::toNormalForm(300, 40);
    EXPECT_EQ(through.start, -60);
    EXPECT_EQ(through.end, 40);
    const Arc plain = envelope::toNormalForm(40, 300);
    EXPECT_EQ(plain.start, 40);
    EXPECT_EQ(plain.end, 300);
}

struct RestrictCase {
    const char* id;
    Arc visible;  // (0, 720) is the whole circle
    Arc range;
    int pieces;  // 0: nothing left
    Arc kept, second;
};

TEST(RestrictArc, KeepsTheOverlapInOneOrTwoPieces)
{
    // Overlaps are found across turns. For -60..240 by 30..330 the arc is also 300..600: the range
    // meets it in 300..330, and one turn later, as 390..690, in 390..600, which is 30..240.
    const RestrictCase cases[] = {
        {"whole by 30..200", {0, 720}, {30, 200}, 1, {30, 200}, {}},
        {"whole by -60..60", {0, 720}, {-60, 60}, 1, {-60, 60}, {}},
        {"-60..60 by 0..120", {-60, 60}, {0, 120}, 1, {0, 60}, {}},
        {"-60..240 by 30..330", {-60, 240}, {30, 330}, 2, {300, 330}, {30, 240}},
        {"-30..30 by 0..30", {-30, 30}, {0, 30}, 1, {0, 30}, {}},
        {"30..90 by 120..200", {30, 90}, {120, 200}, 0, {}, {}},
        {"30..90 touching 90..200", {30, 90}, {90, 200}, 0, {}, {}},
        {"-60..60 by itself", {-60, 60}, {-60, 60}, 1, {-60, 60}, {}},
        // A second piece that starts at 0 is a piece like any other.
        {"-60..30 by 0..330", {-60, 30}, {0, 330}, 2, {300, 330}, {0, 30}},
        // A range that only touches the arc one turn later leaves nothing, not a full turn.
        {"0..30 touching -30..0", {0, 30}, {-30, 0}, 0, {}, {}},
        {"30..90 by -300..30", {30, 90}, {-300, 30}, 1, {60, 90}, {}},
        {"10..350 by -20..20", {10, 350}, {-20, 20}, 2, {340, 350}, {10, 20}},
    };
    for (const RestrictCase& c : cases) {
        const envelope::Restriction r = envelope::restrictArc(c.visible, c.range);
        EXPECT_EQ(r.pieces, c.pieces) << c.id;
        // Unused pieces are left empty in the table and are not compared.
        if (c.pieces >= 1) {
            EXPECT_EQ(r.first.start, c.kept.start) << c.id;
            EXPECT_EQ(r.first.end, c.kept.end) << c.id;
        }
        if (c.pieces == 2) {
            EXPECT_EQ(r.second.start, c.second.start) << c.id;
            EXPECT_EQ(r.second.end, c.second.end) << c.id;
        }
    }
}

TEST(RestrictArc, ShowsTheLiftedArcAndRangeAndTheCandidates)
{
    const envelope::Restriction whole = envelope::restrictArc({0, 720}, {30, 200});
    EXPECT_EQ(whole.arcStart, 0);
    EXPECT_EQ(whole.arcEnd, 720);
    EXPECT_FALSE(whole.sameRange);
    EXPECT_EQ(whole.candidates[0].start, 30);
    EXPECT_EQ(whole.candidates[1].end, 200);
    EXPECT_FALSE(whole.candidates[2].held());

    // Both arcs start below zero and are lifted a turn, -60..60 becoming 300..420.
    const envelope::Restriction same = envelope::restrictArc({-60, 60}, {-60, 60});
    EXPECT_TRUE(same.sameRange);
    EXPECT_EQ(same.arcStart, 300);
    EXPECT_EQ(same.rangeEnd, 420);
}

}  // namespace
