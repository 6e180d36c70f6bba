// pair_lengths.cpp - the exact factors of the half-chord of two circles, and its lengths.

#include "envelope/pair_lengths.h"

#include <cmath>

#include "envelope/expansion.h"

namespace envelope {

PairLengths pairLengths(const Circle& first, const Circle& second)
{
    const double r1 = first.r, r2 = second.r;
    const Expansion<6> dx = squaredDifference(second.x, first.x), dy = squaredDifference(second.y, first.y);
    Expansion<12> squared;  // |d|^2
    squared.add(dx);
    squared.add(dy);
    Expansion<6> radii;  // r1^2 + r2^2 and 2 r1 r2, the parts of (r1 ± r2)^2
    radii.addProduct(r1, r1);
    radii.addProduct(r2, r2);
    Expansion<2> cross;
    cross.addProduct(2 * r1, r2);

    Expansion<20> outside;  // (r1 + r2)^2 - |d|^2
    outside.add(radii);
    outside.add(cross);
    outside.add(squared, -1);
    Expansion<20> beyond;  // |d|^2 - (r1 - r2)^2
    beyond.add(squared);
    beyond.add(radii, -1);
    beyond.add(cross);

    PairLengths p;
    p.outsideSign = outside.sign();
    p.beyondSign = beyond.sign();
    const double distance = std::sqrt(squared.estimate());
    if (p.outsideSign < 0) {
        p.gap = -outside.estimate() / (distance + r1 + r2);
        return p;
    }
    if (p.beyondSign < 0) {
        p.gap = -beyond.estimate() / (distance + std::fabs(r1 - r2));
        return p;
    }
    // Each factor below the largest squares of the work, so their roots are taken apart.
    const double chord = std::sqrt(outside.estimate()) * std::sqrt(beyond.estimate());  // 2 |d| h
    p.halfChord = chord / (2 * distance);
    // 2 |d| times the distance from each centre to the chord, along the line of centres.
    Expansion<20> alongFirst, alongSecond;
    alongFirst.add(squared);
    alongFirst.addProduct(r1, r1);
    alongFirst.addProduct(-r2, r2);
    alongSecond.add(squared);
    alongSecond.addProduct(-r1, r1);
    alongSecond.addProduct(r2, r2);
    const double degrees = 180 / kPi;
    p.halfOnFirst = std::atan2(chord, alongFirst.estimate()) * degrees;
    p.halfOnSecond = std::atan2(chord, alongSecond.estimate()) * degrees;
    return p;
}

}  // namespace envelope
