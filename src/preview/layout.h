// layout.h - where the drawing goes in the picture: its box, the picture's size in pixels,
// the view, the legend's band, and the numbers of the SVG file.
#pragma once

#include <cmath>
#include <string>

#include "drawing.h"

namespace preview {

// The legend's rows, in pixels; its band lies above the drawing. Large enough to be read
// where the picture is shown at half its size.
inline constexpr double kLegendRowPx = 40;
inline constexpr double kLegendFontPx = 26;
inline constexpr double kLegendIndentPx = 12;  // from the picture's left edge, and at its right

struct Box {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    void add(double x, double y)
    {
        x0 = std::fmin(x0, x);
        y0 = std::fmin(y0, y);
        x1 = std::fmax(x1, x);
        y1 = std::fmax(y1, y);
    }
    void add(const Box& b)
    {
        add(b.x0, b.y0);
        add(b.x1, b.y1);
    }
    bool empty() const { return !(x0 <= x1); }
    bool finite() const { return std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1); }
};

// The point of the shape's circle at the angle in degrees.
void pointAt(const Shape& s, double degrees, double& x, double& y);

// Drops what lies so far out (a radius of 1e308) that the sizes of the view would be no
// numbers, and returns the box of the rest.
Box keepDrawable(Drawing& d);

// The picture: the drawing's lower-left corner is the origin of every number in the file,
// so that a drawing at site coordinates (1e7) is written in small numbers, which a browser
// draws without losing precision. y is written negated: SVG's axis points down.
class Picture {
public:
    // The legend's band holds legendRows rows, legendWidthPx wide: the picture is at least
    // as wide.
    Picture(const Box& drawing, int legendRows, double legendWidthPx);

    double unit() const { return unit_; }  // drawing units per pixel

    std::string num(double v) const;
    std::string x(double drawingX) const { return num(drawingX - x0_); }
    std::string y(double drawingY) const { return num(y0_ - drawingY); }

    // The opening svg element and the white background.
    std::string header() const;

    // The left end of the legend's row, in the view's numbers.
    double legendX() const { return viewLeft_ + kLegendIndentPx * unit_; }
    double legendY(int row) const { return legendTop_ + kLegendRowPx * (row + 0.8) * unit_; }

private:
    double x0_ = 0, y0_ = 0;
    double unit_ = 1;
    int widthPx_ = 0, heightPx_ = 0;
    double viewLeft_ = 0, viewTop_ = 0, viewWidth_ = 0, viewHeight_ = 0;
    double legendTop_ = 0;
    int decimals_ = 4;
};

}  // namespace preview
