// loop_nesting.h - tells each loop of an outline the loop it lies in, for the engines that
// make loops (outline.cpp, offset.cpp).
#pragma once

#include <vector>

#include "envelope/outline.h"

namespace envelope {

// Sets every loop's parent; the loops do not cross, and each knows its arcs' end points.
void nestLoops(std::vector<Loop>& loops);

}  // namespace envelope
