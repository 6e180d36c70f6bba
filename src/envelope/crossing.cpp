// crossing.cpp - the crossing search, and the closed formula.

#include "envelope/crossing.h"

#include <algorithm>
#include <cmath>

#include "envelope/trigonometry.h"

namespace envelope {

namespace {

// Distance from the new circle of the point at angle a (degrees) on the stored circle.
double distanceAt(double a, const Circle& stored, const Circle& added, double& px, double& py)
{
    px = stored.x + stored.r * cosRadians(a * kPi / 180);
    py = stored.y + stored.r * sinRadians(a * kPi / 180);
    return std::fabs(std::sqrt((px - added.x) * (px - added.x) + (py - added.y) * (py - added.y)) - added.r);
}

}  // namespace

Crossing searchCrossing(const Circle& storedCircle, const Circle& addedCircle, Observer& observer)
{
    // Local copies: the loop below then keeps them in registers.
    const Circle stored = storedCircle, added = addedCircle;
    Crossing c;
    c.distance = 2 * stored.r;
    // Should no distance compare below the start, the search still ends at a point: P(0).
    c.x = stored.x + stored.r;
    c.y = stored.y;
    double x, y;
    auto tryAngle = [&](double a) {
        const double d = distanceAt(a, stored, added, x, y);
        if (d < c.distance) {
            c.distance = d;
            c.angle = a;
            c.x = x;
            c.y = y;
        }
    };
    for (int k = 0; k < 36; ++k)
        tryAngle(10 * k);
    double step = 1;
    for (int sweep = 0; sweep < 10; ++sweep) {
        const double a0 = c.angle - 20 * step;
        for (int j = 0; j <= 40; ++j)
            tryAngle(a0 + j * step);
        observer.sweep(c.angle, c.distance);
        step = step * 0.1;
    }
    return c;
}

namespace {

// a + b + c, with the rounding of a + b carried into the last sum: where the three cancel, as
// the radii and the distance do at a tangency, the result is exact to its last place.
double sumOfThree(double a, double b, double c)
{
    const double s = a + b;
    const double bPart = s - a;
    const double lost = (a - (s - bPart)) + (b - bPart);
    return (s + c) + lost;
}

}  // namespace

// With a along the line of centres from the stored centre to the chord of the crossings and
// h the half chord, the halves are atan2(h, a) and atan2(h, o - a). Taken as they stand, a
// near r1 for nearly tangent circles would lose the half chord to cancellation in r^2 - a^2.
// So both are scaled by 2o: 2oa = o^2 + r1^2 - r2^2, and 2oh is the square root of the four
// factors of Heron's formula, each the sum of the radii and the distance with one sign:
// near a tangency the one factor that vanishes is a difference of the inputs themselves.
namespace {

// 2oh, 2oa and 2o(o - a): the chord and the two distances along the line of centres.
struct Chord {
    double chord = 0, alongStored = 0, alongAdded = 0;
};

Chord chordOf(const Circle& stored, const Circle& added, double o)
{
    const double r1 = stored.r, r2 = added.r;
    const double outside = sumOfThree(r1, r2, -o);       // 0 when they touch from outside
    const double beyondStored = sumOfThree(o, -r1, r2);  // 0 when the new circle touches from inside
    const double beyondAdded = sumOfThree(o, r1, -r2);   // 0 when the stored circle touches from inside
    const double all = o + r1 + r2;
    double chord = 0;
    if (outside > 0 && beyondStored > 0 && beyondAdded > 0)
        chord = std::sqrt(outside * all) * std::sqrt(beyondStored * beyondAdded);
    const double squares = (r1 - r2) * (r1 + r2);
    return {chord, o * o + squares, o * o - squares};
}

}  // namespace

CrossingHalves crossingHalves(const Circle& stored, const Circle& added, double o)
{
    const Chord c = chordOf(stored, added, o);
    // Each half in 0..pi; a half of pi (both crossings behind the centre) is pi exactly, so
    // the short way between two coinciding crossings comes out 0 on either side.
    const double onStored = atan2Radians(c.chord, c.alongStored), onAdded = atan2Radians(c.chord, c.alongAdded);
    const double degrees = 180 / kPi;
    return {onStored * degrees, onAdded * degrees, 2 * std::min(onStored, kPi - onStored) * degrees,
            2 * std::min(onAdded, kPi - onAdded) * degrees};
}

CrossingHalves crossingHalvesInDegrees(const Circle& stored, const Circle& added, double o)
{
    const Chord c = chordOf(stored, added, o);
    const double onStored = atan2Degrees(c.chord, c.alongStored), onAdded = atan2Degrees(c.chord, c.alongAdded);
    return {onStored, onAdded, 2 * std::min(onStored, 180 - onStored), 2 * std::min(onAdded, 180 - onAdded)};
}

}  // namespace envelope
