// svg.h - the SVG document of a drawing: a group per layer, the texts, and a legend where
// there are layers to tell apart.
#pragma once

#include <string>

#include "drawing.h"

namespace preview {

// Drops from the drawing what lies too far out to be drawn, then writes the rest.
std::string svgOf(Drawing& d);

}  // namespace preview
