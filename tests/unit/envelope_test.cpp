// envelope_test.cpp - meeting a new circle with the stored entries.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "envelope/envelope.h"

namespace {

using envelope::Circle;
using envelope::Envelope;

Envelope envelopeOf(const std::vector<Circle>& circles, envelope::Observer* observer = nullptr)
{
    Envelope e;
    for (const Circle& c : circles)
        e.insert(c, observer);
    return e;
}

TEST(Envelope, TheFirstCircleIsStoredWholeWhateverTheLimits)
{
    Envelope e(envelope::Limits{0});
    EXPECT_TRUE(e.insert({10, 20, 5}));
    ASSERT_EQ(e.entries().size(), 1u);
    const envelope::Entry& first = e.entries()[0];
    EXPECT_EQ(first.circle.x, 10);
    EXPECT_EQ(first.circle.y, 20);
    EXPECT_EQ(first.circle.r, 5);
    EXPECT_TRUE(first.arc.whole());
    EXPECT_FALSE(first.swallowed || first.empty);
    EXPECT_TRUE(e.full());
    EXPECT_FALSE(e.insert({0, 0, 1}));
    EXPECT_EQ(e.entries().size(), 1u);
}

TEST(Envelope, RefusesACircleOnceFullAndChangesNothing)
{
    Envelope e(envelope::Limits{2});
    e.insert({0, 0, 10});
    e.insert({10, 0, 10});
    ASSERT_EQ(e.entries().size(), 2u);
    const envelope::Arc before = e.entries()[0].arc;
    EXPECT_TRUE(e.full());
    EXPECT_FALSE(e.insert({5, 5, 10}));
    EXPECT_EQ(e.entries().size(), 2u);
    EXPECT_EQ(e.entries()[0].arc.start, before.start);
    EXPECT_EQ(e.entries()[0].arc.end, before.end);
}

struct PairCase {
    const char* id;
    Circle stored, added;
    bool swallowed0, swallowed1;
    double sk0, ek0, sk1, ek1;
};

TEST(Envelope, ClassifiesTwoCircles)
{
    const PairCase cases[] = {
        {"apart", {0, 0, 10}, {30, 0, 10}, false, false, 0, 720, 0, 720},
        {"smaller inside", {0, 0, 10}, {0, 0, 5}, false, true, 0, 720, 0, 720},
        {"larger around", {0, 0, 5}, {0, 0, 10}, true, false, 0, 720, 0, 720},
        {"the same twice", {1, 2, 3}, {1, 2, 3}, true, false, 0, 720, 0, 720},
        {"touching inside", {0, 0, 10}, {4, 0, 6}, false, true, 0, 720, 0, 720},
        {"touching outside", {0, 0, 10}, {20, 0, 10}, false, false, 0, 720, 0, 720},
        // 2.77 + 1.78 = 4.55, but the doubles put the centres a unit in the last place too far
        // apart for the exact test.
        {"touching inside, decimal", {0, 0, 4.55}, {0, -2.77, 1.78}, false, true, 0, 720, 0, 720},
        {"touching around, decimal", {0, -2.77, 1.78}, {0, 0, 4.55}, true, false, 0, 720, 0, 720},
        {"crossing, new to the right", {0, 0, 10}, {10, 0, 10}, false, false, 60, 300, -120, 120},
        {"crossing, new to the left", {0, 0, 10}, {-10, 0, 10}, false, false, -120, 120, 60, 300},
        {"radius 0 inside", {0, 0, 10}, {1, 1, 0}, false, true, 0, 720, 0, 720},
        {"radius 0 stored", {1, 1, 0}, {0, 0, 10}, true, false, 0, 720, 0, 720},
    };
    for (const PairCase& c : cases) {
        const Envelope e = envelopeOf({c.stored, c.added});
        ASSERT_EQ(e.entries().size(), 2u) << c.id;
        const envelope::Entry& a = e.entries()[0];
        const envelope::Entry& b = e.entries()[1];
        EXPECT_EQ(a.swallowed, c.swallowed0) << c.id;
        EXPECT_EQ(b.swallowed, c.swallowed1) << c.id;
        EXPECT_NEAR(a.arc.start, c.sk0, 1e-7) << c.id;
        EXPECT_NEAR(a.arc.end, c.ek0, 1e-7) << c.id;
        EXPECT_NEAR(b.arc.start, c.sk1, 1e-7) << c.id;
        EXPECT_NEAR(b.arc.end, c.ek1, 1e-7) << c.id;
        EXPECT_EQ(b.circle.x, c.added.x) << c.id;
        EXPECT_EQ(b.circle.r, c.added.r) << c.id;
    }
}

TEST(Envelope, CopiesOfOneCircleAHairApartShareItsOutline)
{
    // Centres and radii a few units in the last place apart, too close for the crossing
    // search to tell their crossings: together the copies draw the whole circle once.
    const Envelope e = envelopeOf({{89.226093663705115, -60.36087742238086, 31.045610887097613},
                                   {89.226093663705129, -60.360877422380838, 31.045610887097638},
                                   {89.226093663705129, -60.360877422380874, 31.045610887097592},
                                   {89.226093663705086, -60.360877422380852, 31.045610887097585}});
    std::vector<double> covered(3600, 0);  // tenths of a degree
    for (const envelope::Entry& entry : e.entries()) {
        if (entry.swallowed || entry.empty)
            continue;
        const double length = entry.arc.whole() ? 360 : entry.arc.end - entry.arc.start;
        for (int t = 0; t < 3600; ++t) {
            const double a = 0.05 + t / 10.0;
            if (std::fmod(a - entry.arc.start + 720, 360) < length)
                covered[t] += 1;
        }
    }
    for (int t = 0; t < 3600; ++t)
        ASSERT_EQ(covered[t], 1) << "at " << t / 10.0 << " degrees";
}

TEST(Envelope, CirclesOfNearlyEqualRadiusKeepTheExactInsideTest)
{
    // The radii differ by 2^-36, less than 1e-9 of them, and the centres lie 2^-46 farther
    // apart than that: within the inside tolerance, but not inside.
    const double d = std::ldexp(1.0, -36);
    const Envelope e = envelopeOf({{0, 0, 10}, {d + std::ldexp(1.0, -46), 0, 10 + d}});
    ASSERT_GE(e.entries().size(), 2u);
    EXPECT_FALSE(e.entries()[0].swallowed);
    EXPECT_FALSE(e.entries()[1].swallowed);
}

// Keeps the contacts the engine reports.
class ContactLog : public envelope::Observer {
public:
    void touched(envelope::Contact c) override { contacts.push_back(c); }
    std::vector<envelope::Contact> contacts;
};

TEST(Envelope, TellsOfTangentCircles)
{
    struct Case {
        const char* id;
        std::vector<Circle> circles;
        std::vector<envelope::Contact> contacts;
    };
    const Case cases[] = {
        {"touching exactly", {{0, 0, 10}, {20, 0, 10}}, {envelope::Contact::Tangent}},
        // Tangent up to rounding: the crossings found on the stored circle, or on the new one,
        // cannot be told apart.
        {"touching a small circle",
         {{0, 0, 1}, {0.58041121693764375, -0.8265729364387413, 0.01}},
         {envelope::Contact::TangentMaybe}},
        {"touching a big circle",
         {{0, 0, 1}, {928.76491656690541, -373.35871458219538, 1000}},
         {envelope::Contact::TangentPerhaps}},
        {"crossing", {{0, 0, 10}, {19, 0, 10}}, {}},
    };
    for (const Case& c : cases) {
        ContactLog log;
        const Envelope e = envelopeOf(c.circles, &log);
        EXPECT_EQ(log.contacts, c.contacts) << c.id;
        for (const envelope::Entry& entry : e.entries())
            EXPECT_EQ(entry.arc.whole(), c.contacts.size() == 1) << c.id << ": a tangent circle stays whole";
    }
}

TEST(Envelope, ANewCircleInsideOneAndAcrossAnotherIsSwallowedAndRestricted)
{
    // The third touches (0, 0, 10) from inside and crosses (13, 0, 4).
    const Envelope e = envelopeOf({{0, 0, 10}, {13, 0, 4}, {8, 0, 2}});
    ASSERT_GE(e.entries().size(), 3u);
    EXPECT_TRUE(e.entries()[2].swallowed);
    EXPECT_FALSE(e.entries()[2].arc.whole());
    EXPECT_FALSE(e.entries()[1].swallowed);
    EXPECT_FALSE(e.entries()[1].arc.whole());
}

// Three of the faults behind the insertion rules, each with the circles that show it.
struct HiddenCase {
    const char* id;
    std::vector<Circle> circles;
    Circle hidden;  // a circle of which nothing may be visible
};

TEST(Envelope, HiddenCirclesStayHidden)
{
    const HiddenCase cases[] = {
        // A piece split off a swallowed circle is swallowed too.
        {"swallowed piece", {{0, 0, 5}, {5, 0, 3}, {0, 0, 10}, {-5, 0, 2}}, {0, 0, 5}},
        // An emptied circle still covers the circles inside it.
        {"emptied disc", {{0, 0, 10}, {10, 0, 8}, {0, 10, 8}, {-10, 0, 8}, {0, -10, 8}, {0, 0, 3}}, {0, 0, 3}},
        {"emptied disc, centre", {{0, 0, 10}, {10, 0, 8}, {0, 10, 8}, {-10, 0, 8}, {0, -10, 8}}, {0, 0, 10}},
    };
    for (const HiddenCase& c : cases) {
        const Envelope e = envelopeOf(c.circles);
        for (std::size_t k = 0; k < e.entries().size(); ++k) {
            const envelope::Entry& entry = e.entries()[k];
            const bool same
                = entry.circle.x == c.hidden.x && entry.circle.y == c.hidden.y && entry.circle.r == c.hidden.r;
            if (same) {
                EXPECT_TRUE(entry.swallowed || entry.empty) << c.id << ": entry " << k << " is visible";
            }
        }
    }
}

TEST(Envelope, TheSideTestFoldsACrossingJustBelowZero)
{
    // The search ends just below 0 degrees on the stored circle.
    const Envelope e = envelopeOf({{0, 0, 10}, {9.962, -0.872, 1.395}});
    ASSERT_EQ(e.entries().size(), 2u);
    // The stored circle keeps the long arc, away from the small circle at about -5 degrees.
    const envelope::Arc& kept = e.entries()[0].arc;
    EXPECT_GT(kept.end - kept.start, 340);
    EXPECT_GT(kept.start, 0);
    EXPECT_LT(kept.end, 360);
}

TEST(Envelope, PiecesOfTheNewCircleMeetTheLaterEntries)
{
    // A ring of five: the last circle is split by the first one met, and the piece split
    // off it must still be narrowed by the entries met after that.
    const std::vector<Circle> ring
        = {{10, 0, 10}, {3.09, 9.511, 10}, {-8.09, 5.878, 10}, {-8.09, -5.878, 10}, {3.09, -9.511, 10}};
    const Envelope e = envelopeOf(ring);
    for (std::size_t k = 0; k < e.entries().size(); ++k) {
        const envelope::Entry& entry = e.entries()[k];
        if (entry.swallowed || entry.empty)
            continue;
        for (int t = 1; t < 20; ++t) {
            const double len = entry.arc.whole() ? 360 : entry.arc.end - entry.arc.start;
            const double a = (entry.arc.start + len * t / 20) * envelope::kPi / 180;
            const double x = entry.circle.x + entry.circle.r * std::cos(a);
            const double y = entry.circle.y + entry.circle.r * std::sin(a);
            for (const Circle& c : ring)
                EXPECT_GE(std::hypot(x - c.x, y - c.y), c.r - 1e-6)
                    << "entry " << k << " shows (" << x << ", " << y << ") inside (" << c.x << ", " << c.y << ", "
                    << c.r << ")";
        }
    }
}

}  // namespace
