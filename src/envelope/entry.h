// entry.h - one entry of the envelope's table: a circle and the one arc of it that is still
// visible. A circle whose visible part is split has one entry per piece.
#pragma once

#include "envelope/geometry.h"

namespace envelope {

struct Entry {
    Circle circle;
    Arc arc;                 // the visible part; whole until a crossing narrows it
    bool swallowed = false;  // lies inside another circle: never written
    // Nothing of the arc is visible. The circle still covers what it covered, so it keeps
    // its radius and arc for the later circles that are met with it.
    bool empty = false;
};

}  // namespace envelope
