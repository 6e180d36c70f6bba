// box_index.h - the stored entries by the boxes of their circles, so that a new circle is
// met only with the entries that can come near it.
//
// A grid of one cell size cannot serve a selection where a plate of a metre holds holes of a
// millimetre, and the circles arrive one at a time, so no sweep order can be made up front.
// So each entry goes into a loose grid of its own size: a level whose cells are a power of
// two wide, at least twice its radius, and the one cell of that level that holds its centre.
// Its circle then lies within half a cell of that cell (within the level's largest radius),
// and a query looks at the few cells of each level in use that its box, grown by that
// radius, covers. Cell numbers come from divisions by powers of two and are exact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "envelope/entry.h"

namespace envelope {

// Whether the "apart" test of a meeting (the distance of the centres above the sum of the
// radii) holds for certain in floating point, so that meeting the two would only write the
// new circle's slot. See kApartMargin; not a number is never apart.
bool apartForCertain(const Circle& stored, const Circle& added);

class BoxIndex {
public:
    // Adds the next entry of the table (the first call adds entry 0).
    void add(const Circle& circle);
    // Every entry of the table whose circle is not apart for certain from the circle, in table
    // order. The table holds every entry added, and maybe more behind them.
    void nearby(std::span<const Entry> table, const Circle& circle, std::vector<std::size_t>& out) const;

private:
    struct Level {
        int exponent = 0;  // the cells are 2^exponent wide
        double width = 1;
        double largestRadius = 0;  // of its entries' circles, below half a cell
        std::vector<std::size_t> entries;
    };
    static constexpr std::size_t kNone = SIZE_MAX;
    struct Cell {
        std::int64_t x = 0, y = 0;
        int level = 0;
        std::size_t head = kNone;  // the last entry added to the cell; kNone marks a free place
    };

    std::size_t findCell(int level, std::int64_t x, std::int64_t y) const;
    void grow();

    std::vector<std::size_t> next_;    // for every entry added: the one added before it to its cell, or kNone
    std::vector<Level> levels_;        // in use, by exponent
    std::vector<std::size_t> others_;  // beyond kIndexedMagnitude: met always
    std::vector<Cell> cells_;          // open addressing, a power of two places, at most half used
    std::size_t cellsUsed_ = 0;
};

}  // namespace envelope
