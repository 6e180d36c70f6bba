// box_index.cpp - the loose grids of the box index, and the certain "apart" test that every
// entry it leaves out passes.
//
// Why a query misses nothing: an entry is left out when its centre's cell lies beyond the
// query's cells along one axis, so its centre lies beyond the query's box grown by the
// level's largest radius (or kLeastReach) and kReach cells. Its radius is at most that, so
// its box and the query's box grown by kBoxGrowth are apart along that axis by more than a
// 2^-21 cell; that is, the axis distance of the centres exceeds the sum of the radii by more
// than kApartMargin asks and lies above kApartFloor: the entry passes apartForCertain, which
// every entry found is put to as well.

#include "envelope/box_index.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>

#include "sotowa_limits.h"

namespace envelope {

namespace {

// An entry's centre lies within this many cells of 0 along each axis (its level is raised as
// far as that needs), so cell numbers are exact integers; a query's are clamped one beyond.
constexpr double kCellNumberLimit = 0x1p50;
// The smallest level: cells of 2^-498.
constexpr int kLowestLevel = -498;
// A query's box grows by the largest radius of each level, by which its circles reach beyond
// the cells of their centres (less than half a cell, often much less: the fewer cells a
// query looks at), but at least by the smallest level's half cell, which keeps the axis
// distance of an entry left out above kApartFloor ...
constexpr double kLeastReach = 0x1p-499;
// ... then by this many cells for rounding,
constexpr double kReach = 0x1p-20;
// ... and first by this fraction of its radius and coordinate, far more than the rounding of
// the box's sides and of the apart test's sum.
constexpr double kBoxGrowth = 0x1p-40;
constexpr std::size_t kFirstCells = 64;

bool indexed(const Circle& c)
{
    return std::fabs(c.x) <= kIndexedMagnitude && std::fabs(c.y) <= kIndexedMagnitude
        && std::fabs(c.r) <= kIndexedMagnitude;
}

// The e with v below 2^e (0 for 0). Read from the exponent field where v is normal, as
// frexp would give it, without a call into the library for every entry added.
int exponentAbove(double v)
{
    const auto biased = static_cast<int>((std::bit_cast<std::uint64_t>(v) >> 52) & 0x7FF);
    if (biased != 0 && biased != 0x7FF)
        return biased - 1022;
    int e = 0;
    std::frexp(v, &e);
    return e;
}

// 2^e, for the exponent of a level or its negative: all lie well inside the normal range
// (see kLowestLevel and kIndexedMagnitude), where the bits can be set directly.
double powerOfTwo(int e)
{
    return std::bit_cast<double>(static_cast<std::uint64_t>(1023 + e) << 52);
}

// Cells at least twice the radius wide, and few enough of them between 0 and the centre.
int levelOf(const Circle& c)
{
    const int byRadius = exponentAbove(std::fabs(c.r)) + 1;
    const int byCentre = exponentAbove(std::max(std::fabs(c.x), std::fabs(c.y))) - 50;
    return std::max({byRadius, byCentre, kLowestLevel});
}

// The number of the cell that holds the coordinate: the floor of v / 2^level, from the
// cells' inverse width 2^-level (a product by a power of two is exact, but for the smallest
// quotients).
std::int64_t cellNumber(double v, double inverseWidth)
{
    const double q = v * inverseWidth;
    // Within one cell of 0 the sign tells the floor: so small a quotient may have lost its
    // last digits, or all of them.
    if (std::fabs(q) < 1)
        return v < 0 ? -1 : 0;
    return static_cast<std::int64_t>(std::floor(std::clamp(q, -kCellNumberLimit - 1, kCellNumberLimit + 1)));
}

std::uint64_t hashOf(int level, std::int64_t x, std::int64_t y)
{
    std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15u;
    h ^= static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Fu + static_cast<std::uint64_t>(level);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9u;
    return h ^ (h >> 29);
}

}  // namespace

bool apartForCertain(const Circle& stored, const Circle& added)
{
    const double dx = std::fabs(stored.x - added.x), dy = std::fabs(stored.y - added.y);
    // An infinite axis distance beside one that is not a number makes the distance not a
    // number: not apart. The tests are combined bitwise, not one after the other: whether an
    // entry lies apart cannot be predicted, and a mispredicted branch costs more than all the
    // comparisons.
    const double reach = (std::fabs(stored.r) + std::fabs(added.r)) * kApartMargin;
    const bool finite = (dx <= DBL_MAX) & (dy <= DBL_MAX);
    return finite & (((dx > reach) & (dx > kApartFloor)) | ((dy > reach) & (dy > kApartFloor)));
}

std::size_t BoxIndex::findCell(int level, std::int64_t x, std::int64_t y) const
{
    const std::size_t mask = cells_.size() - 1;
    std::size_t k = static_cast<std::size_t>(hashOf(level, x, y)) & mask;
    while (cells_[k].head != kNone && !(cells_[k].level == level && cells_[k].x == x && cells_[k].y == y))
        k = (k + 1) & mask;
    return k;
}

void BoxIndex::grow()
{
    std::vector<Cell> old(std::max(kFirstCells, 2 * cells_.size()));
    old.swap(cells_);
    for (const Cell& c : old)
        if (c.head != kNone)
            cells_[findCell(c.level, c.x, c.y)] = c;
}

void BoxIndex::add(const Circle& circle)
{
    const std::size_t entry = next_.size();
    next_.push_back(kNone);
    if (!indexed(circle)) {
        others_.push_back(entry);
        return;
    }
    const int exponent = levelOf(circle);
    auto level = std::lower_bound(levels_.begin(), levels_.end(), exponent,
                                  [](const Level& l, int e) { return l.exponent < e; });
    if (level == levels_.end() || level->exponent != exponent)
        level = levels_.insert(level, Level{exponent, powerOfTwo(exponent), 0, {}});
    level->entries.push_back(entry);
    level->largestRadius = std::max(level->largestRadius, std::fabs(circle.r));

    if (2 * (cellsUsed_ + 1) > cells_.size())
        grow();
    const double inverse = powerOfTwo(-exponent);
    const std::int64_t x = cellNumber(circle.x, inverse), y = cellNumber(circle.y, inverse);
    Cell& cell = cells_[findCell(exponent, x, y)];
    if (cell.head == kNone) {
        cell = {x, y, exponent, entry};
        ++cellsUsed_;
    } else {
        next_[entry] = cell.head;
        cell.head = entry;
    }
}

void BoxIndex::nearby(std::span<const Entry> table, const Circle& circle, std::vector<std::size_t>& out) const
{
    out.clear();
    auto take = [&](std::size_t e) {
        if (!apartForCertain(table[e].circle, circle))
            out.push_back(e);
    };
    if (!indexed(circle)) {
        for (std::size_t e = 0; e < next_.size(); ++e)
            take(e);
        return;
    }
    for (std::size_t e : others_)
        take(e);
    const double r = std::fabs(circle.r);
    const double rx = r + (r + std::fabs(circle.x)) * kBoxGrowth;
    const double ry = r + (r + std::fabs(circle.y)) * kBoxGrowth;
    for (const Level& level : levels_) {
        const double reach = std::max(level.largestRadius, kLeastReach) + kReach * level.width;
        const double inverse = 1 / level.width;
        const std::int64_t x0 = cellNumber(circle.x - rx - reach, inverse);
        const std::int64_t x1 = cellNumber(circle.x + rx + reach, inverse);
        const std::int64_t y0 = cellNumber(circle.y - ry - reach, inverse);
        const std::int64_t y1 = cellNumber(circle.y + ry + reach, inverse);
        // A circle far larger than the level's cells covers more of them than the level has
        // entries: then the entries are quicker to look at one by one.
        const double cells = (static_cast<double>(x1 - x0) + 1) * (static_cast<double>(y1 - y0) + 1);
        if (cells > static_cast<double>(level.entries.size())) {
            for (std::size_t e : level.entries)
                take(e);
            continue;
        }
        for (std::int64_t x = x0; x <= x1; ++x)
            for (std::int64_t y = y0; y <= y1; ++y)
                for (std::size_t e = cells_[findCell(level.exponent, x, y)].head; e != kNone; e = next_[e])
                    take(e);
    }
    std::sort(out.begin(), out.end());
}

}  // namespace envelope
