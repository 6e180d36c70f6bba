// crossing.cpp - the crossing search.

#include "envelope/crossing.h"

#include <cmath>

namespace envelope {

namespace {

// Distance from the new circle of the point at angle a (degrees) on the stored circle.
double distanceAt(double a, const Circle& stored, const Circle& added, double& px, double& py)
{
    px = stored.x + stored.r * std::cos(a * kPi / 180);
    py = stored.y + stored.r * std::sin(a * kPi / 180);
    return std::fabs(std::sqrt((px - added.x) * (px - added.x) + (py - added.y) * (py - added.y)) - added.r);
}

}  // namespace

Crossing searchCrossing(const Circle& stored, const Circle& added, Observer& observer)
{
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

}  // namespace envelope
