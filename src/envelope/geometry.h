// geometry.h - circles, arcs and the angle conventions the envelope keeps them in.
//
// Angles are degrees, counter-clockwise from the positive x axis. An arc runs
// counter-clockwise from its start to its end and is held in normal form: the end in
// 0..360 and the start not above it, negative when the arc runs through 0 degrees.
#pragma once

namespace envelope {

inline constexpr double kPi = 3.141592653589793;

struct Circle {
    double x = 0, y = 0, r = 0;
};

// The whole circle is the arc 0..720, two turns, so that a range lifted into the second
// turn still lies inside it; no arc in normal form ends above 360.
inline constexpr double kWholeCircleEnd = 720;

struct Arc {
    double start = 0, end = kWholeCircleEnd;
    bool whole() const { return start == 0 && end == kWholeCircleEnd; }
};

// Folds by repeated turns rather than a remainder, so that 360 stays 360: the interval is
// closed at both ends. The angles that reach it lie within a few turns of 0. Inline, as is
// the normal form: every crossing folds several angles.
inline double foldDegrees(double a)
{
    while (a < 0)
        a += 360;
    while (a > 360)
        a -= 360;
    return a;
}

// The arc from start to end, counter-clockwise, in normal form.
inline Arc toNormalForm(double start, double end)
{
    Arc arc{foldDegrees(start), foldDegrees(end)};
    if (arc.start > arc.end)
        arc.start -= 360;
    return arc;
}

}  // namespace envelope
