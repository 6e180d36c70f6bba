// table.cpp - the arc table and the angle conventions it is kept in.

#include "envelope/envelope.h"

ArcTable arcs;

// Folds by repeated turns rather than a remainder, so that 360 stays 360: the interval is
// closed at both ends. The angles that reach it lie within a few turns of 0.
double K0to360(double a)
{
    while (a < 0)
        a += 360;
    while (a > 360)
        a -= 360;
    return a;
}

void normalForm(double& s, double& e)
{
    s = K0to360(s);
    e = K0to360(e);
    if (s > e)
        s -= 360;
}
