// drawing.h - what the preview draws: the circles and arcs of an exchange file, each in the
// layer that tells what the filter did with it, and its texts, in drawing units.
#pragma once

#include <string>
#include <vector>

namespace preview {

inline constexpr double kDefaultTextHeight = 2.5;  // when the file sets no text size

// In the order of drawing: what the filter took into the envelope lies over what it copied.
enum class Layer { Drawing, LeftOut, Removed, Envelope };

// A full circle, or an arc counter-clockwise from sk over span degrees.
struct Shape {
    double x = 0, y = 0, r = 0, sk = 0, span = 360;
    bool whole = true;
    Layer layer = Layer::Drawing;
};

struct Text {
    double x = 0, y = 0, height = kDefaultTextHeight;
    std::string xml;
    int columns = 0;  // display width: a full-width character counts two
};

struct Drawing {
    std::vector<Shape> shapes;
    std::vector<Text> texts;
};

}  // namespace preview
