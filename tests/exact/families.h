// families.h - seeded families of circle selections for the exact checks and the
// benchmark peers. A family is one generator with a table of parameter rows; case k of a
// family takes row k modulo the table's size and a seed made from the family's name and
// k, so every case can be made again from its id alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange_circles.h"

namespace exact {

struct Case {
    std::string id;               // "family#index (row r)"
    std::string exchange;         // the exchange file, CR LF
    std::vector<Circle> circles;  // its full circles as the filter reads them, in file order
};

struct Family {
    std::string name;
    std::vector<std::string> filterArgs;  // besides the defaults, e.g. "-n0" to lift the limits
    int cases = 0;                        // cases of a normal run
    double tolerance = 1e-6;              // of the largest number of a set, see envelope_check.h
    std::function<Case(std::size_t index)> make;
};

// The families within the filter's default limits (15 circle records), then those for a
// run without limits, at 20, 100 and 1000 circles.
const std::vector<Family>& families();

// n full circles of a large family for the benchmarks: "random" (comparable circles that
// cross and leave holes), "hex" (a hexagonal lattice close enough to cross, with holes),
// "plate", "bolts" and "tangent-chains". Empty for an unknown family.
std::optional<Case> largeCase(std::string_view family, std::size_t n, std::uint64_t seed);
std::vector<std::string> largeCaseNames();

}  // namespace exact
