// pair_lengths.cpp - the exact factors of the half-chord of two circles, and its lengths.

#include "envelope/pair_lengths.h"

#include <cmath>

#include "envelope/expansion.h"
#include "envelope/trigonometry.h"

namespace envelope {

namespace {

// The lengths from the two factors and the two distances along the line of centres, as
// rounded doubles.
PairLengths lengthsFrom(int outsideSign, int beyondSign, double outside, double beyond, double squared,
                        double alongFirst, double alongSecond, double r1, double r2)
{
    PairLengths p;
    p.outsideSign = outsideSign;
    p.beyondSign = beyondSign;
    const double distance = std::sqrt(squared);
    if (outsideSign < 0) {
        p.gap = -outside / (distance + r1 + r2);
        return p;
    }
    if (beyondSign < 0) {
        p.gap = -beyond / (distance + std::fabs(r1 - r2));
        return p;
    }
    // Each factor below the largest squares of the work, so their roots are taken apart.
    const double chord = std::sqrt(outside) * std::sqrt(beyond);  // 2 |d| h
    p.halfChord = chord / (2 * distance);
    p.halfOnFirst = atan2Degrees(chord, alongFirst);
    p.halfOnSecond = atan2Degrees(chord, alongSecond);
    return p;
}

int signOf(double v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

}  // namespace

bool surelyApartBeyond(const Circle& first, const Circle& second, double slack)
{
    const double dx = second.x - first.x, dy = second.y - first.y;
    const double squared = dx * dx + dy * dy, sum = first.r + second.r;
    const double outside = sum * sum - squared;
    // The squares are each within 4 units of rounding (2^-53) of their exact values and the
    // difference within one more: 9 units of both, bounded by 1e-15 of them; 2^-1000 for any
    // square fallen into the subnormals.
    const double rounding = 1e-15 * (sum * sum + squared) + 0x1p-1000;
    // Below the exact |d|^2 - (r1 + r2)^2.
    const double apart = -outside - rounding;
    // The gap is that over |d| + r1 + r2, whose rounded value here is a part in 10^15 from the
    // exact: against twice the slack, the margin takes every rounding of the lengths as
    // pairLengths works them out.
    return apart > 0 && apart >= 2 * slack * (std::sqrt(squared) + sum) * (1 + 1e-12);
}

PairLengths pairLengths(const Circle& first, const Circle& second)
{
    const double r1 = first.r, r2 = second.r;
    {
        // Where neither factor cancels to below an eighth of the squares it is made of, the
        // doubles hold each to a few units of rounding, far from deciding its sign: most pairs.
        const double dx = second.x - first.x, dy = second.y - first.y;
        const double squared = dx * dx + dy * dy, sum = r1 + r2, difference = r1 - r2;
        const double outside = sum * sum - squared, beyond = squared - difference * difference;
        const double scale = (sum * sum + squared) / 8;
        if (std::fabs(outside) >= scale && std::fabs(beyond) >= scale)
            return lengthsFrom(signOf(outside), signOf(beyond), outside, beyond, squared, squared + (r1 * r1 - r2 * r2),
                               squared - (r1 * r1 - r2 * r2), r1, r2);
    }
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

    // 2 |d| times the distance from each centre to the chord, along the line of centres.
    Expansion<20> alongFirst, alongSecond;
    alongFirst.add(squared);
    alongFirst.addProduct(r1, r1);
    alongFirst.addProduct(-r2, r2);
    alongSecond.add(squared);
    alongSecond.addProduct(-r1, r1);
    alongSecond.addProduct(r2, r2);
    return lengthsFrom(outside.sign(), beyond.sign(), outside.estimate(), beyond.estimate(), squared.estimate(),
                       alongFirst.estimate(), alongSecond.estimate(), r1, r2);
}

}  // namespace envelope
