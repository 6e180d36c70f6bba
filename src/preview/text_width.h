// text_width.h - a text of the file as XML character data, and how wide it is drawn.
#pragma once

#include <string>

#include "cp932.h"
#include "drawing.h"

namespace preview {

// Appends the code page 932 bytes to the text as XML character data and counts their
// display width: a character of two bytes is a full-width one, a character of one byte
// (ASCII, half-width katakana) half that. A byte that cannot be converted, and a control
// character, shows as \xHH, four columns wide.
void appendText(const Cp932& cp932, const std::string& bytes, Text& t);

// A half-width column is about 0.6 of the text height in a sans-serif face: an estimate,
// as SVG has no text metrics to ask.
inline constexpr double kColumnShare = 0.6;

// The width of the text in drawing units.
double drawnWidth(const Text& t);

}  // namespace preview
