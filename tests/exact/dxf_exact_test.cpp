// dxf_exact_test.cpp - sotowa-dxf on the circles of every case family, in both of its forms,
// its entities read back as arc records and held to the exact union of the circles: the ARC
// and CIRCLE entities as they are, and each closed polyline piece by piece, the circle of a
// piece found from its two ends and its bulge.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>

#include "dxf_files.h"
#include "envelope_check.h"
#include "families.h"
#include "harness.h"

namespace exact {
void PrintTo(const Family& f, std::ostream* os)
{
    *os << f.name;
}
}  // namespace exact

namespace {

// Cases of each family in each form: every run is a process of its own. A sanitizer build,
// several times slower, is there to find faults in the code: it runs a few.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kCasesPerFamily = 3;
#else
constexpr std::size_t kCasesPerFamily = 12;
#endif

constexpr double kPi = 3.141592653589793;

exact::EnvelopeRecord arcRecord(double x, double y, double r, double start, double end)
{
    exact::EnvelopeRecord rec;
    rec.x = x;
    rec.y = y;
    rec.r = r;
    rec.whole = false;
    rec.startDegrees = start;
    rec.endDegrees = end;
    return rec;
}

// The envelope as the exact check reads a filter's result, from the DXF's new entities.
exact::FilterResult envelopeOf(const std::string& dxf)
{
    exact::FilterResult result;
    for (const e2e::Entity& e : e2e::entitiesOf(dxf)) {
        if (e.type == "CIRCLE") {
            exact::EnvelopeRecord rec;
            rec.x = e.real(10);
            rec.y = e.real(20);
            rec.r = e.real(40);
            result.records.push_back(rec);
        } else if (e.type == "ARC") {
            result.records.push_back(arcRecord(e.real(10), e.real(20), e.real(40), e.real(50), e.real(51)));
        } else if (e.type == "LWPOLYLINE") {
            if (e.find(70) == nullptr || e.find(70)->value != "1")
                result.problem = "a polyline that is not closed";
            std::vector<std::array<double, 3>> vertices;
            for (const e2e::Group& g : e.groups) {
                const double v = std::strtod(g.value.c_str(), nullptr);
                if (g.code == 10)
                    vertices.push_back({v, 0, 0});
                else if (g.code == 20 && !vertices.empty())
                    vertices.back()[1] = v;
                else if (g.code == 42 && !vertices.empty())
                    vertices.back()[2] = v;
            }
            for (std::size_t k = 0; k < vertices.size(); ++k) {
                const auto& [x0, y0, bulge] = vertices[k];
                const auto& [x1, y1, unused] = vertices[(k + 1) % vertices.size()];
                if (!(bulge > 0 && bulge <= 1)) {
                    result.problem = "a bulge of " + std::to_string(bulge);
                    continue;
                }
                // The centre lies left of the chord, at R cos(theta/2) from its middle.
                const double theta = 4 * std::atan(bulge), dx = x1 - x0, dy = y1 - y0;
                const double chord = std::hypot(dx, dy);
                const double r = chord / (2 * std::sin(theta / 2));
                const double toCentre = r * std::cos(theta / 2) / chord;
                const double cx = (x0 + x1) / 2 - dy * toCentre, cy = (y0 + y1) / 2 + dx * toCentre;
                const double start = std::atan2(y0 - cy, x0 - cx) * 180 / kPi;
                double end = std::atan2(y1 - cy, x1 - cx) * 180 / kPi;
                if (end < start)
                    end += 360;
                result.records.push_back(arcRecord(cx, cy, r, start, end));
            }
        }
    }
    return result;
}

class DxfExactFamily : public testing::TestWithParam<exact::Family> {};

TEST_P(DxfExactFamily, ArcsAndPolylinesAreTheBoundaryOfTheExactUnion)
{
    const exact::Family& family = GetParam();
    const std::size_t cases = std::min<std::size_t>(kCasesPerFamily, static_cast<std::size_t>(family.cases));
    int failed = 0;
    std::string examples;
    for (std::size_t k = 0; k < cases; ++k) {
        const exact::Case c = family.make(k);
        // The circles the tool takes: within the sizes the engine holds (the others it keeps
        // as they were, and they are no part of the envelope).
        std::vector<exact::Circle> taken;
        std::vector<e2e::DxfCircle> circles;
        for (const exact::Circle& circle : c.circles)
            if (std::fabs(circle.x) <= 1e15 && std::fabs(circle.y) <= 1e15 && circle.r <= 1e15 && circle.r >= 5e-13) {
                taken.push_back(circle);
                circles.push_back({circle.x, circle.y, circle.r});
            }
        for (const bool polylines : {false, true}) {
            e2e::TempDir dir;
            e2e::writeFile(dir.file("in.dxf"), e2e::circlesDxf(circles, "AC1015"));
            std::vector<std::string> args = {"in.dxf", "out.dxf"};
            if (polylines)
                args.insert(args.begin(), "--polylines");
            const e2e::Outcome run = e2e::runCommand(dir.path(), e2e::dxfCommand(args));
            exact::Verdict v;
            if (run.status != 0) {
                v.outcome = exact::Verdict::Outcome::fail;
                v.fault = "status " + std::to_string(run.status) + ": " + run.err;
            } else {
                const exact::FilterResult result = envelopeOf(e2e::readFile(dir.file("out.dxf")));
                v = exact::checkEnvelope(taken, result);
                if (!result.problem.empty()) {
                    v.outcome = exact::Verdict::Outcome::fail;
                    v.fault = result.problem;
                }
            }
            if (v.outcome == exact::Verdict::Outcome::pass)
                continue;
            if (++failed <= 3)
                examples += c.id + (polylines ? " (polylines): " : " (arcs): ") + exact::report(v) + v.fault + "\n";
        }
    }
    std::cout << "[ exact    ] " << family.name << ": " << cases << " cases in two forms, " << failed << " failed"
              << std::endl;
    EXPECT_EQ(failed, 0) << examples;
}

INSTANTIATE_TEST_SUITE_P(Families, DxfExactFamily, testing::ValuesIn(exact::families()),
                         [](const testing::TestParamInfo<exact::Family>& info) {
                             return e2e::testName(info.param.name);
                         });

}  // namespace
