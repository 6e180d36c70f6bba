// envelope_property_test.cpp - the envelope of random selections, checked by geometry
// alone: every point shown lies outside every circle, and every point of a circle's
// boundary that lies outside all the others is shown.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "envelope/envelope.h"
#include "envelope/outline.h"

namespace {

using envelope::Circle;
using envelope::Entry;

bool strictlyInside(double px, double py, const Circle& c, double margin)
{
    return std::hypot(px - c.x, py - c.y) < c.r - margin;
}

// Whether angle a (degrees) lies on the visible arc of the entry.
bool onArc(const Entry& e, double a)
{
    if (e.arc.whole())
        return true;
    const double from = e.arc.start < 0 ? e.arc.start + 360 : e.arc.start;
    const double len = e.arc.end - e.arc.start;
    return std::fmod(a - from + 720, 360) <= len + 1e-6;
}

bool visible(const Entry& e)
{
    return !e.swallowed && !e.empty;
}

// Describes the first fault found in the entries made of the circles, or "".
std::string fault(const std::vector<Circle>& cs, std::span<const Entry> entries)
{
    const double margin = 1e-6;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const Entry& e = entries[k];
        if (!visible(e))
            continue;
        const double from = e.arc.start, len = e.arc.whole() ? 360 : e.arc.end - e.arc.start;
        for (int t = 1; t < 100; ++t) {
            const double a = (from + len * t / 100) * envelope::kPi / 180;
            const double px = e.circle.x + e.circle.r * std::cos(a), py = e.circle.y + e.circle.r * std::sin(a);
            for (const Circle& c : cs)
                if (strictlyInside(px, py, c, margin * std::max(1.0, c.r)))
                    return "entry " + std::to_string(k) + " shows a point inside another circle";
        }
    }
    for (std::size_t i = 0; i < cs.size(); ++i) {
        for (int t = 0; t < 360; ++t) {
            const double a = t + 0.5;
            const double px = cs[i].x + cs[i].r * std::cos(a * envelope::kPi / 180);
            const double py = cs[i].y + cs[i].r * std::sin(a * envelope::kPi / 180);
            bool covered = false;
            for (std::size_t j = 0; j < cs.size() && !covered; ++j)
                covered = j != i && strictlyInside(px, py, cs[j], -1e-4 * std::max(1.0, cs[j].r));
            if (covered || cs[i].r == 0)
                continue;
            bool shown = false;
            for (const Entry& e : entries)
                shown = shown
                    || (visible(e) && e.circle.x == cs[i].x && e.circle.y == cs[i].y && e.circle.r == cs[i].r
                        && onArc(e, a));
            if (!shown) {
                // Two equal circles: only the later one is shown.
                bool twin = false;
                for (std::size_t j = i + 1; j < cs.size(); ++j)
                    twin = twin || (cs[j].x == cs[i].x && cs[j].y == cs[i].y && cs[j].r == cs[i].r);
                if (!twin)
                    return "circle " + std::to_string(i) + " misses its outer point at " + std::to_string(a);
            }
        }
    }
    return "";
}

// Random selections of 2 to 1 + most circles, each handed to the engine, which answers its
// entries, or none where its limits cut the selection off; returns how many were checked.
template <class Engine> int checkRandomSelections(Engine engine, int most)
{
    int checked = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<double> pos(-20, 20), rad(1, 12);
        const int n = 2 + static_cast<int>(gen() % static_cast<unsigned>(most));
        std::vector<Circle> cs;
        std::string list;
        for (int k = 0; k < n; ++k) {
            // Coordinates on a 1/8 grid make tangent and equal circles turn up too.
            const Circle c{std::round(pos(gen) * 8) / 8, std::round(pos(gen) * 8) / 8, std::round(rad(gen) * 8) / 8};
            cs.push_back(c);
            list += " (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.r) + ")";
        }
        if (const std::optional<std::vector<Entry>> entries = engine(cs)) {
            EXPECT_EQ(fault(cs, *entries), "") << "seed " << seed << ":" << list;
            ++checked;
        }
    }
    return checked;
}

TEST(EnvelopeProperty, RandomSelectionsGetTheirExactOutline)
{
    // The seeds are fixed: a drop here means the limits began to refuse the selections.
    const auto table = [](const std::vector<Circle>& cs) -> std::optional<std::vector<Entry>> {
        envelope::Envelope e;
        for (const Circle& c : cs)
            if (!e.insert(c))
                return std::nullopt;  // a selection cut off by the limits has no exact outline
        return std::vector<Entry>(e.entries().begin(), e.entries().end());
    };
    EXPECT_GT(checkRandomSelections(table, 14), 300);
}

TEST(EnvelopeProperty, TheOutlineOfRandomSelectionsPastTheDefaultLimitsIsExact)
{
    const auto outline = [](const std::vector<Circle>& cs) -> std::optional<std::vector<Entry>> {
        std::vector<Entry> entries;
        for (const envelope::Loop& loop : envelope::outlineOf(cs).loops)
            for (const envelope::OutlineArc& a : loop.arcs)
                entries.push_back({a.circle, a.arc});
        return entries;
    };
    EXPECT_EQ(checkRandomSelections(outline, 40), 400);
}

}  // namespace
