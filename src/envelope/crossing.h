// crossing.h - where two crossing circles meet: found by a numerical search on the stored
// circle, or from the closed formula.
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

// Half the angle between the two crossings as seen from each centre, from the line toward
// the other centre, in degrees (0 to 180); and the angle between the two crossings along
// each circle the short way (0 to 180), 0 where they coincide.
struct CrossingHalves {
    double onStored = 0, onAdded = 0;
    double apartOnStored = 0, apartOnAdded = 0;
};

// The centres are o > 0 apart. Circles that do not cross, by the formula, touch: where
// rounding has let a pair through that lies just apart or just inside, the halves are 0 or 180.
CrossingHalves crossingHalves(const Circle& stored, const Circle& added, double o);
// The same with each angle rounded once, in degrees, as the lifted engine takes them; the
// default engine's recorded traces keep the halves in radians turned into degrees.
CrossingHalves crossingHalvesInDegrees(const Circle& stored, const Circle& added, double o);

}  // namespace envelope
