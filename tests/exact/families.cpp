// families.cpp - the generators of the case families and their parameter tables.
//
// Families whose circles must touch or meet exactly in decimal are built on a grid of
// whole units (0.01, 1/16, ...): centres and radii are whole numbers of units, and the
// directions along which circles are set are the rational unit vectors of Pythagorean
// triples, so a tangency or a common point holds exactly in the decimal text and is
// missed only by the rounding of that text to doubles (or not at all on a binary grid).

#include "families.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <utility>

namespace exact {

namespace {

constexpr double kPi = std::numbers::pi;

// std::mt19937_64 is the same on every platform; the library's distributions are not,
// so the doubles and integers are made from its bits here.
class Random {
public:
    explicit Random(std::uint64_t seed) : bits_(seed) {}
    double uniform() { return static_cast<double>(bits_() >> 11) * 0x1.0p-53; }
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    long long between(long long lo, long long hi)
    {
        return lo + static_cast<long long>(bits_() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    bool chance(double p) { return uniform() < p; }
    double angle() { return uniform(0, 2 * kPi); }
    template <typename T> void shuffle(std::vector<T>& v)
    {
        for (std::size_t k = v.size(); k > 1; --k)
            std::swap(v[k - 1], v[static_cast<std::size_t>(between(0, static_cast<long long>(k) - 1))]);
    }

private:
    std::mt19937_64 bits_;
};

std::uint64_t seedOf(std::string_view name, std::size_t index)
{
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the name
    for (const char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    std::uint64_t z = h + 0x9E3779B97F4A7C15ull * (index + 1);  // then a SplitMix64 step
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::string format(const char* pattern, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, v);
    return buf;
}

// Whole multiples of a unit, written exactly: 10^-digits, or 2^-digits on a binary grid.
struct Grid {
    bool binary;
    int digits;

    std::string text(long long units) const
    {
        if (binary)
            return format("%.17g", std::ldexp(static_cast<double>(units), -digits));
        std::string s = std::to_string(units < 0 ? -units : units);
        if (digits > 0) {
            if (s.size() <= static_cast<std::size_t>(digits))
                s.insert(0, static_cast<std::size_t>(digits) + 1 - s.size(), '0');
            s.insert(s.size() - static_cast<std::size_t>(digits), ".");
        }
        return units < 0 ? "-" + s : s;
    }
};

constexpr Grid decimal(int digits)
{
    return {false, digits};
}
constexpr Grid binary(int digits)
{
    return {true, digits};
}

// The records of one selection; the file and its circles come out in the same order.
class Selection {
public:
    void circle(const std::string& x, const std::string& y, const std::string& r)
    {
        add("ci " + x + " " + y + " " + r, x, y, r);
    }
    // The seven-number form with a negative flatness, which the filter takes for a full circle too.
    void circleSevenNumbers(const std::string& x, const std::string& y, const std::string& r)
    {
        add("ci " + x + " " + y + " " + r + " 0 0 -1 0", x, y, r);
    }
    void circle(double x, double y, double r, const char* pattern)
    {
        circle(format(pattern, x), format(pattern, y), format(pattern, r));
    }
    void circle(long long x, long long y, long long r, const Grid& g) { circle(g.text(x), g.text(y), g.text(r)); }
    void record(const std::string& line) { entries_.push_back({line, std::nullopt}); }
    void shuffle(Random& rnd) { rnd.shuffle(entries_); }

    Case finish(std::string id) const
    {
        Case c;
        c.id = std::move(id);
        for (const auto& [line, circle] : entries_) {
            c.exchange += line + "\r\n";
            if (circle)
                c.circles.push_back(*circle);
        }
        return c;
    }

private:
    void add(const std::string& line, const std::string& x, const std::string& y, const std::string& r)
    {
        entries_.push_back({line,
                            Circle{std::strtod(x.c_str(), nullptr), std::strtod(y.c_str(), nullptr),
                                   std::strtod(r.c_str(), nullptr)}});
    }

    std::vector<std::pair<std::string, std::optional<Circle>>> entries_;
};

// A rational unit vector (a, b) / c.
struct Direction {
    long long a, b, c;
};

const std::vector<Direction>& directions()
{
    static const std::vector<Direction> all = [] {
        std::vector<Direction> out;
        const long long triples[][3] = {{1, 0, 1}, {3, 4, 5}, {5, 12, 13}, {8, 15, 17}, {7, 24, 25}, {20, 21, 29}};
        for (const auto& t : triples)
            for (const bool swapped : {false, true})
                for (const long long sa : {1, -1})
                    for (const long long sb : {1, -1}) {
                        const Direction d{sa * (swapped ? t[1] : t[0]), sb * (swapped ? t[0] : t[1]), t[2]};
                        const bool known = std::any_of(out.begin(), out.end(),
                                                       [&](const Direction& e) { return e.a == d.a && e.b == d.b; });
                        if (!known)
                            out.push_back(d);
                    }
        return out;
    }();
    return all;
}

const Direction& anyDirection(Random& rnd)
{
    const auto& all = directions();
    return all[static_cast<std::size_t>(rnd.between(0, static_cast<long long>(all.size()) - 1))];
}

double angleOf(const Direction& d)
{
    return std::atan2(static_cast<double>(d.b), static_cast<double>(d.a));
}

// A whole k with lo <= k·c <= hi, or 0 when there is none.
long long multipleWithin(Random& rnd, long long c, double lo, double hi)
{
    const long long kLo = std::max(1LL, static_cast<long long>(std::ceil(lo / static_cast<double>(c))));
    const long long kHi = static_cast<long long>(std::floor(hi / static_cast<double>(c)));
    return kHi < kLo ? 0 : rnd.between(kLo, kHi);
}

template <typename Row>
Family family(std::string name, int cases, std::vector<Row> rows, void (*generate)(const Row&, Random&, Selection&),
              std::vector<std::string> args = {})
{
    Family f;
    f.name = name;
    f.cases = cases;
    f.filterArgs = std::move(args);
    f.make = [name, rows = std::move(rows), generate](std::size_t index) {
        const std::size_t row = index % rows.size();
        Random rnd(seedOf(name, index));
        Selection s;
        generate(rows[row], rnd, s);
        return s.finish(name + "#" + std::to_string(index) + " (row " + std::to_string(row) + ")");
    };
    return f;
}

// ---- random sets at several magnitudes and offsets

struct RandomRow {
    int minCount, maxCount;
    double scale, offset;
    const char* pattern;
    bool sevenNumbers;  // every other circle in the seven-number form, and an arc among them
};

void randomSet(const RandomRow& row, Random& rnd, Selection& s)
{
    const auto n = rnd.between(row.minCount, row.maxCount);
    const double side = row.scale * std::sqrt(static_cast<double>(n)) * 1.6;
    const double ox = row.offset * (rnd.chance(0.5) ? 1 : -1), oy = row.offset * rnd.uniform(-1, 1);
    for (long long k = 0; k < n; ++k) {
        const double x = ox + rnd.uniform(0, side), y = oy + rnd.uniform(0, side);
        const double r = row.scale * rnd.uniform(0.3, 1.2);
        if (row.sevenNumbers && k % 2 == 1)
            s.circleSevenNumbers(format(row.pattern, x), format(row.pattern, y), format(row.pattern, r));
        else
            s.circle(x, y, r, row.pattern);
    }
    if (row.sevenNumbers) {
        s.record("ci " + format(row.pattern, ox) + " " + format(row.pattern, oy) + " " + format(row.pattern, row.scale)
                 + " 10 80 1 0");
        s.shuffle(rnd);
    }
}

// ---- nested and identical circles

struct NestedRow {
    int bases, nestedPerBase, copies;
    const char* pattern;
};

void nestedSet(const NestedRow& row, Random& rnd, Selection& s)
{
    struct C {
        double x, y, r;
    };
    std::vector<C> all;
    const double side = 2 * std::sqrt(static_cast<double>(row.bases)) * 5;
    for (int b = 0; b < row.bases; ++b) {
        const C base{rnd.uniform(0, side), rnd.uniform(0, side), rnd.uniform(2, 8)};
        all.push_back(base);
        C host = base;
        for (int k = 0; k < row.nestedPerBase; ++k) {
            // Well inside, so that the text's rounding cannot make it touch.
            const double r = host.r * rnd.uniform(0.05, 0.8);
            const double d = (host.r - r - 0.02 * host.r) * rnd.uniform();
            const double t = rnd.angle();
            const C inner{host.x + d * std::cos(t), host.y + d * std::sin(t), r};
            all.push_back(inner);
            if (rnd.chance(0.3))
                host = inner;  // the next one nests in this one
        }
    }
    const std::size_t distinct = all.size();
    for (int k = 0; k < row.copies; ++k)
        all.push_back(all[static_cast<std::size_t>(rnd.between(0, static_cast<long long>(distinct) - 1))]);
    rnd.shuffle(all);
    for (const C& c : all)
        s.circle(c.x, c.y, c.r, row.pattern);
}

// ---- copies of one circle moved or grown by a hair

struct NearCopyRow {
    int copies;
    double delta;  // of the radius
    bool move, grow;
    int crossing;  // other circles crossing it
};

void nearCopies(const NearCopyRow& row, Random& rnd, Selection& s)
{
    const double r = rnd.uniform(1, 100);
    // The centre lies a few radii out, so that delta·r stays well under the tolerance.
    const double x = r * rnd.uniform(2, 4), y = r * rnd.uniform(-4, 4);
    std::vector<std::array<double, 3>> all{{x, y, r}};
    for (int k = 0; k < row.copies; ++k) {
        const double t = rnd.angle(), size = row.delta * r * rnd.uniform(0.3, 1);
        const double dr = row.grow ? row.delta * r * rnd.uniform(0.3, 1) * (rnd.chance(0.5) ? 1 : -1) : 0;
        all.push_back({row.move ? x + size * std::cos(t) : x, row.move ? y + size * std::sin(t) : y, r + dr});
    }
    for (int k = 0; k < row.crossing; ++k) {
        const double t = rnd.angle(), d = r * rnd.uniform(0.6, 1.3);
        all.push_back({x + d * std::cos(t), y + d * std::sin(t), r * rnd.uniform(0.3, 0.8)});
    }
    rnd.shuffle(all);
    for (const auto& c : all)
        s.circle(c[0], c[1], c[2], "%.17g");
}

// ---- circles touching one from inside and from outside

struct TangentRow {
    int count;
    bool inside, outside;  // both: each touches at random from one side
    Grid grid;
    long long baseUnits;  // the touched circle's radius, about
};

void tangentSet(const TangentRow& row, Random& rnd, Selection& s)
{
    const long long bx = rnd.between(-3 * row.baseUnits, 3 * row.baseUnits);
    const long long by = rnd.between(-3 * row.baseUnits, 3 * row.baseUnits);
    const long long R = rnd.between(row.baseUnits / 2, 2 * row.baseUnits);
    s.circle(bx, by, R, row.grid);
    for (int k = 0; k < row.count;) {
        const Direction& d = anyDirection(rnd);
        const bool inside = row.inside && (!row.outside || rnd.chance(0.5));
        const double Rd = static_cast<double>(R);
        const long long m
            = inside ? multipleWithin(rnd, d.c, 0.1 * Rd, 0.9 * Rd) : multipleWithin(rnd, d.c, 1.1 * Rd, 1.9 * Rd);
        if (m == 0)
            continue;
        const long long r = inside ? R - m * d.c : m * d.c - R;
        s.circle(bx + m * d.a, by + m * d.b, r, row.grid);
        ++k;
    }
    s.shuffle(rnd);
}

// ---- three or more circles through one point

struct CommonPointRow {
    int count;
    Grid grid;
    bool surround;  // the centres all round the point (it lies inside the union), or to one side
    int others;     // circles not through the point
};

void commonPoint(const CommonPointRow& row, Random& rnd, Selection& s)
{
    const long long px = rnd.between(-500, 500), py = rnd.between(-500, 500);
    std::vector<const Direction*> chosen;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        chosen.clear();
        while (static_cast<int>(chosen.size()) < row.count) {
            const Direction& d = anyDirection(rnd);
            // Two centres on one line through the point would make the circles touch there.
            const bool apart = std::all_of(chosen.begin(), chosen.end(),
                                           [&](const Direction* e) { return d.a * e->b != d.b * e->a; });
            if (apart)
                chosen.push_back(&d);
        }
        std::vector<double> angles;
        for (const Direction* d : chosen)
            angles.push_back(angleOf(*d));
        std::sort(angles.begin(), angles.end());
        double widest = angles.front() + 2 * kPi - angles.back();
        for (std::size_t k = 1; k < angles.size(); ++k)
            widest = std::max(widest, angles[k] - angles[k - 1]);
        if ((widest < kPi - 0.05) == row.surround && std::abs(widest - kPi) > 0.05)
            break;
    }
    for (const Direction* d : chosen) {
        const long long m = multipleWithin(rnd, d->c, 20, 700);
        s.circle(px + m * d->a, py + m * d->b, m * d->c, row.grid);
    }
    for (int k = 0; k < row.others; ++k)
        s.circle(px + rnd.between(-600, 600), py + rnd.between(-600, 600), rnd.between(50, 400), row.grid);
    s.shuffle(rnd);
}

// ---- crossings at 0, 90, 180 and 270 degrees of a circle

struct AxisRow {
    int count;
    Grid grid;
};

void axisCrossings(const AxisRow& row, Random& rnd, Selection& s)
{
    const long long bx = rnd.between(-300, 300), by = rnd.between(-300, 300), R = rnd.between(100, 500);
    s.circle(bx, by, R, row.grid);
    // Each circle through a point of its own: two through one point would make three
    // circles meet there, which is the common-point family's business.
    std::vector<std::array<long long, 2>> axes = {{{1, 0}}, {{0, 1}}, {{-1, 0}}, {{0, -1}}};
    rnd.shuffle(axes);
    for (int k = 0; k < row.count;) {
        const auto& u = axes[static_cast<std::size_t>(k)];
        const Direction& d = anyDirection(rnd);
        if (u[0] * d.b == u[1] * d.a)
            continue;  // along the axis the two would only touch
        const long long m = multipleWithin(rnd, d.c, 0.3 * static_cast<double>(R), 1.5 * static_cast<double>(R));
        if (m == 0)
            continue;
        s.circle(bx + R * u[0] + m * d.a, by + R * u[1] + m * d.b, m * d.c, row.grid);
        ++k;
    }
    s.shuffle(rnd);
}

// ---- chains

struct ChainRow {
    int count;
    double step;  // centre distance over the sum of the two radii; 1 touches
    enum class Path { straight, zigzag, curl } path;
    Grid grid;
    bool sameRadius;
};

void chain(const ChainRow& row, Random& rnd, Selection& s)
{
    // Radii in fives of units, so that a step along a 3-4-5 direction stays whole.
    auto radius = [&] { return 5 * rnd.between(20, 100); };
    const long long first = radius();
    long long x = rnd.between(-1000, 1000), y = rnd.between(-1000, 1000), r = first;
    const Direction zig{3, 4, 5}, zag{3, -4, 5};
    const Direction curl[] = {{1, 0, 1}, {3, 4, 5}, {0, 1, 1}, {-4, 3, 5}, {-1, 0, 1}, {-3, -4, 5}};
    s.circle(x, y, r, row.grid);
    for (int k = 1; k < row.count; ++k) {
        const long long next = row.sameRadius ? first : radius();
        const Direction d = row.path == ChainRow::Path::straight ? Direction{1, 0, 1}
            : row.path == ChainRow::Path::zigzag                 ? (k % 2 ? zig : zag)
                                                                 : curl[(k / 2) % 6];
        const long long m = std::llround(row.step * static_cast<double>(r + next) / static_cast<double>(d.c));
        x += m * d.a;
        y += m * d.b;
        r = next;
        s.circle(x, y, r, row.grid);
    }
    if (rnd.chance(0.5))
        s.shuffle(rnd);
}

// ---- rings with a hole

struct RingRow {
    int count;
    double overlap;  // half the neighbours' distance over the radius: below 1 they cross
    bool island;     // a circle alone in the hole
    const char* pattern;
};

void ring(const RingRow& row, Random& rnd, Selection& s)
{
    const double R = rnd.uniform(5, 50), cx = rnd.uniform(-100, 100), cy = rnd.uniform(-100, 100);
    const double turn = rnd.chance(0.5) ? 0 : rnd.angle();
    const double half = R * std::sin(kPi / row.count);
    const double r = std::min(half / row.overlap, 0.97 * R);  // under R the middle stays open
    for (int k = 0; k < row.count; ++k) {
        const double t = turn + 2 * kPi * k / row.count;
        s.circle(cx + R * std::cos(t), cy + R * std::sin(t), r, row.pattern);
    }
    if (row.island)
        s.circle(cx, cy, 0.3 * (R - r), row.pattern);
    if (rnd.chance(0.5))
        s.shuffle(rnd);
}

// ---- a tiny circle on a big one

struct TinyRow {
    double ratio;  // tiny radius over big radius
    enum class Place { onEdge, crossingIn, crossingOut, inside, outside } place;
    int count;
};

void tinyOnBig(const TinyRow& row, Random& rnd, Selection& s)
{
    const double R = rnd.uniform(10, 1000), cx = rnd.uniform(-R, R), cy = rnd.uniform(-R, R);
    s.circle(cx, cy, R, "%.17g");
    for (int k = 0; k < row.count; ++k) {
        const double r = row.ratio * R * rnd.uniform(0.5, 1), t = rnd.angle();
        double d = R;
        switch (row.place) {
        case TinyRow::Place::onEdge:
            break;
        case TinyRow::Place::crossingIn:
            d = R - 0.5 * r;
            break;
        case TinyRow::Place::crossingOut:
            d = R + 0.5 * r;
            break;
        case TinyRow::Place::inside:
            d = R - 3 * r;
            break;
        case TinyRow::Place::outside:
            d = R + 3 * r;
            break;
        }
        s.circle(cx + d * std::cos(t), cy + d * std::sin(t), r, "%.17g");
    }
    s.shuffle(rnd);
}

// ---- zero and negative radii among ordinary circles

struct DegenerateRow {
    int ordinary, zeros, negatives;
    bool degenerateFirst;
    enum class Where { anywhere, atCentres, onCircles } where;
};

void degenerateRadii(const DegenerateRow& row, Random& rnd, Selection& s)
{
    std::vector<std::array<double, 3>> ordinary;
    for (int k = 0; k < row.ordinary; ++k)
        ordinary.push_back({rnd.uniform(0, 6), rnd.uniform(0, 6), rnd.uniform(0.5, 2.5)});
    std::vector<std::array<std::string, 3>> degenerate;
    const char* zeroTexts[] = {"0", "0.000", "-0", "0e5"};
    for (int k = 0; k < row.zeros + row.negatives; ++k) {
        double x = rnd.uniform(0, 6), y = rnd.uniform(0, 6), size = rnd.uniform(0.5, 2.5);
        if (!ordinary.empty() && row.where != DegenerateRow::Where::anywhere) {
            const auto& o
                = ordinary[static_cast<std::size_t>(rnd.between(0, static_cast<long long>(ordinary.size()) - 1))];
            const double t = row.where == DegenerateRow::Where::onCircles ? rnd.angle() : 0;
            const double d = row.where == DegenerateRow::Where::onCircles ? o[2] : 0;
            x = o[0] + d * std::cos(t);
            y = o[1] + d * std::sin(t);
            size = o[2];  // as large as the circle it sits on, but negative
        }
        const std::string r = k < row.zeros ? zeroTexts[rnd.between(0, 3)] : format("%.3f", -size);
        degenerate.push_back({format("%.3f", x), format("%.3f", y), r});
    }
    std::vector<std::pair<bool, std::size_t>> order;  // (degenerate?, index)
    for (std::size_t k = 0; k < ordinary.size(); ++k)
        order.emplace_back(false, k);
    for (std::size_t k = 0; k < degenerate.size(); ++k)
        order.emplace_back(true, k);
    rnd.shuffle(order);
    if (row.degenerateFirst && !degenerate.empty()) {
        const auto it = std::find_if(order.begin(), order.end(), [](const auto& e) { return e.first; });
        std::rotate(order.begin(), it, it + 1);
    }
    for (const auto& [isDegenerate, k] : order) {
        if (isDegenerate)
            s.circle(degenerate[k][0], degenerate[k][1], degenerate[k][2]);
        else
            s.circle(ordinary[k][0], ordinary[k][1], ordinary[k][2], "%.3f");
    }
}

// ---- square and hexagonal lattices

struct LatticeRow {
    bool hex;
    int rows, cols;
    double spacing;  // centre distance over the diameter: 1 touches
    Grid grid;
};

void lattice(const LatticeRow& row, Random& rnd, Selection& s)
{
    const long long pitch = 2 * rnd.between(20, 80);
    const long long r = std::llround(static_cast<double>(pitch) / (2 * row.spacing));
    const long long ox = rnd.between(-2000, 2000), oy = rnd.between(-2000, 2000);
    for (int j = 0; j < row.rows; ++j)
        for (int i = 0; i < row.cols; ++i) {
            long long x = ox + i * pitch, y = oy + j * pitch;
            if (row.hex) {
                x += (j % 2) * pitch / 2;
                y = oy + std::llround(j * static_cast<double>(pitch) * std::sqrt(3.0) / 2);
            }
            s.circle(x, y, r, row.grid);
        }
    if (rnd.chance(0.5))
        s.shuffle(rnd);
}

// ---- large selections, for runs without the limits and for the benchmarks

void largeRandom(std::size_t n, const char* pattern, Random& rnd, Selection& s)
{
    // At this density about two thirds of the area is covered: the circles cross, and
    // holes and islands remain.
    const double size = rnd.uniform(1, 100);
    const double side = size * std::sqrt(static_cast<double>(n)) * 1.4;
    const double ox = rnd.uniform(-1000, 1000), oy = rnd.uniform(-1000, 1000);
    for (std::size_t k = 0; k < n; ++k)
        s.circle(ox + rnd.uniform(0, side), oy + rnd.uniform(0, side), size * rnd.uniform(0.6, 1.0), pattern);
}

// Between half the pitch and the pitch over √3 neighbours cross and every triangle of
// centres keeps a hole.
void hexLattice(std::size_t n, double radiusOverPitch, const char* pattern, Random& rnd, Selection& s)
{
    const double pitch = rnd.uniform(1, 10), ox = rnd.uniform(-1000, 1000), oy = rnd.uniform(-1000, 1000);
    const auto cols = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = k % cols, j = k / cols;
        s.circle(ox + (static_cast<double>(i) + 0.5 * static_cast<double>(j % 2)) * pitch,
                 oy + static_cast<double>(j) * pitch * std::sqrt(3.0) / 2, radiusOverPitch * pitch, pattern);
    }
}

enum class PlateAt { first, last, both };

void perforatedPlate(std::size_t n, PlateAt at, Random& rnd, Selection& s)
{
    const double R = rnd.uniform(50, 500), cx = rnd.uniform(-500, 500), cy = rnd.uniform(-500, 500);
    const std::size_t holes = n - (at == PlateAt::both ? 2 : 1);
    if (at != PlateAt::last)
        s.circle(cx, cy, R, "%.3f");
    for (std::size_t k = 0; k < holes; ++k) {
        const double h = R * rnd.uniform(0.01, 0.08), t = rnd.angle();
        const double d = (R - h - 0.01 * R) * std::sqrt(rnd.uniform());
        s.circle(cx + d * std::cos(t), cy + d * std::sin(t), h, "%.3f");
    }
    if (at != PlateAt::first)
        s.circle(cx, cy, R, "%.3f");
}

// Flanges: a hub, bosses on a pitch circle that cross its edge, and a bolt hole in each
// boss; neighbouring flanges may overlap.
void boltCircles(std::size_t n, Random& rnd, Selection& s)
{
    const double hubSize = rnd.uniform(20, 60);
    const double grid = 2 * hubSize * 1.5 * rnd.uniform(0.9, 1.3);
    const auto cols = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n) / 13)));
    std::size_t written = 0;
    for (std::size_t f = 0; written < n; ++f) {
        const double cx = static_cast<double>(f % cols) * grid, cy = static_cast<double>(f / cols) * grid;
        const double hub = hubSize * rnd.uniform(0.8, 1.2);
        const auto bosses = rnd.between(4, 12);
        const double pitch = hub * rnd.uniform(0.95, 1.1), boss = hub * rnd.uniform(0.15, 0.3), turn = rnd.angle();
        s.circle(cx, cy, hub, "%.3f");
        ++written;
        for (long long b = 0; b < bosses && written < n; ++b) {
            const double t = turn + 2 * kPi * static_cast<double>(b) / static_cast<double>(bosses);
            const double bx = cx + pitch * std::cos(t), by = cy + pitch * std::sin(t);
            s.circle(bx, by, boss, "%.3f");
            if (++written < n) {
                s.circle(bx, by, 0.4 * boss, "%.3f");
                ++written;
            }
        }
    }
}

// Each circle touches the one before it, from outside or from inside, exactly in the
// decimal text (units of 0.001).
void tangentChain(std::size_t n, Random& rnd, Selection& s)
{
    const Grid grid = decimal(3);
    long long x = rnd.between(-100000, 100000), y = rnd.between(-100000, 100000), r = rnd.between(200, 2000);
    s.circle(x, y, r, grid);
    for (std::size_t k = 1; k < n;) {
        const Direction& d = anyDirection(rnd);
        const double rd = static_cast<double>(r);
        const double kind = rnd.uniform();
        long long m = 0, next = 0;
        if (kind < 0.6) {  // outside
            m = multipleWithin(rnd, d.c, rd + 200, rd + 2000);
            next = m * d.c - r;
        } else if (kind < 0.8) {  // inside it
            m = multipleWithin(rnd, d.c, 1, rd - 100);
            next = r - m * d.c;
        } else {  // around it
            m = multipleWithin(rnd, d.c, 1, std::max(1.0, 3000 - rd));
            next = r + m * d.c;
        }
        if (m == 0 || next <= 0)
            continue;
        x += m * d.a;
        y += m * d.b;
        r = next;
        s.circle(x, y, r, grid);
        ++k;
    }
}

// ---- piles: many circles on top of each other, for runs without the limits

struct PileRow {
    enum class Kind {
        identical,          // a few circles, each pasted many times
        concentricGrowing,  // one centre, radii in reading order growing, shrinking or shuffled
        concentricShrinking,
        concentricShuffled,
        nearCopies,       // one circle, its copies moved and grown by delta of the radius
        throughOnePoint,  // every circle through one point, of equal or of varied radii
        tinyBox,          // centres in a box of delta of the radius
        plate,            // a plate of fixed size with ever more holes
        tangentGrid,      // a square grid of circles touching exactly in decimal
        tinyOnHuge,       // tiny circles crossing and touching a huge one at site coordinates
    } kind;
    int count;
    double delta = 0;
    bool equalRadii = false;
};

void pile(const PileRow& row, Random& rnd, Selection& s)
{
    using K = PileRow::Kind;
    const double x = rnd.uniform(-1000, 1000), y = rnd.uniform(-1000, 1000), r = rnd.uniform(5, 50);
    switch (row.kind) {
    case K::identical:
        for (int k = 0; k < row.count; ++k) {
            const int which = static_cast<int>(rnd.between(0, 2));
            s.circle(x + which * 0.7 * r, y, r * (1 + 0.25 * which), "%.6f");
        }
        break;
    case K::concentricGrowing:
    case K::concentricShrinking:
    case K::concentricShuffled:
        for (int k = 0; k < row.count; ++k) {
            const int step = row.kind == K::concentricShrinking ? row.count - k : k + 1;
            s.circle(x, y, r * step / row.count, "%.17g");
        }
        // One circle across the pile, so that it is cut too.
        s.circle(x + r, y, 0.3 * r, "%.17g");
        if (row.kind == K::concentricShuffled)
            s.shuffle(rnd);
        break;
    case K::nearCopies:
        for (int k = 0; k < row.count; ++k) {
            const double t = rnd.angle(), d = row.delta * r * rnd.uniform(), dr = row.delta * r * rnd.uniform(-1, 1);
            s.circle(x + d * std::cos(t), y + d * std::sin(t), r + dr, "%.17g");
        }
        break;
    case K::throughOnePoint: {
        const long long px = rnd.between(-50000, 50000), py = rnd.between(-50000, 50000);
        // Equal radii: a radius that every direction's denominator divides, 5·5·13·17·29 units.
        const long long common = 160225;
        std::vector<Direction> lines;
        for (const Direction& d : directions())
            if (std::none_of(lines.begin(), lines.end(),
                             [&](const Direction& e) { return e.a == -d.a && e.b == -d.b; }))
                lines.push_back(d);
        rnd.shuffle(lines);
        for (int k = 0; k < row.count && k < static_cast<int>(lines.size()); ++k) {
            const Direction& d = lines[static_cast<std::size_t>(k)];
            const long long m = row.equalRadii ? common / d.c : multipleWithin(rnd, d.c, 2000, 200000);
            s.circle(px + m * d.a, py + m * d.b, m * d.c, decimal(2));
        }
        s.shuffle(rnd);
        break;
    }
    case K::tinyBox:
        for (int k = 0; k < row.count; ++k)
            s.circle(x + row.delta * r * rnd.uniform(), y + row.delta * r * rnd.uniform(), r * rnd.uniform(0.9, 1.1),
                     "%.17g");
        break;
    case K::plate:
        perforatedPlate(static_cast<std::size_t>(row.count), PlateAt::first, rnd, s);
        break;
    case K::tangentGrid: {
        const long long pitch = 2 * rnd.between(20, 80), ox = rnd.between(-200000, 200000),
                        oy = rnd.between(-200000, 200000);
        for (int k = 0; k < row.count; ++k)
            s.circle(ox + (k % 12) * pitch, oy + (k / 12) * pitch, pitch / 2, decimal(3));
        s.shuffle(rnd);
        break;
    }
    case K::tinyOnHuge: {
        // At site coordinates: 1e-14 of the largest number is about a tenth of a tiny radius.
        const double R = rnd.uniform(1e5, 1e6), cx = 1e7 + rnd.uniform(0, 1e6), cy = 1e7 + rnd.uniform(0, 1e6);
        s.circle(cx, cy, R, "%.17g");
        for (int k = 0; k < row.count; ++k) {
            const double tiny = row.delta * rnd.uniform(0.5, 1), t = rnd.angle();
            const double offsets[] = {-0.5, 0.5, 0, -3, 3};
            const double d = R + offsets[rnd.between(0, 4)] * tiny;
            s.circle(cx + d * std::cos(t), cy + d * std::sin(t), tiny, "%.17g");
        }
        s.shuffle(rnd);
        break;
    }
    }
}

// ---- circles that touch or nearly touch, where only the exact numbers tell the crossing from
// the touch: held to 1e-14 of the largest number, which a decision on a rounded distance or on
// the depth of the overlap misses by its square root

struct NearTouchRow {
    enum class Kind {
        pairs,    // pairs of circles tangent in the reals, their centres rounded, at a magnitude
        rim,      // tiny circles crossing a huge one's rim by less than 1e-14 of the site coordinates
        lattice,  // a lattice at an offset of 1e12, touching or overlapping by spacing
    } kind;
    int count;
    double magnitude;  // pairs: of the centres; lattice: 1 - the overlap over the diameter
    bool hex = false;
};

void nearTouching(const NearTouchRow& row, Random& rnd, Selection& s)
{
    using K = NearTouchRow::Kind;
    switch (row.kind) {
    case K::pairs:
        // Apart by far more than they could touch: each pair meets only itself. Touching from
        // outside, or from inside (a centre distance of the difference of the radii).
        for (int k = 0; k < row.count; ++k) {
            const double r1 = row.magnitude * rnd.uniform(0.001, 0.01), r2 = r1 * rnd.uniform(0.2, 1);
            const double x = row.magnitude * (0.1 + 0.05 * k), y = row.magnitude * rnd.uniform(-0.1, 0.1);
            const double d = rnd.chance(0.7) ? r1 + r2 : r1 - r2, t = rnd.angle();
            s.circle(x, y, r1, "%.17g");
            s.circle(x + d * std::cos(t), y + d * std::sin(t), r2, "%.17g");
        }
        break;
    case K::rim: {
        const double cx = 1e7, cy = 1e7, R = 1e6, tiny = 1e-6;
        s.circle(cx, cy, R, "%.17g");
        for (int k = 0; k < row.count; ++k) {
            const double t = rnd.angle(), d = R + (rnd.chance(0.5) ? 1 : -1) * (tiny - rnd.uniform(0, 2e-7));
            s.circle(cx + d * std::cos(t), cy + d * std::sin(t), tiny, "%.17g");
        }
        s.shuffle(rnd);
        break;
    }
    case K::lattice: {
        const double pitch = row.magnitude, o = 1e12;
        const int side = static_cast<int>(std::sqrt(static_cast<double>(row.count)));
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                const double x = o + pitch * (i + (row.hex ? 0.5 * (j % 2) : 0));
                const double y = o + pitch * j * (row.hex ? std::sqrt(3.0) / 2 : 1);
                s.circle(x, y, 0.5, "%.17g");
            }
        s.shuffle(rnd);
        break;
    }
    }
}

template <typename Row>
Family pileFamily(std::string name, int cases, std::vector<Row> rows, void (*generate)(const Row&, Random&, Selection&),
                  double tolerance = 1e-6)
{
    Family f = family<Row>(std::move(name), cases, std::move(rows), generate, {"-n0"});
    f.tolerance = tolerance;
    return f;
}

struct LargeRow {
    std::size_t n;
    int variant;  // what the family's generator makes of it, see largeCase
};

Case makeLarge(std::string_view name, const LargeRow& row, Random& rnd, std::string id)
{
    Selection s;
    if (name == "random") {
        largeRandom(row.n, row.variant == 0 ? "%.6f" : "%.17g", rnd, s);
    } else if (name == "hex") {
        const double ratios[] = {0.55, 0.52, 0.57};  // all between 1/2 and 1/√3
        hexLattice(row.n, ratios[row.variant % 3], row.variant == 1 ? "%.17g" : "%.4f", rnd, s);
    } else if (name == "plate") {
        perforatedPlate(row.n, static_cast<PlateAt>(row.variant % 3), rnd, s);
    } else if (name == "bolts") {
        boltCircles(row.n, rnd, s);
    } else {
        tangentChain(row.n, rnd, s);
    }
    return s.finish(std::move(id));
}

Family largeFamily(std::string name, int cases, int variants)
{
    std::vector<LargeRow> rows;
    for (int v = 0; v < variants; ++v)
        for (std::size_t n : {20, 100, 1000})
            rows.push_back({n, v});
    Family f;
    f.name = "large-" + name;
    f.cases = cases;
    f.filterArgs = {"-n0"};
    f.make = [name, full = f.name, rows](std::size_t index) {
        const std::size_t row = index % rows.size();
        Random rnd(seedOf(full, index));
        return makeLarge(name, rows[row], rnd,
                         full + "#" + std::to_string(index) + " (row " + std::to_string(row) + ", "
                             + std::to_string(rows[row].n) + " circles)");
    };
    return f;
}

}  // namespace

const std::vector<Family>& families()
{
    using P = ChainRow::Path;
    using T = TinyRow::Place;
    using W = DegenerateRow::Where;
    static const std::vector<Family> all = {
        family<RandomRow>("random", 2000,
                          {{2, 5, 1, 0, "%.3f", false},
                           {6, 15, 1, 0, "%.17g", false},
                           {6, 15, 1e-3, 0, "%.17g", false},
                           {6, 15, 1e3, 0, "%.2f", false},
                           {6, 15, 1e6, 0, "%.17g", false},
                           {6, 15, 10, 1e4, "%.6f", false},
                           {6, 15, 1e4, 1e7, "%.3f", false},
                           {4, 13, 1, 0, "%.17g", true}},
                          randomSet),
        family<NestedRow>("nested", 2000,
                          {{1, 1, 0, "%.3f"},
                           {1, 3, 1, "%.17g"},
                           {2, 2, 1, "%.17g"},
                           {3, 1, 2, "%.4f"},
                           {1, 0, 3, "%.17g"},
                           {2, 3, 0, "%.17g"},
                           {4, 1, 1, "%.2f"}},
                          nestedSet),
        family<NearCopyRow>("near-copies", 2000,
                            {{1, 1e-15, true, false, 0},
                             {2, 1e-13, false, true, 1},
                             {3, 1e-11, true, true, 0},
                             {1, 1e-9, true, false, 2},
                             {2, 1e-7, false, true, 0},
                             {1, 1e-6, true, true, 1},
                             {4, 1e-12, true, false, 1},
                             {2, 1e-8, true, true, 2},
                             {1, 1e-6, false, true, 0},
                             {3, 1e-15, true, true, 1}},
                            nearCopies),
        family<TangentRow>("tangent", 2000,
                           {{1, true, false, decimal(2), 400},
                            {1, true, false, binary(4), 64},
                            {1, false, true, decimal(2), 400},
                            {1, false, true, binary(4), 64},
                            {3, true, false, decimal(3), 4000},
                            {3, false, true, decimal(2), 400},
                            {4, true, true, decimal(2), 400},
                            {4, true, true, binary(3), 40},
                            {6, true, true, decimal(3), 4000},
                            {2, true, false, decimal(1), 60}},
                           tangentSet),
        family<CommonPointRow>("common-point", 2000,
                               {{3, decimal(0), true, 0},
                                {3, decimal(0), false, 0},
                                {3, decimal(1), true, 0},
                                {4, decimal(2), true, 0},
                                {3, decimal(2), false, 0},
                                {5, decimal(0), true, 0},
                                {3, binary(3), true, 0},
                                {6, decimal(3), true, 0},
                                {4, decimal(1), false, 0},
                                {3, decimal(2), true, 3}},
                               commonPoint),
        family<AxisRow>("axis-crossings", 2000,
                        {{1, decimal(0)},
                         {2, decimal(0)},
                         {1, decimal(2)},
                         {3, decimal(2)},
                         {2, binary(2)},
                         {4, decimal(0)},
                         {2, decimal(1)},
                         {3, decimal(3)}},
                        axisCrossings),
        family<ChainRow>("chains", 2000,
                         {{5, 0.7, P::straight, decimal(2), false},
                          {8, 1.0, P::straight, decimal(2), true},
                          {10, 0.95, P::zigzag, decimal(3), false},
                          {6, 0.999, P::zigzag, decimal(2), false},
                          {12, 0.3, P::curl, decimal(1), false},
                          {15, 1.0, P::zigzag, binary(3), false},
                          {7, 1.02, P::straight, decimal(2), false},
                          {9, 0.5, P::curl, decimal(2), true},
                          {15, 1.0, P::curl, decimal(2), false}},
                         chain),
        family<RingRow>("rings", 2000,
                        {{3, 0.9, false, "%.17g"},
                         {4, 0.8, false, "%.3f"},
                         {6, 0.7, true, "%.17g"},
                         {8, 0.95, false, "%.4f"},
                         {10, 0.6, true, "%.3f"},
                         {12, 0.9, false, "%.17g"},
                         {14, 0.75, false, "%.2f"},
                         {5, 0.99, true, "%.17g"},
                         {7, 0.5, false, "%.3f"}},
                        ring),
        family<TinyRow>("tiny-on-big", 2000,
                        {{1e-2, T::onEdge, 1},
                         {1e-4, T::crossingIn, 2},
                         {1e-6, T::crossingOut, 1},
                         {1e-8, T::onEdge, 3},
                         {1e-10, T::onEdge, 1},
                         {1e-10, T::crossingOut, 2},
                         {1e-6, T::inside, 2},
                         {1e-8, T::outside, 1},
                         {1e-4, T::onEdge, 4},
                         {1e-10, T::crossingIn, 1}},
                        tinyOnBig),
        family<DegenerateRow>("degenerate-radii", 2000,
                              {{3, 1, 0, true, W::anywhere},
                               {4, 0, 2, false, W::atCentres},
                               {5, 2, 2, false, W::anywhere},
                               {2, 1, 1, true, W::atCentres},
                               {6, 3, 0, false, W::onCircles},
                               {0, 2, 1, false, W::anywhere},
                               {1, 0, 1, true, W::atCentres},
                               {8, 2, 3, true, W::onCircles}},
                              degenerateRadii),
        family<LatticeRow>("lattices", 2000,
                           {{false, 3, 3, 0.7, decimal(2)},
                            {false, 3, 4, 1.0, decimal(2)},
                            {false, 3, 5, 0.99, decimal(3)},
                            {false, 2, 5, 1.0, binary(4)},
                            {true, 3, 3, 0.9, decimal(2)},
                            {true, 3, 5, 1.0, decimal(2)},
                            {true, 3, 4, 0.55, decimal(3)},
                            {true, 2, 6, 1.0, decimal(3)},
                            {false, 4, 3, 0.55, decimal(2)},
                            {true, 3, 5, 0.99, decimal(3)}},
                           lattice),
        pileFamily<PileRow>("pile-identical", 30, {{PileRow::Kind::identical, 60}, {PileRow::Kind::identical, 300}},
                            pile),
        pileFamily<PileRow>("pile-concentric", 60,
                            {{PileRow::Kind::concentricGrowing, 100},
                             {PileRow::Kind::concentricShrinking, 100},
                             {PileRow::Kind::concentricShuffled, 100}},
                            pile),
        pileFamily<PileRow>("pile-near-copies", 60,
                            {{PileRow::Kind::nearCopies, 12, 1e-15},
                             {PileRow::Kind::nearCopies, 12, 1e-12},
                             {PileRow::Kind::nearCopies, 20, 1e-9},
                             {PileRow::Kind::nearCopies, 20, 1e-8}},
                            pile),
        pileFamily<PileRow>("pile-through-one-point", 60,
                            {{PileRow::Kind::throughOnePoint, 22, 0, true},
                             {PileRow::Kind::throughOnePoint, 10, 0, true},
                             {PileRow::Kind::throughOnePoint, 22, 0, false},
                             {PileRow::Kind::throughOnePoint, 12, 0, false}},
                            pile),
        pileFamily<PileRow>("pile-tiny-box", 60,
                            {{PileRow::Kind::tinyBox, 20, 1e-6}, {PileRow::Kind::tinyBox, 30, 1e-3}}, pile),
        pileFamily<PileRow>("pile-plate", 20, {{PileRow::Kind::plate, 300}, {PileRow::Kind::plate, 1000}}, pile),
        pileFamily<PileRow>("pile-tangent-grid", 20,
                            {{PileRow::Kind::tangentGrid, 144}, {PileRow::Kind::tangentGrid, 60}}, pile),
        pileFamily<PileRow>("pile-tiny-on-huge", 60,
                            {{PileRow::Kind::tinyOnHuge, 5, 1e-6}, {PileRow::Kind::tinyOnHuge, 20, 1e-5}}, pile, 1e-14),
        pileFamily<NearTouchRow>("near-touching", 40,
                                 {{NearTouchRow::Kind::pairs, 40, 1e2},
                                  {NearTouchRow::Kind::pairs, 40, 1e3},
                                  {NearTouchRow::Kind::pairs, 40, 1e6},
                                  {NearTouchRow::Kind::rim, 300, 0},
                                  {NearTouchRow::Kind::lattice, 36, 1},
                                  {NearTouchRow::Kind::lattice, 36, 0.999},
                                  {NearTouchRow::Kind::lattice, 36, 1, true},
                                  {NearTouchRow::Kind::lattice, 36, 0.999, true}},
                                 nearTouching, 1e-14),
        largeFamily("random", 30, 2),
        largeFamily("hex", 30, 3),
        largeFamily("plate", 30, 3),
        largeFamily("bolts", 30, 1),
        largeFamily("tangent-chains", 30, 1),
    };
    return all;
}

std::optional<Case> largeCase(std::string_view family, std::size_t n, std::uint64_t seed)
{
    const auto names = largeCaseNames();
    if (std::find(names.begin(), names.end(), family) == names.end() || n == 0)
        return std::nullopt;
    Random rnd(seed);
    return makeLarge(family, {n, 0}, rnd, std::string(family) + " " + std::to_string(n) + " " + std::to_string(seed));
}

std::vector<std::string> largeCaseNames()
{
    return {"random", "hex", "plate", "bolts", "tangent-chains"};
}

}  // namespace exact
