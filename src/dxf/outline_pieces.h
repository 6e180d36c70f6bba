// outline_pieces.h - the envelope of the circles taken, as the DXF tool writes it: the
// visible arcs, each of one circle.
#pragma once

#include <span>
#include <vector>

#include "envelope/geometry.h"

namespace dxf {

struct Piece {
    envelope::Circle circle;
    envelope::Arc arc;
};

// The visible arcs of the envelope of the discs, from the lifted engine with no limit.
std::vector<Piece> envelopePieces(std::span<const envelope::Circle> circles);

}  // namespace dxf
