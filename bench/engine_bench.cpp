// engine_bench.cpp - the envelope engine on its worst case: 15 circles that all cross each
// other, so that every new circle is met with every stored piece and every meeting runs
// the crossing search. Reports the time per run of the 15 insertions, and counts the
// distance evaluations of the search by their sine and cosine calls.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "envelope/envelope.h"

// The link wraps the engine's calls of sincos (and cos, should a compiler split it): each
// distance evaluation of the search is one, and nothing else in the engine makes them.
static long long trigCalls = 0;
extern "C" {
void __real_sincos(double, double*, double*);
double __real_cos(double);
void __wrap_sincos(double a, double* s, double* c)
{
    ++trigCalls;
    __real_sincos(a, s, c);
}
double __wrap_cos(double a)
{
    ++trigCalls;
    return __real_cos(a);
}
}

namespace {

using envelope::Circle;

// Equal circles with centres on a small ring: any two are nearer than the sum of their
// radii and farther apart than their difference (0), so every pair crosses. Each new
// circle narrows the stored arcs without splitting them: 105 meetings, one per pair.
std::vector<Circle> ringOfCircles()
{
    std::vector<Circle> cs;
    for (int k = 0; k < kMaxCircleRecords; ++k) {
        const double a = 2 * envelope::kPi * k / kMaxCircleRecords;
        cs.push_back({3 * std::cos(a), 3 * std::sin(a), 10});
    }
    return cs;
}

// 15 circles that all cross each other and split arcs into pieces, which are met as
// entries of their own, while the table stays below its limit so that all 15 are
// taken: the most meetings a random search over such selections found (161).
std::vector<Circle> splittingCircles()
{
    return {{3.985, -1.299, 8.513}, {6.954, -1.474, 9.249},  {-5.951, 2.949, 8.358},  {-2.023, -0.982, 8.825},
            {5.142, -5.163, 9.575}, {0.311, -0.541, 10.495}, {-6.671, -5.131, 8.606}, {5.152, -1.597, 9.157},
            {1.967, 0.544, 9.715},  {-5.010, 2.356, 8.691},  {-5.807, 0.205, 9.836},  {-3.224, 7.487, 8.959},
            {-1.629, 0.074, 9.424}, {6.497, -2.680, 8.371},  {2.505, -1.008, 8.403}};
}

// Hands the circles to a fresh engine; returns how many it took, and its entries.
int insertAll(const std::vector<Circle>& cs, std::size_t* entries = nullptr)
{
    envelope::Envelope e;
    int taken = 0;
    for (const Circle& c : cs)
        taken += e.insert(c);
    if (entries != nullptr)
        *entries = e.entries().size();
    return taken;
}

// Meetings of a new circle with a stored entry whose circle it crosses, counted from the
// table before each insertion: the pieces of a circle are entries of their own.
long long crossingMeetings(const std::vector<Circle>& cs)
{
    envelope::Envelope e;
    long long meetings = 0;
    for (const Circle& c : cs) {
        for (const envelope::Entry& stored : e.entries()) {
            const double o = std::hypot(stored.circle.x - c.x, stored.circle.y - c.y);
            meetings += o <= stored.circle.r + c.r && o > std::fabs(stored.circle.r - c.r);
        }
        e.insert(c);
    }
    return meetings;
}

void runBenchmark(benchmark::State& state, const std::vector<Circle>& cs)
{
    const long long meetings = crossingMeetings(cs);
    trigCalls = 0;
    std::size_t entries = 0;
    const int taken = insertAll(cs, &entries);
    const long long perRun = trigCalls;
    for (auto _ : state)
        benchmark::DoNotOptimize(insertAll(cs));
    state.counters["circles_taken"] = taken;
    state.counters["table_entries"] = static_cast<double>(entries);
    state.counters["crossings"] = static_cast<double>(meetings);
    // Each search evaluates 36 + 10 * 41 = 446 distances; the one at angle 0 needs no call
    // at run time once the compiler has folded it, so an optimised build counts 445.
    state.counters["sincos_per_crossing"] = static_cast<double>(perRun) / static_cast<double>(meetings);
}

void BM_RingOf15CrossingCircles(benchmark::State& state)
{
    runBenchmark(state, ringOfCircles());
}
void BM_15CrossingCirclesWithPieces(benchmark::State& state)
{
    runBenchmark(state, splittingCircles());
}
BENCHMARK(BM_RingOf15CrossingCircles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_15CrossingCirclesWithPieces)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
