// lifted_test.cpp - the lifted engine: passing by the entries that lie apart from the new
// circle changes nothing of the outcome, and the closed formula keeps the crossings exact
// near a tangency.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "envelope/box_index.h"
#include "envelope/crossing.h"
#include "envelope/envelope.h"

namespace {

using envelope::Circle;

// Every number in hexadecimal, so that two logs are equal only where every bit is.
std::string hex(std::initializer_list<double> vs)
{
    std::string s;
    char buf[40];
    for (double v : vs) {
        std::snprintf(buf, sizeof buf, " %a", v);
        s += buf;
    }
    return s;
}

std::string describe(const envelope::Entry& e)
{
    return hex({e.circle.x, e.circle.y, e.circle.r, e.arc.start, e.arc.end}) + (e.swallowed ? " s" : "")
        + (e.empty ? " e" : "") + "\n";
}

// Writes down everything the engine tells. The meetings of a pass that meets every entry
// are written only where the two are not apart for certain: those are the ones the index
// finds, and what it passes by must have told nothing else.
class Recorder : public envelope::Observer {
public:
    std::string log;

    void meeting(const envelope::MeetingNote& n) override
    {
        if (!envelope::apartForCertain(n.stored, n.added))
            log += "meet " + std::to_string(n.entry) + hex({n.distance}) + " slot " + describe(n.slotEntry);
    }
    void sweep(double a, double d) override { log += "sweep" + hex({a, d}) + "\n"; }
    void crossingAngles(const envelope::AnglesNote& n) override
    {
        log += "angles" + hex({n.found, n.mirrored, n.toward, n.foundOnNew, n.mirroredOnNew, n.back}) + "\n";
    }
    void touched(envelope::Contact c) override { log += "touched " + std::to_string(static_cast<int>(c)) + "\n"; }
    void outerRanges(const envelope::RangesNote& n) override
    {
        log += "ranges" + hex({n.storedRange.start, n.storedRange.end, n.addedRange.start, n.addedRange.end}) + "\n";
    }
    void restricted(const envelope::RestrictionNote& n) override
    {
        log += "restricted " + std::to_string(n.entry) + " " + std::to_string(n.appended)
            + hex({n.restriction.first.start, n.restriction.first.end}) + (n.split ? " split" : "") + "\n";
    }
    void crossed(int slot, std::span<const envelope::Entry> pieces) override
    {
        log += "crossed " + std::to_string(slot) + " " + std::to_string(pieces.size()) + "\n";
    }
    void passEnded(int slot, const envelope::Entry& e) override
    {
        log += "end " + std::to_string(slot) + " " + describe(e);
    }
};

// The circles in, one lifted engine with the index and one meeting every entry; the log of
// each and its table.
struct Runs {
    std::string indexed, everyEntry;
};

Runs runBoth(const std::vector<Circle>& cs, int maxEntries = kUnlimited)
{
    Runs out;
    for (const bool skip : {true, false}) {
        envelope::Envelope e({maxEntries, true, skip});
        Recorder r;
        for (const Circle& c : cs)
            r.log += e.insert(c, &r) ? "" : "refused\n";
        for (const envelope::Entry& entry : e.entries())
            r.log += describe(entry);
        (skip ? out.indexed : out.everyEntry) = r.log;
    }
    return out;
}

double ulpsAway(double v, int ulps)
{
    for (; ulps > 0; --ulps)
        v = std::nextafter(v, HUGE_VAL);
    for (; ulps < 0; ++ulps)
        v = std::nextafter(v, -HUGE_VAL);
    return v;
}

// A circle touching c from outside (or from inside), its radius some units in the last place
// off the tangent one, in a random direction or along an axis, with the coordinates rounded
// to the decimals a drawing has.
Circle touching(const Circle& c, double r, bool inside, std::mt19937& gen)
{
    std::uniform_real_distribution<double> turn(0, 2 * envelope::kPi);
    // Along an axis, the box test itself is as close as the apart test.
    const double t = gen() % 3 == 0 ? envelope::kPi / 2 * (gen() % 4) : turn(gen), d = inside ? c.r - r : c.r + r;
    const double x = std::round((c.x + d * std::cos(t)) * 1000) / 1000;
    const double y = std::round((c.y + d * std::sin(t)) * 1000) / 1000;
    // The radius is chosen so that the decimal centre lies at the tangent distance, then
    // moved by a few units.
    const double o = std::hypot(x - c.x, y - c.y);
    const int ulps = static_cast<int>(gen() % 7) - 3;
    return {x, y, ulpsAway(inside ? c.r - o : o - c.r, ulps)};
}

// Seeded selections of the kinds where passing by could go wrong: circles on a coarse grid
// (tangent and equal ones), chains of nearly tangent circles from outside and inside far from
// the origin, holes of many sizes in a plate, and circles beyond the index's cells.
std::vector<Circle> selection(int family, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Circle> cs;
    const int n = 20 + static_cast<int>(gen() % 60);
    switch (family) {
    case 0:
        for (int k = 0; k < n; ++k)
            cs.push_back({std::round(unit(gen) * 320 - 160) / 8, std::round(unit(gen) * 320 - 160) / 8,
                          std::round(unit(gen) * 40 + 8) / 8});
        break;
    case 1: {
        const double far = seed % 2 == 0 ? 1e6 : 0.001;
        cs.push_back({far, -far, 5});
        for (int k = 1; k < n; ++k) {
            const Circle& base = cs[gen() % cs.size()];
            cs.push_back(touching(base, (0.2 + unit(gen)) * 4, gen() % 3 == 0 && base.r > 3, gen));
        }
        break;
    }
    case 2: {
        const Circle plate{unit(gen) * 100, unit(gen) * 100, 1000};
        cs.push_back(plate);
        for (int k = 1; k < n; ++k) {
            const double r = std::pow(10, unit(gen) * 5 - 3), t = unit(gen) * 2 * envelope::kPi;
            const double d = unit(gen) * 1100;
            cs.push_back({plate.x + d * std::cos(t), plate.y + d * std::sin(t), r});
        }
        cs.push_back(plate);
        break;
    }
    default: {
        const double odd[] = {1e300, -1e300, HUGE_VAL, std::nan(""), 0, -3, 1e-300, 0x1p500, 0x1p501};
        for (int k = 0; k < n; ++k) {
            Circle c{unit(gen) * 40, unit(gen) * 40, unit(gen) * 10};
            if (gen() % 4 == 0)
                (gen() % 3 == 0 ? c.x : gen() % 2 == 0 ? c.y : c.r) = odd[gen() % std::size(odd)];
            cs.push_back(c);
        }
        break;
    }
    }
    return cs;
}

TEST(LiftedEngine, PassingByTheDistantEntriesChangesNothing)
{
    const char* families[] = {"grid", "nearly tangent", "plate", "odd values"};
    for (int family = 0; family < 4; ++family)
        for (unsigned seed = 1; seed <= 100; ++seed) {
            const Runs r = runBoth(selection(family, seed));
            ASSERT_EQ(r.indexed, r.everyEntry) << families[family] << ", seed " << seed;
        }
}

TEST(LiftedEngine, PassingByChangesNothingAtTheLimitEither)
{
    // A full table refuses the circle before any meeting, with the index or without.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const Runs r = runBoth(selection(0, seed), 12);
        ASSERT_NE(r.indexed.find("refused"), std::string::npos) << "seed " << seed;
        ASSERT_EQ(r.indexed, r.everyEntry) << "seed " << seed;
    }
}

TEST(LiftedEngine, TakesFarMoreCirclesThanTheDefaultTableHolds)
{
    // A row of 2000 circles, each crossing its neighbours: every one taken, the first and the
    // last keeping one arc, every other one an arc above and one below, in a table far past
    // the default's slots.
    envelope::Envelope e({kUnlimited, true, true});
    for (int k = 0; k < 2000; ++k)
        ASSERT_TRUE(e.insert({1.5 * k, 0, 1}));
    const auto entries = e.entries();
    ASSERT_EQ(entries.size(), 2u * 1998 + 2);
    const double half = std::acos(0.75) * 180 / envelope::kPi;  // of the angle between two crossings
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const envelope::Entry& x = entries[k];
        ASSERT_FALSE(x.swallowed || x.empty) << k;
        const bool end = x.circle.x == 0 || x.circle.x == 1.5 * 1999;
        EXPECT_NEAR(x.arc.end - x.arc.start, end ? 360 - 2 * half : 180 - 2 * half, 1e-9) << k;
    }
}

// The half angle between the crossings of two circles, by the closed formula and in long
// double from the law of cosines, at distances a few units in the last place inside the
// tangent one: a half chord of only some ulps' worth of the radius, where acos of a number
// near 1 keeps no digit of it.
TEST(LiftedEngine, TheClosedFormulaStaysExactNearATangency)
{
    struct Pair {
        double r1, r2;
        bool inside;
    };
    for (const Pair& p : {Pair{1, 1, false}, Pair{10, 0.25, false}, Pair{7.5, 2.5, true}, Pair{0.3, 100, true}})
        for (int ulps : {1, 4, 1000, 1000000}) {
            const double tangent = p.inside ? std::fabs(p.r1 - p.r2) : p.r1 + p.r2;
            const double o = ulpsAway(tangent, p.inside ? ulps : -ulps);
            const Circle stored{0, 0, p.r1}, added{o, 0, p.r2};
            const envelope::CrossingHalves h = envelope::crossingHalves(stored, added, o);
            // The exact angles from the factored form in long double: for these inputs each
            // factor is exact in it, so only the last roundings remain.
            const long double r1 = p.r1, r2 = p.r2, d = o, degrees = 180 / std::acos(-1.0L);
            const long double chord = std::sqrt((r1 + r2 - d) * (d - r1 + r2) * (d + r1 - r2) * (d + r1 + r2));
            const long double along1 = d * d + r1 * r1 - r2 * r2, along2 = d * d - r1 * r1 + r2 * r2;
            const double halves[] = {h.onStored, h.onAdded, h.apartOnStored, h.apartOnAdded};
            const long double exact[] = {std::atan2(chord, along1) * degrees, std::atan2(chord, along2) * degrees,
                                         2 * std::atan2(chord, std::fabs(along1)) * degrees,
                                         2 * std::atan2(chord, std::fabs(along2)) * degrees};
            // As exact as an angle of 180 degrees can be written (2.8e-14), give or take a
            // few roundings: a search or acos would miss by 1e-9 degrees or more.
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(halves[k], static_cast<double>(exact[k]), 1e-12)
                    << p.r1 << " " << p.r2 << " " << ulps << " angle " << k;
            EXPECT_GT(h.apartOnStored, 0) << "crossing circles never touch";
        }
}

TEST(LiftedEngine, CirclesThatDoNotCrossByTheFormulaTouch)
{
    // A distance just past the sum: the formula finds no crossing, and the pair touches.
    const double o = ulpsAway(3, 1);
    const envelope::CrossingHalves h = envelope::crossingHalves({0, 0, 1}, {o, 0, 2}, o);
    EXPECT_EQ(h.apartOnStored, 0);
    EXPECT_EQ(h.apartOnAdded, 0);
    // Just inside: the stored circle sees both crossings at its far side.
    const double inner = ulpsAway(1, -1);
    const envelope::CrossingHalves in = envelope::crossingHalves({0, 0, 1}, {inner, 0, 2}, inner);
    EXPECT_EQ(in.onStored, 180);
    EXPECT_EQ(in.apartOnStored, 0);
}

}  // namespace
