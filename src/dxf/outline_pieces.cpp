// outline_pieces.cpp - the envelope's visible arcs from the engine's table.

#include "dxf/outline_pieces.h"

#include <algorithm>
#include <cmath>

#include "envelope/envelope.h"
#include "sotowa_limits.h"

namespace dxf {

std::vector<Piece> envelopePieces(std::span<const envelope::Circle> circles)
{
    envelope::Envelope engine(envelope::Limits{kUnlimited, true});
    for (const envelope::Circle& c : circles)
        engine.insert(c);
    double largestRadius = 0;
    for (const envelope::Entry& e : engine.entries())
        largestRadius = std::max(largestRadius, std::fabs(e.circle.r));
    // Arcs shorter than this are rounding remainders where three circles meet in a point.
    const double shortestArc = kShortestArc * largestRadius;
    std::vector<Piece> pieces;
    for (const envelope::Entry& e : engine.entries()) {
        if (e.swallowed || e.empty)
            continue;
        if (e.arc.whole() || e.circle.r * (e.arc.end - e.arc.start) * envelope::kPi / 180 >= shortestArc)
            pieces.push_back({e.circle, e.arc});
    }
    return pieces;
}

}  // namespace dxf
