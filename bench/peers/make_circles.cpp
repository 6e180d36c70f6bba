// make_circles.cpp - make-circles FAMILY N SEED: writes an exchange file of N full circles
// of one family to standard output, with CR LF line ends. The sparse families of the exact
// checks: random (comparable circles that cross and leave holes), hex (a hexagonal lattice
// close enough to cross, with a hole in every triangle), plate (a plate of fixed size with
// ever more holes), bolts, tangent-chains; and the piles, where every circle meets most of
// the others:
//   identical             one circle pasted N times
//   concentric-growing    one centre, the radii growing, shrinking, or in a shuffled order
//   concentric-shrinking
//   concentric-shuffled
//   near-copies           copies of one circle with the centre or the radius off by 1e-15
//                         to 1e-8 of itself
//   one-point-equal       circles of one radius through one exact common point (their
//                         centres are integer points of one circle about it)
//   one-point-varied      circles of many radii through one exact common point
//                         (Pythagorean triples)
//   one-point-binary      circles through one common point off the origin, exactly: the
//                         directions of primitive Pythagorean triples, each at a random
//                         scale, centres and radii multiples of 2^-10 (exact in binary),
//                         shuffled
//   small-box             centres in a box of side 1, radii about 10
//   tangent-grid          a square grid of circles whose decimal pitch is their diameter
//   tiny-on-huge          circles of radius 0.01 crossing one of radius 100000, at site
//                         coordinates of millions

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <numbers>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "families.h"

namespace {

bool parseCount(const char* text, unsigned long long& value)
{
    if (*text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return *end == '\0' && errno == 0;
}

class Pile {
public:
    explicit Pile(std::uint64_t seed) : bits_(seed) {}

    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(bits_); }
    std::mt19937_64& bits() { return bits_; }

    void circle(double x, double y, double r, const char* pattern = "%.17g")
    {
        char line[256];
        const std::string format = std::string("ci ") + pattern + " " + pattern + " " + pattern + "\r\n";
        std::snprintf(line, sizeof line, format.c_str(), x, y, r);
        text_ += line;
    }
    const std::string& text() const { return text_; }

private:
    std::mt19937_64 bits_;
    std::string text_;
};

// A Gaussian integer a + bi.
struct Gaussian {
    long long a, b;
    Gaussian operator*(const Gaussian& o) const { return {a * o.a - b * o.b, a * o.b + b * o.a}; }
    Gaussian conjugate() const { return {a, -b}; }
};

// The integer points (a, b) with a² + b² = R², R the product of the primes 5 to 73 that are
// 1 modulo 4 (each a sum of two squares, a Gaussian integer times its conjugate): every
// split of each prime's square into Gaussian factors, in the four quadrants. 78732 points
// with coordinates below 1.2e13, exact in a double; R is returned beside them.
std::vector<Gaussian> integerPointsOfOneCircle(long long& radius)
{
    const std::array<Gaussian, 9> primes
        = {Gaussian{2, 1}, {3, 2}, {4, 1}, {5, 2}, {6, 1}, {5, 4}, {7, 2}, {6, 5}, {8, 3}};
    std::vector<Gaussian> points = {Gaussian{1, 0}};
    radius = 1;
    for (const Gaussian& p : primes) {
        radius *= p.a * p.a + p.b * p.b;
        const Gaussian factors[] = {p * p, p * p.conjugate(), p.conjugate() * p.conjugate()};
        std::vector<Gaussian> next;
        for (const Gaussian& z : points)
            for (const Gaussian& f : factors)
                next.push_back(z * f);
        points = std::move(next);
    }
    std::vector<Gaussian> all;
    for (const Gaussian& z : points)
        for (const Gaussian& unit : {Gaussian{1, 0}, Gaussian{0, 1}, Gaussian{-1, 0}, Gaussian{0, -1}})
            all.push_back(z * unit);
    return all;
}

void throughOnePoint(std::size_t n, bool equalRadii, Pile& pile)
{
    std::vector<std::array<double, 3>> circles;
    if (equalRadii) {
        long long radius = 0;
        for (const Gaussian& z : integerPointsOfOneCircle(radius))
            circles.push_back({static_cast<double>(z.a), static_cast<double>(z.b), static_cast<double>(radius)});
    } else {
        // (m² − n², 2mn, m² + n²) turned into the eight octants: a circle through the origin.
        for (long long m = 2; circles.size() < n; ++m)
            for (long long k = 1; k < m; ++k) {
                const double a = static_cast<double>(m * m - k * k), b = static_cast<double>(2 * m * k),
                             r = static_cast<double>(m * m + k * k);
                for (const auto& [x, y] :
                     {std::pair{a, b}, {b, a}, {-a, b}, {-b, a}, {a, -b}, {b, -a}, {-a, -b}, {-b, -a}})
                    circles.push_back({x, y, r});
            }
    }
    std::shuffle(circles.begin(), circles.end(), pile.bits());
    for (std::size_t k = 0; k < n; ++k) {
        const auto& [x, y, r] = circles[k % circles.size()];
        pile.circle(x, y, r, "%.0f");
    }
}

void throughOnePointInBinary(std::size_t n, Pile& pile)
{
    // The primitive triples (m² − k², 2mk, m² + k²) with m, k coprime and of unlike parity.
    std::vector<std::array<long long, 3>> triples;
    for (long long m = 2; triples.size() < n; ++m)
        for (long long k = 1; k < m && triples.size() < n; ++k)
            if ((m - k) % 2 == 1 && std::gcd(m, k) == 1)
                triples.push_back({m * m - k * k, 2 * m * k, m * m + k * k});
    const double px = 1234.5, py = -678.25, unit = 0x1p-10;
    std::uniform_int_distribution<long long> scale(1, 1 << 12);
    std::uniform_int_distribution<int> octant(0, 7);
    std::vector<std::array<double, 3>> circles;
    for (const auto& [a, b, c] : triples) {
        const long long s = scale(pile.bits());
        const int o = octant(pile.bits());
        const long long x = (o & 1) ? a : b, y = (o & 1) ? b : a;
        circles.push_back({px + static_cast<double>(s * ((o & 2) ? -x : x)) * unit,
                           py + static_cast<double>(s * ((o & 4) ? -y : y)) * unit, static_cast<double>(s * c) * unit});
    }
    std::shuffle(circles.begin(), circles.end(), pile.bits());
    for (const auto& [x, y, r] : circles)
        pile.circle(x, y, r, "%.10f");
}

void concentric(std::size_t n, int order, Pile& pile)
{
    std::vector<std::size_t> steps(n);
    for (std::size_t k = 0; k < n; ++k)
        steps[k] = order < 0 ? n - k : k + 1;
    if (order == 0)
        std::shuffle(steps.begin(), steps.end(), pile.bits());
    for (const std::size_t k : steps)
        pile.circle(1250.5, -730.25, 10 + 0.01 * static_cast<double>(k), "%.2f");
}

void nearCopies(std::size_t n, Pile& pile)
{
    const double x = 1250.5, y = -730.25, r = 50;
    pile.circle(x, y, r);
    for (std::size_t k = 1; k < n; ++k) {
        const double off = std::pow(10.0, pile.uniform(-15, -8)) * (pile.uniform(0, 1) < 0.5 ? -1 : 1);
        switch (k % 3) {
        case 0:
            pile.circle(x * (1 + off), y, r);
            break;
        case 1:
            pile.circle(x, y * (1 + off), r);
            break;
        default:
            pile.circle(x, y, r * (1 + off));
            break;
        }
    }
}

void tangentGrid(std::size_t n, Pile& pile)
{
    const auto side = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    for (std::size_t k = 0; k < n; ++k)
        pile.circle(0.2 * static_cast<double>(k % side), 0.2 * static_cast<double>(k / side), 0.1, "%.1f");
}

void tinyOnHuge(std::size_t n, Pile& pile)
{
    const double cx = 352817.125, cy = 5612094.25, big = 100000, tiny = 0.01;
    pile.circle(cx, cy, big, "%.4f");
    for (std::size_t k = 1; k < n; ++k) {
        const double t = pile.uniform(0, 2 * std::numbers::pi), d = big + pile.uniform(-0.009, 0.009);
        pile.circle(cx + d * std::cos(t), cy + d * std::sin(t), tiny, "%.4f");
    }
}

const std::map<std::string, std::function<void(std::size_t, Pile&)>>& piles()
{
    static const std::map<std::string, std::function<void(std::size_t, Pile&)>> all = {
        {"identical",
         [](std::size_t n, Pile& p) {
             for (std::size_t k = 0; k < n; ++k)
                 p.circle(1250.5, -730.25, 50, "%.2f");
         }},
        {"concentric-growing", [](std::size_t n, Pile& p) { concentric(n, 1, p); }},
        {"concentric-shrinking", [](std::size_t n, Pile& p) { concentric(n, -1, p); }},
        {"concentric-shuffled", [](std::size_t n, Pile& p) { concentric(n, 0, p); }},
        {"near-copies", nearCopies},
        {"one-point-equal", [](std::size_t n, Pile& p) { throughOnePoint(n, true, p); }},
        {"one-point-varied", [](std::size_t n, Pile& p) { throughOnePoint(n, false, p); }},
        {"one-point-binary", throughOnePointInBinary},
        {"small-box",
         [](std::size_t n, Pile& p) {
             for (std::size_t k = 0; k < n; ++k)
                 p.circle(p.uniform(0, 1), p.uniform(0, 1), p.uniform(9.5, 10.5), "%.6f");
         }},
        {"tangent-grid", tangentGrid},
        {"tiny-on-huge", tinyOnHuge},
    };
    return all;
}

std::optional<std::string> exchangeFile(const std::string& family, std::size_t n, std::uint64_t seed)
{
    const auto pile = piles().find(family);
    if (pile != piles().end()) {
        Pile made(seed);
        pile->second(n, made);
        return made.text();
    }
    if (const auto made = exact::largeCase(family, n, seed))
        return made->exchange;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    unsigned long long n = 0, seed = 0;
    if (argc != 4 || !parseCount(argv[2], n) || !parseCount(argv[3], seed) || n == 0) {
        std::string names;
        for (const std::string& name : exact::largeCaseNames())
            names += " " + name;
        for (const auto& [name, make] : piles())
            names += " " + name;
        std::fprintf(stderr, "usage: make-circles FAMILY N SEED (N at least 1; FAMILY one of%s)\n", names.c_str());
        return 2;
    }
    const auto bytes = exchangeFile(argv[1], static_cast<std::size_t>(n), seed);
    if (!bytes) {
        std::fprintf(stderr, "make-circles: no family %s\n", argv[1]);
        return 2;
    }
    if (std::fwrite(bytes->data(), 1, bytes->size(), stdout) != bytes->size() || std::fflush(stdout) != 0
        || std::fclose(stdout) != 0) {
        std::fputs("make-circles: cannot write\n", stderr);
        return 1;
    }
    return 0;
}
