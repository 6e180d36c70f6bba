// geometry.cpp - folding angles and the normal form of an arc.

#include "envelope/geometry.h"

namespace envelope {

double foldDegrees(double a)
{
    while (a < 0)
        a += 360;
    while (a > 360)
        a -= 360;
    return a;
}

Arc toNormalForm(double start, double end)
{
    Arc arc{foldDegrees(start), foldDegrees(end)};
    if (arc.start > arc.end)
        arc.start -= 360;
    return arc;
}

}  // namespace envelope
