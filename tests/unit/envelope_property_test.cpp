// envelope_property_test.cpp - the envelope of random selections, checked by geometry
// alone: every point written lies outside every circle, and every point of a circle's
// boundary that lies outside all the others is written.

#include <random>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

struct Circle {
    double x, y, r;
};

bool strictlyInside(double px, double py, const Circle& c, double margin)
{
    return std::hypot(px - c.x, py - c.y) < c.r - margin;
}

// Whether angle a (degrees) lies on the visible arc of entry k.
bool onArc(int k, double a)
{
    if (arcs.EK0[k] > 719)
        return true;
    const double from = arcs.SK0[k] < 0 ? arcs.SK0[k] + 360 : arcs.SK0[k];
    const double len = arcs.EK0[k] - arcs.SK0[k];
    return std::fmod(a - from + 720, 360) <= len + 1e-6;
}

class EnvelopePropertyTest : public FilterTest {
protected:
    // Describes the first fault found in the table built for the circles, or "".
    std::string fault(const std::vector<Circle>& cs)
    {
        const double margin = 1e-6;
        for (int k = 0; k < arcs.iCA; ++k) {
            if (arcs.iCDEL[k] || arcs.iCEMPTY[k])
                continue;
            const double from = arcs.SK0[k], len = arcs.EK0[k] > 719 ? 360 : arcs.EK0[k] - arcs.SK0[k];
            for (int t = 1; t < 100; ++t) {
                const double a = (from + len * t / 100) * PAI / 180;
                const double px = arcs.CX0[k] + arcs.CR0[k] * std::cos(a), py = arcs.CY0[k] + arcs.CR0[k] * std::sin(a);
                for (const Circle& c : cs)
                    if (strictlyInside(px, py, c, margin * std::max(1.0, c.r)))
                        return "entry " + std::to_string(k) + " shows a point inside another circle";
            }
        }
        for (std::size_t i = 0; i < cs.size(); ++i) {
            for (int t = 0; t < 360; ++t) {
                const double a = t + 0.5;
                const double px = cs[i].x + cs[i].r * std::cos(a * PAI / 180);
                const double py = cs[i].y + cs[i].r * std::sin(a * PAI / 180);
                bool covered = false;
                for (std::size_t j = 0; j < cs.size() && !covered; ++j)
                    covered = j != i && strictlyInside(px, py, cs[j], -1e-4 * std::max(1.0, cs[j].r));
                if (covered || cs[i].r == 0)
                    continue;
                bool shown = false;
                for (int k = 0; k < arcs.iCA && !shown; ++k)
                    shown = !arcs.iCDEL[k] && !arcs.iCEMPTY[k] && arcs.CX0[k] == cs[i].x && arcs.CY0[k] == cs[i].y
                        && arcs.CR0[k] == cs[i].r && onArc(k, a);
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
};

TEST_F(EnvelopePropertyTest, RandomSelectionsGetTheirExactOutline)
{
    int checked = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<double> pos(-20, 20), rad(1, 12);
        const int n = 2 + static_cast<int>(gen() % 14);
        std::vector<Circle> cs;
        std::string list;
        for (int k = 0; k < n; ++k) {
            // Coordinates on a 1/8 grid make tangent and equal circles turn up too.
            const Circle c{std::round(pos(gen) * 8) / 8, std::round(pos(gen) * 8) / 8, std::round(rad(gen) * 8) / 8};
            cs.push_back(c);
            list += " (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.r) + ")";
            circle(c.x, c.y, c.r);
        }
        ASSERT_LE(arcs.iCA, static_cast<int>(kArcSlots));
        if (arcs.iCA < iCAMAX) {  // a selection cut off by the limits has no exact outline
            EXPECT_EQ(fault(cs), "") << "seed " << seed << ":" << list;
            ++checked;
        }
        TearDown();
        SetUp();
    }
    EXPECT_GT(checked, 300);
}

}  // namespace
