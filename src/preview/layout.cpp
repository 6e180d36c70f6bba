// layout.cpp - the box of the drawing and the picture that fits it.

#include "layout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "envelope/outline.h"
#include "text_width.h"

namespace preview {

namespace {

// The picture: its longer side in pixels, and its shorter side at least a quarter of that,
// so that a long chain is not drawn as a sliver; the view is padded across to fit.
constexpr int kLongerSidePx = 1000;
constexpr int kShorterSideMinPx = kLongerSidePx / 4;
constexpr double kMarginShare = 0.05;  // of the drawing's longer side, on every side

// The box of an arc: its two ends and every axis direction it passes.
Box boxOf(const Shape& s)
{
    Box box;
    double x, y;
    pointAt(s, s.sk, x, y);
    box.add(x, y);
    pointAt(s, s.sk + s.span, x, y);
    box.add(x, y);
    const double firstAxis = std::ceil(s.sk / 90) * 90;
    for (int q = 0; q < 4 && firstAxis + 90 * q <= s.sk + s.span; ++q) {
        pointAt(s, firstAxis + 90 * q, x, y);
        box.add(x, y);
    }
    return box;
}

Box boxOf(const Text& t)
{
    Box box;
    box.add(t.x, t.y);
    box.add(t.x + drawnWidth(t), t.y + t.height);
    return box;
}

}  // namespace

void pointAt(const Shape& s, double degrees, double& x, double& y)
{
    const envelope::Point p = envelope::pointAt({s.x, s.y, s.r}, degrees);
    x = p.x;
    y = p.y;
}

Box keepDrawable(Drawing& d)
{
    constexpr double kFarthest = 1e150;  // the view's sums and quotients of such stay finite
    const auto drawable = [](const Box& b) {
        return b.finite() && std::fmax(std::fmax(-b.x0, b.x1), std::fmax(-b.y0, b.y1)) < kFarthest;
    };
    Box box;
    const auto dropUndrawable = [&](const auto& item) {
        const Box b = boxOf(item);
        if (drawable(b))
            box.add(b);
        return !drawable(b);
    };
    std::erase_if(d.shapes, dropUndrawable);
    std::erase_if(d.texts, dropUndrawable);
    return box;
}

Picture::Picture(const Box& drawing, int legendRows, double legendWidthPx)
{
    Box box = drawing;
    if (box.empty())
        box = Box{0, 0, 1, 1};
    x0_ = box.x0;
    y0_ = box.y0;
    double w = box.x1 - box.x0, h = box.y1 - box.y0;
    const double size = std::fmax(w, h) > 0 ? std::fmax(w, h) : 1;
    const double margin = kMarginShare * size;
    w += 2 * margin;
    h += 2 * margin;
    const double band = legendRows > 0 ? kLegendRowPx * (legendRows + 1) : 0;
    // Drawing units per pixel: the longer side fills the picture, the legend's band
    // included on top.
    unit_ = std::fmax(w / kLongerSidePx, h / (kLongerSidePx - band));
    const int legendPx = legendRows > 0 ? static_cast<int>(std::ceil(legendWidthPx + 2 * kLegendIndentPx)) : 0;
    widthPx_ = std::max({kShorterSideMinPx, legendPx, static_cast<int>(std::ceil(w / unit_ - 1e-9))});
    heightPx_ = std::max(kShorterSideMinPx, static_cast<int>(std::ceil(h / unit_ + band - 1e-9)));
    viewWidth_ = widthPx_ * unit_;
    viewHeight_ = heightPx_ * unit_;
    // The drawing in the middle across, the legend's band above it.
    viewLeft_ = -margin - (viewWidth_ - w) / 2;
    const double padY = (viewHeight_ - h - band * unit_) / 2;
    viewTop_ = -(box.y1 - box.y0) - margin - band * unit_ - padY;
    legendTop_ = viewTop_ + padY;
    // Enough decimals to place a point within a millionth of the view.
    decimals_ = std::clamp(6 - static_cast<int>(std::ceil(std::log10(std::fmax(viewWidth_, viewHeight_)))), 0, 12);
}

std::string Picture::num(double v) const
{
    char s[64];
    std::snprintf(s, sizeof s, "%.*f", decimals_, v);
    // A value that rounds to zero from below.
    if (s[0] == '-' && std::strspn(s + 1, "0.") == std::strlen(s + 1))
        return s + 1;
    return s;
}

std::string Picture::header() const
{
    const std::string box = num(viewLeft_) + " " + num(viewTop_) + " " + num(viewWidth_) + " " + num(viewHeight_);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + box + "\" width=\"" + std::to_string(widthPx_)
        + "\" height=\"" + std::to_string(heightPx_) + "\">\n<rect x=\"" + num(viewLeft_) + "\" y=\"" + num(viewTop_)
        + "\" width=\"" + num(viewWidth_) + "\" height=\"" + num(viewHeight_) + "\" fill=\"white\"/>\n";
}

}  // namespace preview
