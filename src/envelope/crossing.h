// crossing.h - where two crossing circles meet, found by a numerical search on the stored
// circle.
#pragma once

#include "envelope/geometry.h"
#include "envelope/observer.h"

namespace envelope {

// The crossing found on the stored circle: its angle, unfolded (it may end just below 0 or
// above 360), its distance from the new circle, and the point itself.
struct Crossing {
    double angle = 0, distance = 0, x = 0, y = 0;
};

// A coarse sweep in steps of 10 degrees, then ten sweeps of 41 points around the best so
// far, each with a tenth of the step before, down to 1e-9 degrees: 446 distances in all.
// Only a strictly smaller distance moves the best, so among equals the first stays.
Crossing searchCrossing(const Circle& stored, const Circle& added, Observer& observer);

}  // namespace envelope
